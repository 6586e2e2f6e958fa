/*
 * Keeps the recent-tune list in the user's settings: a change reads the stored values, reorders
 * them in memory and writes back the slots concerned. Slots count from 1, in the array as in the
 * keys.
 */
#include "platform/recent_tune_store.h"

#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "platform/settings_store.h"

namespace kanolu
{

namespace
{

void storeValues(const RecentTuneValues &values, int upTo)
{
    const QString section = userSettingsSection();
    for (int i = 1; i <= upTo; ++i)
        saveSetting(section, keys::recentTuneKey(i), values[static_cast<size_t>(i)]);
}

} // namespace

RecentTuneValues storedRecentTunes()
{
    RecentTuneValues values;
    const QString section = userSettingsSection();
    for (int i = 1; i <= recentTuneMax; ++i)
        values[static_cast<size_t>(i)] = getSetting(section, keys::recentTuneKey(i));
    return values;
}

void addRecentTune(const QString &fullPath)
{
    RecentTuneValues values = storedRecentTunes();
    pushRecentTune(values, fullPath);
    storeValues(values, recentTuneMax);
}

void promoteRecentTune(const QString &fullPath)
{
    RecentTuneValues values = storedRecentTunes();
    const int found = raiseRecentTune(values, fullPath);
    // Places after found keep their values: raising the fourth tune shifts only 1 to 4, so 5 and 6
    // need no saving.
    if (found > 0)
        storeValues(values, found);
}

} // namespace kanolu
