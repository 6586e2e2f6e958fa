#pragma once
// Numbers as text, independent of the user's locale ("2.5", never "2,5"),
// and the rounding rules the program relies on.
#include <QString>
#include <cstdint>

namespace kanolu {

// The value of the leading number of a text, as the program reads numbers
// leniently: leading blanks skipped, an optional sign, digits with at most
// one point and an optional exponent; anything after it ignored. No number
// gives 0.
double leadingNumber(const QString &text);

// Rounds to the nearest whole number, halves to the even neighbour.
// Beyond the range of int64_t the result stops at its ends; not a number
// gives 0.
int64_t roundHalfEven(double value);
// The whole part: the largest whole number not above the value, limited
// as roundHalfEven is.
int64_t wholePart(double value);

// Fixed-point text with `decimals` places, at least `minIntDigits` digits
// before the point (zero-padded), a minus sign where negative: "0001.25".
QString formatFixed(double value, int minIntDigits, int decimals);
// Shortest plain text for a number, "." as the point: 2.5 -> "2.5", 3 -> "3".
QString formatNumber(double value);

} // namespace kanolu
