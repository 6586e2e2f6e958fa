// The recent tunes as the settings store keeps them, in the user's own
// section.
#include "core/recent_tunes.h"
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "platform/recent_tune_store.h"
#include "platform/settings_store.h"
#include "support/recent_tune_list.h"

#include <gtest/gtest.h>

using namespace kanolu;
using kanolu::testing::recentTuneList;

// The section name is asked for after settingsUser is set, since userSettingsSection() takes no
// argument.
TEST(RecentTunes, StoredInTheUsersSection)
{
    settingsUser = QStringLiteral("7");
    const QString section = userSettingsSection();
    deleteSetting(section);
    saveSetting(section, keys::recentTuneKey(2), QStringLiteral("/t/b.mid"));
    saveSetting(section, keys::recentTuneKey(3), QStringLiteral("/t/c.mid"));

    // The new tune goes first, and the list isn't closed up: an empty entry stays between it and
    // b.mid.
    addRecentTune(QStringLiteral("/t/a.mid"));
    RecentTuneValues v = storedRecentTunes();
    EXPECT_EQ(v, recentTuneList({"/t/a.mid", "", "/t/b.mid", "/t/c.mid"}));

    // The promoted tune moves from last to first; the others, the empty one included, each move
    // down one place.
    promoteRecentTune(QStringLiteral("/t/c.mid"));
    EXPECT_EQ(storedRecentTunes(), recentTuneList({"/t/c.mid", "/t/a.mid", "", "/t/b.mid"}));

    // A path that isn't listed is not added.
    promoteRecentTune(QStringLiteral("/t/none.mid"));
    EXPECT_EQ(storedRecentTunes(), recentTuneList({"/t/c.mid", "/t/a.mid", "", "/t/b.mid"}));
    deleteSetting(section);
}
