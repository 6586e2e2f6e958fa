#pragma once
// Clocks. The seconds-since-midnight clock is the time of day used for
// waits and displays; tests replace it. Recording and playback times are
// taken from the monotonic clock so that a change of the system time can
// never corrupt them.
#include <functional>

namespace kanolu {

// Seconds since local midnight, with fractions.
double secondsSinceMidnight();
// Replaces the time-of-day clock (an empty function restores the real one).
void setTimeOfDaySource(std::function<double()> source);

// The difference end - start of two time-of-day readings, adding a day when
// midnight passed between them.
double secondsBetween(double start, double end);

// Seconds on a monotonic clock from an arbitrary origin.
double monotonicSeconds();
// Replaces the monotonic clock (an empty function restores the real one).
void setMonotonicSource(std::function<double()> source);

} // namespace kanolu
