// The recent tunes as the settings store keeps them, in the user's own
// section.
#include "core/recent_tunes.h"
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "platform/recent_tune_store.h"
#include "platform/settings_store.h"

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

RecentTuneValues listOf(std::initializer_list<const char *> paths)
{
    RecentTuneValues v;
    int i = 1;
    for (const char *p : paths)
        v[static_cast<size_t>(i++)] = QString::fromUtf8(p);
    return v;
}

} // namespace

TEST(RecentTunes, StoredInTheUsersSection)
{
    settingsUser = QStringLiteral("7");
    const QString section = userSettingsSection();
    deleteSetting(section);
    saveSetting(section, keys::recentTuneKey(2), QStringLiteral("/t/b.mid"));
    saveSetting(section, keys::recentTuneKey(3), QStringLiteral("/t/c.mid"));

    addRecentTune(QStringLiteral("/t/a.mid"));
    RecentTuneValues v = storedRecentTunes();
    EXPECT_EQ(v, listOf({"/t/a.mid", "", "/t/b.mid", "/t/c.mid"}));

    promoteRecentTune(QStringLiteral("/t/c.mid"));
    EXPECT_EQ(storedRecentTunes(), listOf({"/t/c.mid", "/t/a.mid", "", "/t/b.mid"}));

    promoteRecentTune(QStringLiteral("/t/none.mid"));
    EXPECT_EQ(storedRecentTunes(), listOf({"/t/c.mid", "/t/a.mid", "", "/t/b.mid"}));
    deleteSetting(section);
}
