// A user's options read value by value, and the paths that follow a
// renamed tune folder.
#include "core/session_state.h"
#include "core/user_settings.h"
#include "platform/settings_store.h"
#include "platform/user_options.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kanolu;

TEST(UserOptions, EachValueFallsBackOnItsOwn)
{
    // Both sections are cleared first, as loadUserOptions() reads from either and a leftover value
    // would hide a fallback.
    deleteSetting(QStringLiteral("Settings7"));
    deleteSetting(QStringLiteral("SettingsGeneral User"));
    settingsUser = QStringLiteral("7");
    // The user's file was damaged: a size and a colour that are no values,
    // octaves missing. General User has octaves; the size is the default.
    saveSetting(QStringLiteral("Settings7"), QStringLiteral("KeySize"), QStringLiteral("9"));
    saveSetting(QStringLiteral("Settings7"), QStringLiteral("KeyboardSecColour"), QStringLiteral("zz"));
    saveSetting(QStringLiteral("Settings7"), QStringLiteral("ShowTimeKeepButtons"), QStringLiteral("1"));
    saveSetting(QStringLiteral("Settings7"), QStringLiteral("TimesUsed"), QStringLiteral("12"));
    saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("NumberOfOctaves"),
                QStringLiteral("5"));
    // Neither stored size counts: 9 in the user's section is refused, and so is 2.7 here. The
    // result is the default 1, not a size clamped or rounded from them.
    saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("KeySize"), QStringLiteral("2.7"));
    saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("TimesUsed"), QStringLiteral("99"));
    loadUserOptions();
    EXPECT_EQ(keySize, 1);
    EXPECT_EQ(numberOfOctaves, 5);
    // General User has no colour to offer in place of "zz", so this is the default.
    EXPECT_EQ(keyboardSecColour, *hexToColour(QStringLiteral("8080FF")));
    EXPECT_TRUE(showTimeKeepButtons);
    EXPECT_TRUE(showKeyboard); // the default
    EXPECT_EQ(timesUsed, 12);  // always the user's own
    // Replacing an unreadable colour with its default doesn't count as a change of colours.
    EXPECT_FALSE(coloursChanged);
}

TEST(UserOptions, PathsInsideTheOldFolderMove)
{
    const QString oldFolder = QStringLiteral("/d/Ann"), newFolder = QStringLiteral("/d/Anna");
    EXPECT_EQ(movedPath(QStringLiteral("/d/Ann/a.mid"), oldFolder, newFolder),
              QStringLiteral("/d/Anna/a.mid"));
    // The folder itself, with nothing after it, moves too.
    EXPECT_EQ(movedPath(QStringLiteral("/d/Ann"), oldFolder, newFolder), newFolder);
    // "/d/Ann" is also how "/d/Annie" begins, so the match has to end at a whole folder name.
    // Swapping the bare prefix would give "/d/Annaie/a.mid".
    EXPECT_EQ(movedPath(QStringLiteral("/d/Annie/a.mid"), oldFolder, newFolder),
              QStringLiteral("/d/Annie/a.mid"));
    // Case matters: "ann" is another folder than "Ann".
    EXPECT_EQ(movedPath(QStringLiteral("/d/ann/a.mid"), oldFolder, newFolder),
              QStringLiteral("/d/ann/a.mid"));
}

TEST(UserOptions, RemovingAFolderThatIsALinkRemovesTheLinkAlone)
{
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString precious = elsewhere.filePath(QStringLiteral("precious.mid"));
    QFile file(precious);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString userFolder = data.filePath(QStringLiteral("Ann"));
    ASSERT_TRUE(QFile::link(elsewhere.path(), userFolder));

    // Both spellings are tried because a trailing slash makes the system look through the link to
    // the folder behind it, where a check for a link would no longer find one.
    for (const QString &given : {userFolder + QLatin1Char('/'), userFolder}) {
        EXPECT_TRUE(removeTuneFolder(given)) << given.toStdString();
        EXPECT_FALSE(QFileInfo(userFolder).isSymLink());
        // Emptying the folder through the link would have deleted this file.
        EXPECT_TRUE(QFile::exists(precious));
        // The link is gone by now, so it is made again for the next spelling.
        QFile::link(elsewhere.path(), userFolder);
    }

    // A real folder still loses its files and itself.
    const QString real = data.filePath(QStringLiteral("Bob"));
    ASSERT_TRUE(QDir().mkpath(real));
    // The folder holds a file, so removing it takes more than a plain rmdir, which fails on a
    // folder that isn't empty.
    QFile tune(real + QStringLiteral("/tune0001.mid"));
    ASSERT_TRUE(tune.open(QIODevice::WriteOnly));
    tune.close();
    EXPECT_TRUE(removeTuneFolder(real));
    EXPECT_FALSE(QFileInfo::exists(real));
}
