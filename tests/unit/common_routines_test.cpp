/*
 * Checks the path and file name helpers: splitting a path, stripping an extension and choosing a
 * new tune's name. The first two are tried on plain strings and need no such files to exist. The
 * last depends on what a folder holds, so its tests fill a temporary one step by step, and each
 * expected name follows from the files made or removed before it.
 */
#include "core/common_routines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kanolu;

TEST(SplitPath, SplitsAtTheLastSeparator)
{
    struct Case {
        const char *full;
        const char *folder;
        const char *file;
    };
    // The separator itself goes to neither part, so a file in the root gets the same empty folder
    // as a bare name.
    const Case cases[] = {
        {"/home/anna/tunes/tune0001.mid", "/home/anna/tunes", "tune0001.mid"},
        {"/tune.mid", "", "tune.mid"},
        {"/home/anna/", "/home/anna", ""},
        {"tune.mid", "", "tune.mid"},
        {"", "", ""},
        {"a.b/c.d/e", "a.b/c.d", "e"},
    };
    for (const Case &c : cases) {
        // Filled beforehand, so that an output left unset where an empty one is due does not pass.
        QString folder = "old", file = "old";
        splitPath(c.full, folder, file);
        EXPECT_EQ(folder, c.folder) << c.full;
        EXPECT_EQ(file, c.file) << c.full;
    }
}

// An output may refer to the same string as the input, so the path must not be read again after
// the first output is written.
TEST(SplitPath, OutValueMayBeTheInput)
{
    QString name = "/music/song.mid";
    QString file;
    splitPath(name, name, file);
    EXPECT_EQ(name, "/music");
    EXPECT_EQ(file, "song.mid");
    QString bare = "song.mid";
    QString folder;
    splitPath(bare, folder, bare);
    EXPECT_EQ(folder, "");
    EXPECT_EQ(bare, "song.mid");
    // The folder overwrites the input with an empty string, yet the file must still get the whole
    // name.
    splitPath(bare, bare, file);
    EXPECT_EQ(bare, "");
    EXPECT_EQ(file, "song.mid");
}

TEST(StripExtension, RemovesOnlyTheFilesLastExtension)
{
    struct Case {
        const char *name;
        const char *stripped;
    };
    const Case cases[] = {
        {"tune0001.mid", "tune0001"},
        {"my.song.mid", "my.song"},
        {"noextension", "noextension"},
        {"/home/anna/tunes/waltz.mid", "/home/anna/tunes/waltz"},
        // A full stop in a folder's name is no extension of the file.
        {"/home/anna/my.tunes/waltz", "/home/anna/my.tunes/waltz"},
        {"/home/a.b/c.d/file", "/home/a.b/c.d/file"},
        {"/home/a.b/c.d/file.wav", "/home/a.b/c.d/file"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stripExtension(c.name), c.stripped) << c.name;
}

TEST(NextTuneName, TakesTheFirstFreeNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Makes an empty file, as only the name counts. The ASSERT inside leaves just the lambda, not
    // the test.
    const auto touch = [&](const QString &name) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    EXPECT_EQ(nextTuneName(dir.path()), "tune0001");
    touch("tune0001.mid");
    touch("tune0002.mid");
    touch("tune0003.wav"); // another kind of file does not take the name
    EXPECT_EQ(nextTuneName(dir.path()), "tune0003");
    // A closing slash on the folder makes no difference.
    EXPECT_EQ(nextTuneName(dir.path() + "/"), "tune0003");
    // A gap is reused even when later tunes exist.
    ASSERT_TRUE(QFile::remove(dir.filePath("tune0001.mid")));
    EXPECT_EQ(nextTuneName(dir.path()), "tune0001");
    // A folder of that name would make the save fail, so it takes the name too.
    ASSERT_TRUE(QDir(dir.path()).mkdir("tune0001.mid"));
    // The folder holds number 1 and a tune number 2, while number 3 exists only as a .wav file.
    EXPECT_EQ(nextTuneName(dir.path()), "tune0003");
}

TEST(NextTuneName, GoesPastFourDigits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int n = 1; n <= 9999; ++n) {
        // Pads to four digits with zeros: 7 gives tune0007.mid.
        QFile f(dir.filePath(QStringLiteral("tune%1.mid").arg(n, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Four digits are a minimum width, so the number neither wraps nor is cut.
    EXPECT_EQ(nextTuneName(dir.path()), "tune10000");
}
