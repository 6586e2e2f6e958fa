/*
 * Answers what time of day it is and how far a steady clock has run, each from a replaceable
 * source or, when none is set, from the system. Both sources live in function-local statics, so
 * they are constructed on first use, whichever code asks first.
 */
#include "core/clock.h"

#include <chrono>
#include <ctime>

namespace kanolu {

namespace {
std::function<double()> &timeOfDaySource()
{
    static std::function<double()> source;
    return source;
}
std::function<double()> &monotonicSource()
{
    static std::function<double()> source;
    return source;
}
} // namespace

double secondsSinceMidnight()
{
    if (auto &s = timeOfDaySource())
        return s();
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const double fraction =
        duration<double>(now.time_since_epoch()).count() - static_cast<double>(t);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

void setTimeOfDaySource(std::function<double()> source)
{
    timeOfDaySource() = std::move(source);
}

double secondsBetween(double start, double end)
{
    // Across midnight the difference is negative: 86390 to 5 gives -86385, and the added day makes
    // it 15.
    double d = end - start;
    if (d < 0)
        d += 86400.0;
    return d;
}

double monotonicSeconds()
{
    if (auto &s = monotonicSource())
        return s();
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void setMonotonicSource(std::function<double()> source)
{
    monotonicSource() = std::move(source);
}

} // namespace kanolu
