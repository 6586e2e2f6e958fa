/*
 * Checks isSettingsFileText, which judges from raw bytes whether a text has the form of an INI
 * settings file. One test lets QSettings write a spread of values and feeds the result back plain,
 * with CRLF line ends and behind a byte-order mark, so that the check cannot refuse what the store
 * itself produces. The other two hold hand-written texts on either side of the rule, and random
 * bytes from a fixed seed, so a failing round can be repeated.
 */
#include "core/settings_file.h"
#include "support/file_contents.h"

#include <QDateTime>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>
#include <gtest/gtest.h>

#include <random>

using namespace kanolu;
using kanolu::testing::fileContents;

namespace
{

// Works on its own copy, so the caller's bytes stay as they are. Text that already had CRLF would
// come out with doubled carriage returns.
QByteArray withCrLf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

} // namespace

// Whatever the store itself puts in the file is a settings file: the
// values the program keeps and the odder ones a hand or a later version
// might leave, in each line-ending and with a byte-order mark.
TEST(SettingsFile, WhatTheStoreWritesIsASettingsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Kanolu.ini"));
    {
        QSettings s(path, QSettings::IniFormat);
        s.setValue(QStringLiteral("MIDI Setup/OutputName"), QStringLiteral("Built-in synthesizer"));
        s.setValue(QStringLiteral("Users/1"), QStringLiteral("Anna; \"the\" = first, and Ben"));
        s.setValue(QStringLiteral("Users/2"), QStringLiteral("  Zoë 山田\ttab\nnew line\r\x01\x1f\x7f "));
        s.setValue(QStringLiteral("SettingsGeneral User/RecentTune1"),
                   QStringLiteral("/home/ann/My tunes/Rock & Roll [live] 100%.mid"));
        s.setValue(QStringLiteral("General/Empty"), QString());
        s.setValue(QStringLiteral("General/AtSign"), QStringLiteral("@not a variant"));
        s.setValue(QStringLiteral("Odd keys/a=b;c \"d\" [e] %f \\g"), 1);
        // The length of 8 must be given: the literal starts with a NUL, which would otherwise end
        // it at once.
        s.setValue(QStringLiteral("Bytes/raw"), QByteArray("\0\x01\xff\n\r;=\"", 8));
        s.setValue(QStringLiteral("Variant/map"), QVariantMap{{QStringLiteral("k"), 3.5}});
        s.setValue(QStringLiteral("Variant/list"), QStringList{QStringLiteral("a,b"), QStringLiteral("c")});
        s.setValue(QStringLiteral("Variant/when"), QDateTime::fromSecsSinceEpoch(0));
        s.setValue(QStringLiteral("Variant/invalid"), QVariant());
        s.setValue(QStringLiteral("top level"), true);
        s.sync();
        ASSERT_EQ(s.status(), QSettings::NoError);
    }
    const QByteArray written = fileContents(path);
    // Without this the test could pass on a file holding none of the awkward forms: serialized
    // variants, percent escapes and quotes.
    ASSERT_TRUE(written.contains("@Variant(") && written.contains('%') && written.contains('"'))
        << written.constData();
    EXPECT_TRUE(isSettingsFileText(written)) << written.constData();
    EXPECT_TRUE(isSettingsFileText(withCrLf(written)));
    EXPECT_TRUE(isSettingsFileText("\xEF\xBB\xBF" + written));
}

TEST(SettingsFile, CommentsBlankLinesAndCarriedLinesAreAccepted)
{
    // An open quote or a backslash at the line's end carries the value on, so "that goes on" needs
    // no equals sign of its own.
    const char *const good[] = {
        "",
        "\xEF\xBB\xBF",
        "\n\n  \t\n",
        "; a comment\n[General]\n\nDataFolder=/tunes/\n",
        "[MIDI%20Setup]\r\nOutputName=x ; the output\r\n\r\n;last\r\n",
        "[a]\nkey = \"a value ; with = in it\"\n",
        "[a]\nkey=\"a value\nthat goes on\"\n",
        "[a]\nkey=first \\\nsecond\n",
        "[a]\nkey=first \\\r\nsecond\n",
        "key=before any section",
        "  [  spaced  ]  \n  key  =  value  ",
        "[a]\n=only a value\n",
    };
    for (const char *text : good)
        EXPECT_TRUE(isSettingsFileText(QByteArray(text))) << text;
}

TEST(SettingsFile, OtherFilesAreNotSettingsFiles)
{
    // Apart from the unclosed section header, each text has a line without an equals sign outside
    // quotes; one inside them does not count.
    const char *const bad[] = {
        "just some words",
        "[General]\nDataFolder=/tunes/\nhello\n",
        "[MIDI Setup\nOutputName=x\n",
        "[a]\n\"key=quoted whole\"\n",
        "[a]\nkey=value; b=c\nd\n",
        "<html><body>a=b</body></html>\nmore",
    };
    for (const char *text : bad)
        EXPECT_FALSE(isSettingsFileText(QByteArray(text))) << text;
    // A raw control byte no text holds, even on a line that would do.
    EXPECT_FALSE(isSettingsFileText(QByteArray("[a]\nkey=v\0alue\n", 15)));
    EXPECT_FALSE(isSettingsFileText(QByteArray("[a]\nkey=\x02\n")));

    // Random bytes, as a damaged disk or a file copied over it leaves.
    std::mt19937 random(20261218);
    for (const int size : {100, 512, 4096, 100000}) {
        for (int round = 0; round < 20; ++round) {
            QByteArray bytes(size, '\0');
            for (char &b : bytes)
                b = static_cast<char>(random() & 0xFF);
            EXPECT_FALSE(isSettingsFileText(bytes)) << size << " bytes, round " << round;
        }
    }
}
