#include "core/numbers.h"

#include <cmath>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <string>

namespace kanolu {

double leadingNumber(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    while (p < end && (*p == ' ' || *p == '\t'))
        ++p;
    std::string digits;
    if (p < end && (*p == '+' || *p == '-'))
        digits += *p++;
    bool seenDigit = false, seenPoint = false;
    while (p < end) {
        if (*p >= '0' && *p <= '9') {
            digits += *p;
            seenDigit = true;
        } else if (*p == '.' && !seenPoint) {
            digits += *p;
            seenPoint = true;
        } else {
            break;
        }
        ++p;
    }
    if (!seenDigit)
        return 0.0;
    if (p < end && (*p == 'e' || *p == 'E')) {
        std::string exponent = "e";
        const char *q = p + 1;
        if (q < end && (*q == '+' || *q == '-'))
            exponent += *q++;
        bool expDigit = false;
        while (q < end && *q >= '0' && *q <= '9') {
            exponent += *q++;
            expDigit = true;
        }
        if (expDigit)
            digits += exponent;
    }
    // from_chars ignores the locale; strtod would read "2.5" as 2 under a
    // German one, which Qt puts in force from the environment.
    const char *first = digits.c_str();
    const char *last = first + digits.size();
    if (*first == '+')
        ++first;
    double v = 0;
    const std::from_chars_result parsed = std::from_chars(first, last, v);
    if (parsed.ec != std::errc())
        return 0.0;
    return std::isfinite(v) ? v : 0.0;
}

namespace {

// Converting a double beyond the range of int64_t is undefined, and any
// number read from a file or the settings may be that large.
int64_t saturated(double whole)
{
    // 2^63 is exact as a double; every double below it converts safely.
    constexpr double limit = 9223372036854775808.0;
    if (whole >= limit)
        return std::numeric_limits<int64_t>::max();
    if (whole < -limit)
        return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(whole);
}

} // namespace

int64_t roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    return saturated(std::nearbyint(value)); // default mode: to nearest, ties to even
}

int64_t wholePart(double value)
{
    if (!std::isfinite(value))
        return 0;
    return saturated(std::floor(value));
}

QString formatFixed(double value, int minIntDigits, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const int64_t scaled = roundHalfEven(value * scale);
    const bool negative = scaled < 0;
    // Negated as unsigned: the most negative whole number has no positive twin.
    const uint64_t mag = negative ? uint64_t(0) - uint64_t(scaled) : uint64_t(scaled);
    const uint64_t div = static_cast<uint64_t>(scale);
    QString intPart = QString::number(mag / div).rightJustified(minIntDigits, QLatin1Char('0'));
    QString text = negative ? QStringLiteral("-") + intPart : intPart;
    if (decimals > 0)
        text += QLatin1Char('.') + QString::number(mag % div).rightJustified(decimals, QLatin1Char('0'));
    return text;
}

QString formatNumber(double value)
{
    // QString::number is locale-independent.
    return QString::number(value, 'g', 15);
}

} // namespace kanolu
