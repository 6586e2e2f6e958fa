/*
 * Turns the counters kept about the user into the name and text pairs to store, and works out the
 * next use count.
 */
#include "core/exit_settings.h"

#include "core/settings_keys.h"

#include <algorithm>

namespace kanolu
{

// Adds one as an int, so even 32767 cannot overflow before the clamp: 999 gives 1000, 1000 stays
// 1000, and -5 gives 1.
int16_t timesUsedAfterExit(int16_t timesUsed)
{
    // A damaged count (negative, or past the limit) is pulled back in range.
    return static_cast<int16_t>(std::clamp(timesUsed + 1, 1, static_cast<int>(maxTimesUsed)));
}

std::vector<std::pair<QString, QString>> exitSettingValues(const ExitCounters &counters)
{
    auto flag = [](bool on) { return QLatin1String(keys::flagText(on)); };
    return {
        {QLatin1String(keys::editHintShown.name), flag(counters.editHintShown)},
        {QLatin1String(keys::trackHintShown.name), flag(counters.trackHintShown)},
        {QLatin1String(keys::timesUsed.name), QString::number(counters.timesUsed)},
        {QLatin1String(keys::showHints.name), flag(counters.showHints)},
        {QLatin1String(keys::nextHintID.name), QString::number(counters.nextHintID)},
        {QLatin1String(keys::lastHintAt.name), QString::number(counters.lastHintAt)},
    };
}

} // namespace kanolu
