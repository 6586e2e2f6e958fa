#include "core/recent_tunes.h"
#include "core/settings_keys.h"
#include "core/tune_file_names.h"
#include "core/user_settings.h"
#include "support/recent_tune_list.h"

#include <gtest/gtest.h>

using namespace kanolu;
using kanolu::testing::recentTuneList;

TEST(RecentTunes, AddingASeventhDropsTheOldest)
{
    RecentTuneValues v =
        recentTuneList({"/a/1.mid", "/a/2.mid", "/a/3.mid", "/a/4.mid", "/a/5.mid", "/a/6.mid"});
    pushRecentTune(v, QStringLiteral("/a/7.mid"));
    EXPECT_EQ(v, recentTuneList({"/a/7.mid", "/a/1.mid", "/a/2.mid", "/a/3.mid", "/a/4.mid", "/a/5.mid"}));
    // Gaps move down with the rest.
    RecentTuneValues gaps = recentTuneList({"", "/a/2.mid"});
    pushRecentTune(gaps, QStringLiteral("/a/x.mid"));
    EXPECT_EQ(gaps, recentTuneList({"/a/x.mid", "", "/a/2.mid"}));
}

TEST(RecentTunes, PromotingMovesOnlyTheOnesAbove)
{
    const RecentTuneValues six =
        recentTuneList({"/a/1.mid", "/a/2.mid", "/a/3.mid", "/a/4.mid", "/a/5.mid", "/a/6.mid"});
    RecentTuneValues v = six;
    EXPECT_EQ(raiseRecentTune(v, QStringLiteral("/a/4.mid")), 4);
    EXPECT_EQ(v, recentTuneList({"/a/4.mid", "/a/1.mid", "/a/2.mid", "/a/3.mid", "/a/5.mid", "/a/6.mid"}));

    v = six;
    EXPECT_EQ(raiseRecentTune(v, QStringLiteral("/a/1.mid")), 1);
    EXPECT_EQ(v, six);

    // Names differing only in letter case or blanks are other files.
    for (const char *other : {"/a/X.mid", "/A/4.mid", "/a/4.mid ", " /a/4.mid", ""}) {
        v = six;
        EXPECT_EQ(raiseRecentTune(v, QString::fromUtf8(other)), 0) << other;
        EXPECT_EQ(v, six);
    }

    // Listed twice: the last place wins.
    v = recentTuneList({"/a/1.mid", "/a/2.mid", "/a/1.mid", "/a/3.mid"});
    EXPECT_EQ(raiseRecentTune(v, QStringLiteral("/a/1.mid")), 3);
    EXPECT_EQ(v, recentTuneList({"/a/1.mid", "/a/1.mid", "/a/2.mid", "/a/3.mid"}));
}

TEST(RecentTunes, MenuClosesGapsAndShowsFoldersOutsideTheUsersOwn)
{
    RecentTuneValues v;
    v[3] = QStringLiteral("/data/tunes/Ann/tune0001.mid");
    v[5] = QStringLiteral("/home/ann/my.songs/Rock & Roll.v2.mid");
    v[6] = QStringLiteral("/data/tunes/ann/tune0002.mid");
    const RecentTuneMenu menu = recentTuneMenu(v, QStringLiteral("/data/tunes/Ann/"));
    ASSERT_EQ(menu.count, 3);
    EXPECT_EQ(menu.items[1].caption, QStringLiteral("    &1  tune0001"));
    EXPECT_EQ(menu.items[1].folder, QStringLiteral("/data/tunes/Ann"));
    EXPECT_EQ(menu.items[1].name, QStringLiteral("tune0001.mid"));
    EXPECT_EQ(menu.items[1].path, v[3]);
    EXPECT_EQ(menu.items[2].caption, QStringLiteral("    &2  /home/ann/my.songs/Rock && Roll.v2"));
    // Another folder in other letter case is another folder.
    EXPECT_EQ(menu.items[3].caption, QStringLiteral("    &3  /data/tunes/ann/tune0002"));

    // Kept to a room (counted here in characters, the access key's "&"
    // left out): a long folder loses its middle, the name stays whole,
    // and the stored path is kept as it stands.
    const RecentTuneRoom room{[](const QString &caption) { return int(caption.size()); }, 31};
    const RecentTuneMenu fitted = recentTuneMenu(v, QStringLiteral("/data/tunes/Ann"), room);
    EXPECT_EQ(fitted.items[1].caption, menu.items[1].caption);
    EXPECT_FALSE(fitted.items[1].shortened);
    EXPECT_EQ(fitted.items[2].caption, QStringLiteral("    &2  /hom\u2026ongs/Rock && Roll.v2"));
    EXPECT_TRUE(fitted.items[2].shortened);
    EXPECT_EQ(fitted.items[2].path, v[5]);
    EXPECT_EQ(fitted.items[2].folder, QStringLiteral("/home/ann/my.songs"));
    EXPECT_EQ(fitted.items[3].caption, menu.items[3].caption);

    EXPECT_EQ(recentTuneMenu(RecentTuneValues{}, QStringLiteral("/x")).count, 0);
    EXPECT_EQ(noRecentTunesCaption(), QStringLiteral("    (None)"));

    // A tune in the root folder keeps its whole path.
    RecentTuneValues root;
    root[1] = QStringLiteral("/song");
    const RecentTuneMenu rootMenu = recentTuneMenu(root, QStringLiteral("/x"));
    EXPECT_EQ(rootMenu.items[1].path, QStringLiteral("/song"));
    EXPECT_EQ(rootMenu.items[1].caption, QStringLiteral("    &1  /song"));
}

// Names of 150 to 240 characters, in the user's own folder or another:
// the name loses its middle, keeping its start and its end (where tunes
// of one series differ), and is cut before its "&" is doubled for the
// menu.
TEST(RecentTunes, ALongNameIsCutInItsMiddleToItsRoom)
{
    const QString words = QStringLiteral("Variations on a theme heard at the harbour, ").repeated(6);
    const auto name = [&words](int length, int take) {
        const QString end = QStringLiteral(" - Rock & Roll, take %1").arg(take);
        return words.left(length - end.size()) + end;
    };
    RecentTuneValues v;
    v[1] = QStringLiteral("/data/tunes/Ann/") + name(150, 1) + QStringLiteral(".mid");
    v[2] = QStringLiteral("/home/ann/Recordings/") + name(240, 2) + QStringLiteral(".mid");
    v[3] = QStringLiteral("/home/ann/Recordings/") + name(36, 3) + QStringLiteral(".mid");
    const int widest = 60;
    const RecentTuneRoom room{[](const QString &caption) { return int(caption.size()); }, widest};
    const RecentTuneMenu menu = recentTuneMenu(v, QStringLiteral("/data/tunes/Ann"), room);
    ASSERT_EQ(menu.count, 3);
    for (int i = 1; i <= 2; ++i) {
        const RecentTuneItem &item = menu.items[size_t(i)];
        const QString full = name(i == 1 ? 150 : 240, i);
        const QString shown = QString(item.caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
        EXPECT_TRUE(item.shortened);
        // The access key's "&" is not drawn.
        EXPECT_EQ(shown.size() - 1, widest) << shown.toStdString();
        EXPECT_TRUE(item.caption.endsWith(QStringLiteral("Rock && Roll, take %1").arg(i)))
            << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(full.right(25))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_EQ(item.path, v[size_t(i)]);
    }
    // The user's own folder is not shown; another folder goes whole.
    EXPECT_TRUE(menu.items[1].caption.startsWith(QStringLiteral("    &1  Variations on a ")));
    EXPECT_TRUE(menu.items[2].caption.startsWith(QStringLiteral("    &2  \u2026/Variations on a ")));
    // A name that fits with some of its folder: the folder's middle goes.
    EXPECT_EQ(menu.items[3].caption, QStringLiteral("    &3  /home/a\u2026cordings/") +
                                         name(36, 3).replace(QLatin1Char('&'), QStringLiteral("&&")));
    EXPECT_TRUE(menu.items[3].shortened);
}

TEST(TuneFileNames, ExtensionsComeFromTheFilesOwnName)
{
    struct Case {
        const char *path;
        const char *shown;
        const char *withExtension;
    };
    const Case cases[] = {
        {"/home/ann/tunes/tune0001.mid", "tune0001", "/home/ann/tunes/tune0001.mid"},
        {"/home/ann/my.songs/waltz", "waltz", "/home/ann/my.songs/waltz.mid"},
        {"/home/ann/my.songs/waltz.v2.MID", "waltz.v2", "/home/ann/my.songs/waltz.v2.MID"},
        {"/home/ann/tunes/Song v1.2", "Song v1", "/home/ann/tunes/Song v1.2.mid"},
        {"/home/ann/tunes/Song v1.2.mid", "Song v1.2", "/home/ann/tunes/Song v1.2.mid"},
        {"/home/ann/.hidden", ".hidden", "/home/ann/.hidden.mid"},
        {"song", "song", "song.mid"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tuneDisplayName(QString::fromUtf8(c.path)), QString::fromUtf8(c.shown)) << c.path;
        EXPECT_EQ(withDefaultExtension(QString::fromUtf8(c.path), QStringLiteral("mid")),
                  QString::fromUtf8(c.withExtension))
            << c.path;
    }
}
