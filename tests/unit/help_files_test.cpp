// The help folder's index and links files: looking a topic up, its links,
// the index lists, and what damaged files and unsafe file names give.
#include "core/help_files.h"
#include "support/pipe_writer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kanolu;
using kanolu::testing::PipeWriterOfLastResort;

namespace
{

// The tests write small index, links and topic files into a temporary folder and check what the
// readers make of them; the two tests after the fixture's run the same readers over the help
// folder in the source tree. Readers fill an output argument and return a HelpFileError, which
// tests as true on failure, so EXPECT_FALSE on a call means that it succeeded. lookup and links
// wrap two readers and check the code on the spot; tests that also need the description or a
// prefilled output call the readers directly. A file has to be written before it is looked up, and
// writing the same name again replaces it.
class HelpFilesTest : public ::testing::Test
{
protected:
    // WriteOnly empties an existing file, which lets the case loops rewrite one name again and
    // again. The QFile closes, and so flushes, when the helper returns, before any reader opens
    // the file. A failed ASSERT leaves this helper but not the calling test.
    void write(const char *name, const QByteArray &text)
    {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The code is checked with EXPECT, so the caller gets the info even after a mismatch. Passing
    // no expected code means that the lookup has to succeed, also when the topic is absent.
    HelpTopicInfo lookup(int16_t id, int16_t expectedCode = helpReadOK)
    {
        HelpTopicInfo info;
        const HelpFileError error = getHelpInfo(dir.path(), id, info);
        EXPECT_EQ(error.code, expectedCode) << error.description.toStdString();
        return info;
    }
    QList<int16_t> links(int16_t id, int16_t expectedCode = helpReadOK)
    {
        // The list starts with a value that no test expects, so an empty result proves that the
        // reader cleared it and did not just leave it alone.
        QList<int16_t> result{-99};
        const HelpFileError error = readHelpLinks(dir.path(), id, result);
        EXPECT_EQ(error.code, expectedCode) << error.description.toStdString();
        return result;
    }

    // Each test gets a new fixture object and with it a new, empty folder, which is removed with
    // its contents when the fixture goes.
    QTemporaryDir dir;
};

} // namespace

TEST_F(HelpFilesTest, LookupTakesTheFirstLineWithTheIdTrimmedAndSkipsBlankLines)
{
    // The file opens with a UTF-8 byte order mark, an empty line and a line of spaces, none of
    // which may count as a bad topic number. The id \" 0100 \" has to read as decimal 100; taken
    // as octal it would be 64.
    write(helpIndexFileName, "\xEF\xBB\xBF"
                             "\r\n"
                             "   \r\n"
                             " 0100 #  Using Help \t#  help100.htm # 1 \r\n"
                             "200#Two fields\n"
                             "300#Extra#t300.htm#1#more#fields\n"
                             "100#Second of the same id#other.htm#1\n");
    // The title loses its spaces and its tab. The last line has id 100 too, so a lookup that kept
    // the last match would return other.htm here.
    const HelpTopicInfo first = lookup(100);
    EXPECT_EQ(first.title, QStringLiteral("Using Help"));
    EXPECT_EQ(first.file, QStringLiteral("help100.htm"));

    // Two fields are enough for a lookup: the title is given, the file stays empty and no error is
    // reported.
    const HelpTopicInfo twoFields = lookup(200);
    EXPECT_EQ(twoFields.title, QStringLiteral("Two fields"));
    EXPECT_TRUE(twoFields.file.isEmpty());

    // Fields after the file name do not disturb a lookup, whereas the index list leaves out a line
    // with more than four.
    EXPECT_EQ(lookup(300).file, QStringLiteral("t300.htm"));

    // An unknown topic is no error: the code is still helpReadOK, and a caller can tell only by
    // the empty title and file.
    const HelpTopicInfo absent = lookup(999);
    EXPECT_TRUE(absent.title.isEmpty());
    EXPECT_TRUE(absent.file.isEmpty());
}

// The help files ship with the program: a line whose first field is not
// a topic number is a fault that ends the lookup, but only a lookup that
// reaches it.
TEST_F(HelpFilesTest, ALineWhoseIdDoesNotReadEndsALookupThatReachesIt)
{
    write(helpIndexFileName, "100#First#a.htm#1\n"
                             "Heading line#x#y#1\n"
                             "200#Later#c.htm#1\n");
    EXPECT_EQ(lookup(100).file, QStringLiteral("a.htm"));

    struct Case {
        QByteArray badLine;
        int16_t code;
        const char *description;
    };
    // The bad line is put between topics 100 and 200. Numbers just outside the 16-bit range, 32768
    // and -32769, are overflows, while text, an empty field and 1.5 are type mismatches; 1.5 is
    // not rounded. A line without any '#', such as \"A note\", is all id field.
    const Case cases[] = {
        {"Heading line#x#y#1", helpErrTypeMismatch,
         "Type mismatch: 'Heading line' is not a topic number on line 2 of hlpindex.txt"},
        {"A note", helpErrTypeMismatch,
         "Type mismatch: 'A note' is not a topic number on line 2 of hlpindex.txt"},
        {"#Empty id#e.htm#1", helpErrTypeMismatch, "Type mismatch: '' is not a topic number on line 2"},
        {"1.5#Half#h.htm#1", helpErrTypeMismatch, "'1.5' is not a topic number"},
        {"32768#Too big#b.htm#1", helpErrOverflow,
         "Overflow: the topic number 32768 is out of range on line 2 of hlpindex.txt"},
        {"-32769#Too small#b.htm#1", helpErrOverflow, "Overflow: the topic number -32769 is out of range"},
    };
    for (const Case &c : cases) {
        write(helpIndexFileName, "100#First#a.htm#1\n" + c.badLine + "\n200#Later#c.htm#1\n");
        // Both fields hold old text beforehand, so the checks below show that a failed lookup
        // wipes them and leaves no earlier topic behind.
        HelpTopicInfo info{QStringLiteral("old"), QStringLiteral("old")};
        const HelpFileError error = getHelpInfo(dir.path(), 200, info);
        EXPECT_EQ(error.code, c.code) << c.badLine.toStdString();
        // The description is searched for the expected text, not compared whole, so some rows give
        // just the part that matters.
        EXPECT_TRUE(error.description.contains(QLatin1String(c.description)))
            << error.description.toStdString();
        EXPECT_TRUE(info.title.isEmpty());
        EXPECT_TRUE(info.file.isEmpty());
        // Before the bad line, the topic is found without reading it.
        EXPECT_EQ(lookup(100).title, QStringLiteral("First")) << c.badLine.toStdString();
    }
    // The whole range of topic numbers reads.
    write(helpIndexFileName, "-32768#Lowest#l.htm#1\n32767#Highest#h.htm#1\n");
    // The line for -32768 comes first and has to read without error before 32767 is reached, so
    // this one lookup covers both ends of the range.
    EXPECT_EQ(lookup(32767).title, QStringLiteral("Highest"));
}

// Nothing is written in this test. A folder without the file and a path to no folder give the same
// code, so callers need not tell the two apart.
TEST_F(HelpFilesTest, AMissingIndexOrHelpFolderIsReportedAsNotFound)
{
    HelpTopicInfo info;
    HelpFileError error = getHelpInfo(dir.path(), 100, info);
    EXPECT_EQ(error.code, helpErrFileNotFound);
    EXPECT_TRUE(error.description.contains(QLatin1String(helpIndexFileName)));
    error = getHelpInfo(dir.filePath(QStringLiteral("no such folder")), 100, info);
    EXPECT_EQ(error.code, helpErrFileNotFound);
    QList<int16_t> list;
    EXPECT_EQ(readHelpLinks(dir.path(), 100, list).code, helpErrFileNotFound);
}

TEST_F(HelpFilesTest, LinksComeInFileOrderFromTheFirstMatchingLine)
{
    // Spaces around the commas and the carriage return at the line end must not get into the
    // numbers, and the empty first line must not count as a bad topic number.
    write(helpLinksFileName, "\n"
                             "100# 110, 120 ,130\r\n"
                             "200#\n"
                             "300\n"
                             "100#999\n");
    // The second line for 100 is not added to the first: 999 does not show up.
    EXPECT_EQ(links(100), (QList<int16_t>{110, 120, 130}));
    // There are three ways to have no links: nothing after the '#', no '#' at all, and no line for
    // the topic. Each is a success with an empty list.
    EXPECT_TRUE(links(200).isEmpty());
    EXPECT_TRUE(links(300).isEmpty());
    EXPECT_TRUE(links(500).isEmpty());
}

// A links line whose topic number does not read, met before the topic's
// own line, and an entry of the topic's line that is not a topic number,
// each end the read: the topic gets no links and the error.
TEST_F(HelpFilesTest, ALinksLineOrEntryThatDoesNotReadEndsTheRead)
{
    struct Case {
        QByteArray text;
        int16_t code;
        const char *description;
    };
    // Topic 100 comes first in each text, and the fault is before topic 200's line or in it, so
    // one file serves both the failing read and the good one. An empty entry between two commas is
    // a fault, although a list that is empty as a whole is not.
    const Case cases[] = {
        {"100#110\nA heading line\n200#210, 220\n", helpErrTypeMismatch,
         "Type mismatch: 'A heading line' is not a topic number on line 2 of hlplinks.txt"},
        {"100#110\n40000#1\n200#210, 220\n", helpErrOverflow,
         "Overflow: the topic number 40000 is out of range on line 2 of hlplinks.txt"},
        {"100#110\n200#210,x,220\n", helpErrTypeMismatch,
         "Type mismatch: 'x' is not a topic number on line 2 of hlplinks.txt"},
        {"100#110\n200#210,,220\n", helpErrTypeMismatch, "Type mismatch: '' is not a topic number"},
        {"100#110\n200#210,99999\n", helpErrOverflow, "Overflow: the topic number 99999 is out of range"},
    };
    for (const Case &c : cases) {
        write(helpLinksFileName, c.text);
        // Besides the -99 put in here, links already read must go as well: with \"210,x,220\" the
        // 210 is read before the fault, yet the list has to end up empty.
        QList<int16_t> list{-99};
        const HelpFileError error = readHelpLinks(dir.path(), 200, list);
        EXPECT_EQ(error.code, c.code) << c.text.toStdString();
        EXPECT_TRUE(error.description.startsWith(QLatin1String(c.description)))
            << error.description.toStdString();
        EXPECT_TRUE(list.isEmpty()) << c.text.toStdString();
        // A topic whose line comes first never reads the bad one.
        EXPECT_EQ(links(100), (QList<int16_t>{110})) << c.text.toStdString();
    }
}

// The index lists take lines of exactly four fields and leave out any
// other; a line of four fields whose id or flags is not a number ends the
// read, with the entries read before it kept.
TEST_F(HelpFilesTest, TheIndexListsLinesOfFourFieldsAndStopAtOneThatDoesNotRead)
{
    // Lines are sorted out by their number of fields before the id is read. That is why \"A
    // heading line\" is passed over here, while it would end a lookup by id. Of the nine lines,
    // four have four fields: both for 100, and those for 700 and 920.
    write(helpIndexFileName, "100# Main #a.htm# 1\n"
                             "\n"
                             "A heading line\n"
                             "Topics#for the editor\n"
                             "700#Editor#b.htm#2\n"
                             "100#Twice#a.htm#3\n"
                             "800#Five#c.htm#1#x\n"
                             "900#Three#d.htm\n"
                             "920#After#f.htm#1\n");
    std::vector<HelpIndexEntry> entries;
    EXPECT_FALSE(readHelpIndexEntries(dir.path(), entries));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].id, 100);
    EXPECT_EQ(entries[0].title, QStringLiteral("Main"));
    EXPECT_EQ(entries[0].flags, 1);
    EXPECT_EQ(entries[1].flags, helpFlagEditNotesScreen);
    // An id listed twice gives two entries here, where a lookup by id stops at the first.
    EXPECT_EQ(entries[2].title, QStringLiteral("Twice"));
    EXPECT_EQ(entries[3].id, 920);
    EXPECT_EQ(entries[3].file, QStringLiteral("f.htm"));

    struct Case {
        QByteArray badLine;
        int16_t code;
        const char *description;
    };
    // The bad line is the third, after two good entries. The raw bytes need their length, 14,
    // spelled out, since they hold a zero byte at which a plain string would end. In the last case
    // the message keeps the first 40 characters of the field and puts an ellipsis for the rest.
    const Case cases[] = {
        {"910#Bad flags#e.htm#x", helpErrTypeMismatch,
         "Type mismatch: 'x' is not a flags value on line 3 of hlpindex.txt"},
        {"Heading#x#y#1", helpErrTypeMismatch,
         "Type mismatch: 'Heading' is not a topic number on line 3 of hlpindex.txt"},
        {"99999#Bad id#g.htm#1", helpErrOverflow,
         "Overflow: the topic number 99999 is out of range on line 3 of hlpindex.txt"},
        {"910#Big flags#g.htm#40000", helpErrOverflow, "Overflow: the flags value 40000 is out of range"},
        // Raw bytes are not pasted into a message, nor a line without end.
        {QByteArray("\x89PNG\x1a\0\xff\x01#\xfe#x#1", 14), helpErrTypeMismatch,
         "Type mismatch: the topic number on line 3 of hlpindex.txt is not readable text"},
        {"910#t#e.htm#\x01\x02", helpErrTypeMismatch,
         "Type mismatch: the flags value on line 3 of hlpindex.txt is not readable text"},
        {"A heading that goes on and on about the topics below#x#y#1", helpErrTypeMismatch,
         "Type mismatch: 'A heading that goes on and on about the \u2026' is not a topic number on line 3"},
    };
    for (const Case &c : cases) {
        write(helpIndexFileName,
              "100#Main#a.htm#1\n700#Editor#b.htm#2\n" + c.badLine + "\n920#After#f.htm#1\n");
        const HelpFileError error = readHelpIndexEntries(dir.path(), entries);
        EXPECT_EQ(error.code, c.code) << c.badLine.toStdString();
        // The expected text is decoded as UTF-8 because the ellipsis in one row is not a Latin-1
        // character; QLatin1String would turn its bytes into three wrong characters.
        EXPECT_TRUE(error.description.startsWith(QString::fromUtf8(c.description)))
            << error.description.toStdString();
        // The vector is the same one throughout and held four entries before the loop. Exactly two
        // now means that the reader empties it first, keeps what came before the bad line and does
        // not go on to 920.
        ASSERT_EQ(entries.size(), 2u) << c.badLine.toStdString();
        EXPECT_EQ(entries[1].title, QStringLiteral("Editor"));
    }
}

TEST_F(HelpFilesTest, OnlyPlainFileNamesInsideTheHelpFolderAreRead)
{
    // Separators of both kinds and a drive prefix are refused whatever the platform, as are the
    // two dot names, an empty name and a control character.
    for (const char *bad : {"../secret.htm", "..", ".", "/etc/passwd", "sub/topic.htm", "sub\\topic.htm",
                            "C:topic.htm", "", "a\tb.htm"})
        EXPECT_FALSE(isPlainHelpFileName(QString::fromUtf8(bad))) << bad;
    // Dots at the front or in the middle and spaces are fine; a name is refused for being exactly
    // \".\" or \"..\", not for starting that way.
    for (const char *good : {"topic100.htm", "how to use help.html", "..topic.htm", "a.b.c"})
        EXPECT_TRUE(isPlainHelpFileName(QString::fromUtf8(good))) << good;

    // outside.htm really exists one level above the help folder. The refusal therefore has to come
    // from the name itself, and the code is helpErrFileAccess, not the one for a missing file.
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    write("outside.htm", "<p>outside</p>");
    QString text;
    const HelpFileError error =
        readHelpTopicText(dir.filePath(QStringLiteral("help")), QStringLiteral("../outside.htm"), text);
    EXPECT_EQ(error.code, helpErrFileAccess);
    EXPECT_TRUE(error.description.contains(QStringLiteral("not a plain file name")));
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(HelpFilesTest, ATopicFileIsReadAsUtf8OrReportedMissing)
{
    // C3 A9 is one character in UTF-8 but would be two if the file were read as Latin-1.
    write("t.htm", "<p>caf\xC3\xA9</p>\r\n");
    QString text;
    EXPECT_FALSE(readHelpTopicText(dir.path(), QStringLiteral("t.htm"), text));
    EXPECT_TRUE(text.contains(QStringLiteral("caf\u00E9")));
    const HelpFileError missing = readHelpTopicText(dir.path(), QStringLiteral("gone.htm"), text);
    EXPECT_EQ(missing.code, helpErrFileNotFound);
    EXPECT_TRUE(missing.description.contains(QStringLiteral("gone.htm")));
}

// Something that is there but is no plain file is said to be so, not
// missing, and is never opened: a reader of a named pipe would wait for
// ever for its writer.
TEST_F(HelpFilesTest, AFolderOrANamedPipeIsReportedAsNoPlainFileAndNotOpened)
{
    const QString folder = dir.filePath(QStringLiteral("folder.htm"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString pipe = dir.filePath(QStringLiteral("pipe.htm"));
    // The writer must exist before the reads and live until hadToRelease is asked at the end of
    // the test.
    const PipeWriterOfLastResort writer(pipe);
    ASSERT_TRUE(writer.made());
    QString text;
    HelpFileError error = readHelpTopicText(dir.path(), QStringLiteral("folder.htm"), text);
    EXPECT_EQ(error.code, helpErrFileAccess);
    // The whole message is compared, so the path has to be in the platform's own separators. A
    // folder gets the added words in brackets; a pipe, below, does not.
    EXPECT_EQ(error.description,
              QDir::toNativeSeparators(folder) + QStringLiteral(" is not a plain file (it is a folder)"));
    error = readHelpTopicText(dir.path(), QStringLiteral("pipe.htm"), text);
    EXPECT_EQ(error.code, helpErrFileAccess);
    EXPECT_EQ(error.description, QDir::toNativeSeparators(pipe) + QStringLiteral(" is not a plain file"));

    // The index and the links files the same way.
    const QString index = dir.filePath(QLatin1String(helpIndexFileName));
    // The index is made a pipe and the links file a folder, so both kinds are tried on these
    // readers too.
    const PipeWriterOfLastResort indexWriter(index);
    ASSERT_TRUE(indexWriter.made());
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QLatin1String(helpLinksFileName))));
    HelpTopicInfo info;
    error = getHelpInfo(dir.path(), 1, info);
    EXPECT_EQ(error.code, helpErrFileAccess);
    EXPECT_TRUE(error.description.endsWith(QStringLiteral("hlpindex.txt is not a plain file")))
        << error.description.toStdString();
    QList<int16_t> links;
    error = readHelpLinks(dir.path(), 1, links);
    EXPECT_TRUE(
        error.description.endsWith(QStringLiteral("hlplinks.txt is not a plain file (it is a folder)")))
        << error.description.toStdString();
    std::vector<HelpIndexEntry> entries;
    // The index has two readers, the lookup above and this list, and each has to refuse the pipe.
    EXPECT_EQ(readHelpIndexEntries(dir.path(), entries).code, helpErrFileAccess);

    EXPECT_FALSE(writer.hadToRelease());
    EXPECT_FALSE(indexWriter.hadToRelease());
}

// Every picture a shipped topic shows is a plain file name in the help
// folder, there with exactly that name.
TEST(ShippedHelpTest, EveryPictureATopicShowsIsThere)
{
    const QString folder = QStringLiteral(KANOLU_SOURCE_DIR "/resources/help");
    // The names are compared as the folder lists them, case included, so a wrong capital is caught
    // even on a file system that would open the file all the same.
    const QStringList present = QDir(folder).entryList(QDir::Files);
    const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    // Only a value in double quotes matches. A picture tag written in another way fails the
    // assertion below and is not silently passed over.
    const QRegularExpression src(QStringLiteral("\\bsrc\\s*=\\s*\"([^\"]*)\""),
                                 QRegularExpression::CaseInsensitiveOption);
    int pictures = 0;
    for (const QString &topic : QDir(folder).entryList({QStringLiteral("*.htm")}, QDir::Files)) {
        QString text;
        ASSERT_FALSE(readHelpTopicText(folder, topic, text)) << topic.toStdString();
        for (auto tags = img.globalMatch(text); tags.hasNext();) {
            const QString tag = tags.next().captured(0);
            const QRegularExpressionMatch name = src.match(tag);
            ASSERT_TRUE(name.hasMatch()) << topic.toStdString() << ": " << tag.toStdString();
            const QString file = name.captured(1);
            EXPECT_TRUE(isPlainHelpFileName(file)) << topic.toStdString() << ": " << file.toStdString();
            EXPECT_TRUE(present.contains(file))
                << topic.toStdString() << " shows missing " << file.toStdString();
            ++pictures;
        }
    }
    // With a wrong folder or a pattern that matches nothing, the loops would not run and the test
    // would pass without checking anything.
    EXPECT_GT(pictures, 0);
}

// What ships beside the program: every index line names a plain file that is
// there with exactly that name, every window's topic is listed, and every
// link leads to a topic that exists.
TEST(ShippedHelpTest, EveryIndexLineLinkAndContextTopicIsWhole)
{
    const QString folder = QStringLiteral(KANOLU_SOURCE_DIR "/resources/help");
    const QStringList present = QDir(folder).entryList(QDir::Files);
    std::vector<HelpIndexEntry> entries;
    const HelpFileError indexError = readHelpIndexEntries(folder, entries);
    // After an error the list is cut short at the bad line, and the checks below would then report
    // topics as missing that are merely unread.
    ASSERT_FALSE(indexError) << indexError.description.toStdString();

    QFile index(QDir(folder).filePath(QLatin1String(helpIndexFileName)));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    // The reader drops lines without four fields and gives no error, so the raw lines are counted
    // for comparison. Splitting at the line feed can leave a carriage return or an empty last
    // piece, which is why blank lines are judged after trimming.
    const QList<QByteArray> lines = index.readAll().split('\n');
    size_t listed = 0;
    for (const QByteArray &line : lines)
        if (!line.trimmed().isEmpty()) {
            EXPECT_EQ(line.count('#'), 3) << line.toStdString();
            ++listed;
        }
    ASSERT_EQ(entries.size(), listed);

    // The set finds repeated ids while it fills, and afterwards serves as the list of known topics
    // for the windows and links below.
    QSet<int16_t> ids;
    for (const HelpIndexEntry &e : entries) {
        EXPECT_FALSE(ids.contains(e.id)) << "topic listed twice: " << e.id;
        ids.insert(e.id);
        EXPECT_FALSE(e.title.isEmpty()) << e.id;
        EXPECT_TRUE(isPlainHelpFileName(e.file)) << e.file.toStdString();
        EXPECT_TRUE(present.contains(e.file)) << "no file with exactly this name: " << e.file.toStdString();
        EXPECT_GE(e.flags, 0);
        EXPECT_LE(e.flags, 3);
        QString text;
        EXPECT_FALSE(readHelpTopicText(folder, e.file, text)) << e.file.toStdString();
        // The topic's heading has to equal its index title once escaped for HTML: a title with
        // \"&\" must stand in the file as \"&amp;\".
        EXPECT_TRUE(text.contains(QStringLiteral("<h2>") + e.title.toHtmlEscaped() + QStringLiteral("</h2>")))
            << e.file.toStdString();
    }

    // The topics the program's windows ask for.
    for (int16_t id : {100, 322, 323, 410, 420, 441, 442, 500, 510, 511, 512, 513, 541, 610, 620,
                       621, 622, 641, 642, 651, 652, 653, 661, 671, 700, 709, 715, 761, 762, 792})
        EXPECT_TRUE(ids.contains(id)) << "no topic " << id;

    for (const int16_t id : ids) {
        QList<int16_t> links;
        const HelpFileError error = readHelpLinks(folder, id, links);
        ASSERT_FALSE(error) << error.description.toStdString();
        // A topic without a links line reads as an empty list and no error, so a forgotten line
        // shows up here.
        EXPECT_FALSE(links.isEmpty()) << "topic " << id << " leads nowhere";
        for (const int16_t link : links) {
            EXPECT_TRUE(ids.contains(link)) << id << " links to missing " << link;
            EXPECT_NE(link, id);
        }
    }
    // Every links line is for a topic that exists.
    QFile linksFile(QDir(folder).filePath(QLatin1String(helpLinksFileName)));
    ASSERT_TRUE(linksFile.open(QIODevice::ReadOnly));
    // Reading links by topic cannot reveal a line for a topic that is not in the index, so the raw
    // file is gone through from the other side.
    for (const QByteArray &line : linksFile.readAll().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            // Text that is not a number becomes 0 here and so fails unless a topic 0 is listed.
            EXPECT_TRUE(ids.contains(static_cast<int16_t>(line.split('#').first().trimmed().toInt())))
                << line.toStdString();
        }
    }
}
