/*
 * Checks the settings store, the clock, number parsing and formatting, display units and path
 * helpers. The store opens its file once per process, so the first two tests work on the test
 * process's own settings, while tests that need a prepared file or environment run in a child
 * process. Such a child sets the scene, makes the first settings call, collects its findings in
 * one flag, prints a word to stderr and leaves. The clock and locale tests change process-wide
 * state and put it back themselves.
 */
#include "core/clock.h"
#include "core/numbers.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

#include "support/file_contents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace kanolu;
using kanolu::testing::fileContents;

TEST(SettingsStore, ReadsDefaultsWritesAndListsASection)
{
    // The section must be empty at the start: a value left by an earlier run would break this
    // default and the count of two below, so the config folder has to be fresh.
    EXPECT_EQ(getSetting("MIDI Setup", "OutputName", "none"), "none");
    ASSERT_TRUE(saveSetting("MIDI Setup", "OutputName", "Built-in synthesizer"));
    ASSERT_TRUE(saveSetting("MIDI Setup", "OutputPort", "1"));
    EXPECT_EQ(getSetting("MIDI Setup", "OutputName", "none"), "Built-in synthesizer");
    const auto all = getAllSettings("MIDI Setup");
    ASSERT_EQ(all.size(), 2u);
    // OutputName was saved first and also sorts first, so these checks hold for either order of
    // listing.
    EXPECT_EQ(all[0].first, "OutputName");
    EXPECT_EQ(all[1].second, "1");
    // The store lives under the application's own name in the user's config folder.
    EXPECT_TRUE(settingsFilePath().endsWith("Kanolu/Kanolu.ini")) << settingsFilePath().toStdString();
}

TEST(SettingsStore, DeletesAValueOrASectionButNeverEverything)
{
    saveSetting("Users", "1", "Anna");
    saveSetting("Users", "2", "Ben");
    saveSetting("General", "DataFolder", "/tmp/x");
    // With a key only that value goes; without one, as further down, the whole section goes.
    ASSERT_TRUE(deleteSetting("Users", "1"));
    EXPECT_EQ(getAllSettings("Users").size(), 1u);
    // An empty section name is refused with or without a key, and DataFolder is read back to show
    // that the refusal deleted nothing.
    EXPECT_FALSE(deleteSetting(""));
    EXPECT_FALSE(deleteSetting("", "DataFolder"));
    EXPECT_EQ(getSetting("General", "DataFolder"), "/tmp/x");
    ASSERT_TRUE(deleteSetting("Users"));
    EXPECT_TRUE(getAllSettings("Users").empty());
    EXPECT_EQ(getSetting("General", "DataFolder"), "/tmp/x");
}

// Run in a fresh process each (a death test's own), as the settings are
// opened once per process.
TEST(SettingsStore, AFileThatCannotBeReadIsKeptAsideUnderADatedName)
{
    // The "threadsafe" style starts the test program anew for each child, so the child does not
    // inherit settings already opened by earlier tests. It also means the lines before EXPECT_EXIT
    // run again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The first two lines are well formed, yet DataFolder must read as "none" below: nothing is
    // salvaged from a file whose later part is broken, here by an unclosed section name and bytes
    // that are not UTF-8.
    const QByteArray broken = "[General]\nDataFolder=/tunes/\n[MIDI Setup\nOutputName=x\n\xff\xfe";
    for (const bool folder : {false, true}) {
        // A failed EXPECT inside the child would not count in the parent, so the results are
        // gathered in ok. It stands last in each condition so that the call before it still runs
        // after an earlier failure. Exactly one kept entry is expected, so each child needs a
        // settings folder without leftovers from the one before.
        EXPECT_EXIT(
            {
                const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kanolu");
                QDir().mkpath(dir);
                const QString path = dir + QStringLiteral("/Kanolu.ini");
                if (folder) {
                    QDir().mkpath(path); // not a file anyone can read
                } else {
                    // The inner block closes the file, which flushes the bytes to disk before the
                    // first getSetting reads them.
                    QFile f(path);
                    f.open(QIODevice::WriteOnly);
                    f.write(broken);
                }
                bool ok = getSetting("General", "DataFolder", "none") == "none";
                ok = saveSetting("General", "PersonalSettings", "1") && ok;
                const QStringList kept =
                    QDir(dir).entryList({QStringLiteral("Kanolu.ini.*.unreadable")}, QDir::AllEntries);
                ok = kept.size() == 1 && ok;
                ok = !kept.isEmpty() && settingsSetAside() == dir + u'/' + kept.first() && ok;
                if (!folder && !kept.isEmpty()) {
                    QFile f(dir + u'/' + kept.first());
                    // Compared byte for byte: the damaged file is moved, not rewritten.
                    ok = f.open(QIODevice::ReadOnly) && f.readAll() == broken && ok;
                }
                std::fprintf(stderr, "%s\n", ok ? "kept aside" : "lost");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "kept aside")
            << (folder ? "a folder" : "a damaged file");
    }
    // A file that reads is simply used.
    EXPECT_TRUE(settingsSetAside().isEmpty());
}

// What stands where the settings file belongs but is no settings file (a
// named pipe, random bytes, a letter) is kept aside as an unreadable file
// is, without a wait on it; the settings start empty, and a value saved is
// stored and reported as stored.
TEST(SettingsStore, AnythingButASettingsFileIsKeptAsideAndSavingWorks)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QByteArray random(4096, '\0');
    // A fixed seed gives the same 4096 bytes on every run, so a failure can be repeated.
    std::mt19937 bytes(4096);
    for (char &b : random)
        b = static_cast<char>(bytes() & 0xFF);
    struct Case {
        const char *what;
        QByteArray contents;
        bool pipe;
    };
    // The letter's second line looks like a section header, so one bracketed line alone must not
    // make a file pass as settings.
    const Case cases[] = {
        {"a named pipe", {}, true},
        {"random bytes", random, false},
        {"a letter", "Dear Ann,\n[the tunes are in the usual folder]\nBen\n", false},
    };
    // The new file is read right after the saves, so saveSetting must have written to disk by the
    // time it returns. The limit of 100 bytes leaves room for the section and its two values,
    // about 60 bytes, but not for the 50-byte letter besides.
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                // A wait on the pipe ends this check, not the whole run.
                ::alarm(30);
                // Put in place before the settings are first used, as the
                // user leaves it between two runs.
                const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kanolu");
                const QString path = dir + QStringLiteral("/Kanolu.ini");
                QDir().mkpath(dir);
                if (c.pipe) {
                    ::mkfifo(QFile::encodeName(path).constData(), 0600);
                } else {
                    QFile f(path);
                    f.open(QIODevice::WriteOnly);
                    f.write(c.contents);
                }
                bool ok = getSetting("MIDI Setup", "OutputName", "none") == "none";
                ok = saveSetting("MIDI Setup", "OutputName", "Built-in synthesizer") && ok;
                ok = saveSetting("MIDI Setup", "OutputPort", "1") && ok;
                const QStringList kept = QDir(dir).entryList({QStringLiteral("Kanolu.ini.*.unreadable")},
                                                             QDir::AllEntries | QDir::System | QDir::Hidden);
                ok = kept.size() == 1 && ok;
                ok = !kept.isEmpty() && settingsSetAside() == dir + u'/' + kept.first() && ok;
                if (!kept.isEmpty()) {
                    const QString aside = dir + u'/' + kept.first();
                    struct stat st {
                    };
                    // lstat examines the entry without opening it. Opening a pipe to read would
                    // wait for a writer, so the contents are fetched only in the cases that are
                    // plain files.
                    ok = ::lstat(QFile::encodeName(aside).constData(), &st) == 0 && ok;
                    ok = (c.pipe ? S_ISFIFO(st.st_mode) : fileContents(aside) == c.contents) && ok;
                }
                // The new file holds what was saved, and nothing of the old.
                const QByteArray now = fileContents(path);
                ok = now.contains("OutputName=Built-in synthesizer") && now.size() < 100 && ok;
                ok = settingsFilePath() == path && ok;
                std::fprintf(stderr, "%s\n", ok ? "kept aside" : "lost");
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "kept aside")
            << c.what;
    }
}

// A settings file with all a hand may add to what the store wrote (a
// byte-order mark, CR LF line ends, comments, blank lines, quotes,
// escapes) is read as it stands, never kept aside.
TEST(SettingsStore, AGoodFileIsReadAsItStands)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // "%20" stands for the space in "MIDI Setup". The semicolon and equals sign inside the quotes
    // belong to the value, while the semicolon after "Roll.mid" starts a remark. The doubled
    // backslashes put escapes such as \0 into the file as text, not as zero bytes.
    const QByteArray good = "\xEF\xBB\xBF; Kanolu's settings\r\n\r\n[MIDI%20Setup]\r\n"
                            "OutputName=\"Synth; one = best\"\r\nOutputPort=1\r\n\r\n"
                            "[Settings1]\r\nRecentTune1=/home/ann/Rock & Roll.mid ; the last\r\n"
                            "Blob=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\r\n";
    EXPECT_EXIT(
        {
            ::alarm(30);
            const QString dir = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Kanolu");
            const QString path = dir + QStringLiteral("/Kanolu.ini");
            QDir().mkpath(dir);
            {
                QFile f(path);
                f.open(QIODevice::WriteOnly);
                f.write(good);
            }
            bool ok = getSetting("MIDI Setup", "OutputName") == "Synth; one = best";
            ok = getSetting("Settings1", "RecentTune1") == "/home/ann/Rock & Roll.mid" && ok;
            ok = settingsSetAside().isEmpty() && ok;
            ok = saveSetting("MIDI Setup", "InputPort", "2") && ok;
            ok = getSetting("MIDI Setup", "OutputPort") == "1" && ok;
            std::fprintf(stderr, "%s\n", ok ? "read" : "not read");
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "read");
}

// The file is found without opening the store, by the store's own rule:
// $XDG_CONFIG_HOME (absolute, or from the current folder), else ~/.config.
// The store settles its folder once a process, so each case has its own.
TEST(SettingsStore, TheFileIsWhereTheStoreItselfPutsIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QByteArray absolute = QFile::encodeName(dir.filePath(QStringLiteral("config")));
    const QByteArray home = QFile::encodeName(dir.filePath(QStringLiteral("home")));
    // An empty variable and a missing one are separate cases, so a marker text stands for the
    // missing one.
    const char *const unset = "(unset)";
    for (const QByteArray &value :
         {absolute, absolute + "/", absolute + "//x/../", QByteArray("relative/config"), QByteArray("./here"),
          QByteArray(), QByteArray(unset)}) {
        // The environment is changed only in the child. settingsFileLocation is asked before the
        // QSettings object exists, so its answer cannot lean on a store already opened; for an
        // empty or missing variable the path must also lie under HOME.
        EXPECT_EXIT(
            {
                qputenv("HOME", home);
                if (value == unset)
                    qunsetenv("XDG_CONFIG_HOME");
                else
                    qputenv("XDG_CONFIG_HOME", value);
                const QString found = settingsFileLocation();
                const QSettings own(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Kanolu"),
                                    QStringLiteral("Kanolu"));
                const bool ok =
                    found == own.fileName() && found == settingsFilePath() &&
                    ((!value.isEmpty() && value != unset) || found.startsWith(QFile::decodeName(home)));
                std::fprintf(stderr, "%s\n",
                             ok ? "same" : qPrintable(found + QStringLiteral(" <> ") + own.fileName()));
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "same")
            << value.constData();
    }
}

TEST(Clock, InjectedTimeAndMidnightWrap)
{
    setTimeOfDaySource([] { return 86399.5; });
    EXPECT_DOUBLE_EQ(secondsSinceMidnight(), 86399.5);
    // An empty function brings back the real clock, whose reading can only be checked against a
    // range.
    setTimeOfDaySource({});
    const double now = secondsSinceMidnight();
    EXPECT_GE(now, 0);
    EXPECT_LT(now, 86401);
    // The plain difference is -86399; adding a day of 86400 seconds gives 1.
    EXPECT_DOUBLE_EQ(secondsBetween(86399.5, 0.5), 1.0);
    EXPECT_DOUBLE_EQ(secondsBetween(10, 12.25), 2.25);
}

TEST(Numbers, LeadingNumberIsLenient)
{
    struct Case {
        const char *text;
        double value;
    };
    // Reading stops at the first character that cannot continue the number: "1.2.3" ends at the
    // second point, and "7e" falls back to 7 as no exponent digits follow. Text without a number
    // gives 0, so a caller cannot tell "abc" from "0".
    const Case cases[] = {
        {"0001.25", 1.25}, {"  42abc", 42}, {"-3.5|x", -3.5}, {"abc", 0}, {"", 0},
        {"1.2.3", 1.2},    {"7e2", 700},    {"7e", 7},        {"+8", 8},  {".5", 0.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.value) << c.text;
}

TEST(Numbers, RoundingRules)
{
    // Ties go to the even neighbour, so 2.5 goes down and 3.5 goes up; 2.6 is no tie and simply
    // goes to the nearest.
    EXPECT_EQ(roundHalfEven(2.5), 2);
    EXPECT_EQ(roundHalfEven(3.5), 4);
    EXPECT_EQ(roundHalfEven(-2.5), -2);
    EXPECT_EQ(roundHalfEven(2.6), 3);
    // Rounds towards minus infinity, where a plain cast would cut -0.5 to 0.
    EXPECT_EQ(wholePart(-0.5), -1);
    EXPECT_EQ(wholePart(12.99), 12);
}

TEST(Numbers, NumbersBeyondAWholeNumberStopAtItsEnds)
{
    constexpr int64_t most = std::numeric_limits<int64_t>::max();
    constexpr int64_t least = std::numeric_limits<int64_t>::min();
    EXPECT_EQ(roundHalfEven(leadingNumber("99999999999999999999999")), most);
    EXPECT_EQ(roundHalfEven(-1e300), least);
    // This is 2^63, one more than int64_t can hold. The largest int64_t itself becomes this same
    // value as a double, so a range check with "greater than" would let it through to an undefined
    // cast.
    EXPECT_EQ(roundHalfEven(9223372036854775808.0), most);
    EXPECT_EQ(wholePart(1e30), most);
    EXPECT_EQ(wholePart(-1e30), least);
    // NaN lies beyond neither end, so it needs a result of its own.
    EXPECT_EQ(roundHalfEven(std::nan("")), 0);
    // Two decimals mean counting in hundredths: the count stops at -9223372036854775808, and the
    // point then goes in two digits from the right.
    EXPECT_EQ(formatFixed(-1e30, 4, 2), "-92233720368547758.08");
}

TEST(Numbers, TextDoesNotFollowTheUserLocale)
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // Copied because a later setlocale call may overwrite the string the pointer refers to.
    const std::string saved = old ? old : "C";
    // A German locale writes a decimal comma; our texts must not.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "no de_DE.UTF-8 locale on this machine";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 2.5);
    EXPECT_STREQ(probe, "2,5"); // the locale really is in force
    // Qt keeps its default locale apart from the C library's, so both are made German.
    QLocale::setDefault(QLocale(QLocale::German));
    EXPECT_EQ(formatNumber(2.5), "2.5");
    // The 4 is the least number of digits before the point, filled with zeros; 12345.678 below has
    // five and keeps them all.
    EXPECT_EQ(formatFixed(1.25, 4, 2), "0001.25");
    EXPECT_DOUBLE_EQ(leadingNumber("2.5"), 2.5);
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_ALL, saved.c_str());
    // The value rounds to zero, and the minus sign must go with it.
    EXPECT_EQ(formatFixed(-0.004, 1, 2), "0.00");
    EXPECT_EQ(formatFixed(12345.678, 4, 2), "12345.68");
}

TEST(Display, TwipsAtTheScreenDpiAndArialResolves)
{
    const double perPixel = twipsPerPixelX();
    // Going through whole pixels may lose a fraction of one, so the way back is exact only to
    // within a pixel's width.
    EXPECT_NEAR(pixelsToTwipsX(twipsToPixelsX(1500)), 1500, perPixel);
    // The two 15s cancel out, leaving the width of 100 pixels at whatever DPI the screen has.
    EXPECT_EQ(twipsToPixelsX(15 * 100 * perPixel / 15), 100);
    QFont arial(QStringLiteral("Arial"));
    EXPECT_EQ(QFontInfo(arial).family(), QStringLiteral("Liberation Sans"));
}

TEST(Paths, WindowsPathsBecomeNative)
{
    EXPECT_EQ(nativePath("\\tunes\\"), "/tunes/");
    // Slashes on both sides of the joint merge into one, and the root keeps its own. An empty
    // folder adds none, as "/x" would turn a relative path into an absolute one.
    EXPECT_EQ(joinPath("/data/", "/Anna"), "/data/Anna");
    EXPECT_EQ(joinPath("/", "x"), "/x");
    EXPECT_EQ(joinPath("", "x"), "x");
}
