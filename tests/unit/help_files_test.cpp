// The help folder's index and links files: looking a topic up, its links,
// the index lists, and what damaged files and unsafe file names give.
#include "core/help_files.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

class HelpFilesTest : public ::testing::Test
{
protected:
    void write(const char *name, const QByteArray &text)
    {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    HelpTopicInfo lookup(int16_t id, int16_t expectedCode = helpReadOK)
    {
        HelpTopicInfo info;
        const HelpFileError error = getHelpInfo(dir.path(), id, info);
        EXPECT_EQ(error.code, expectedCode) << error.description.toStdString();
        return info;
    }
    QList<int16_t> links(int16_t id, int16_t expectedCode = helpReadOK)
    {
        QList<int16_t> result{-99};
        const HelpFileError error = readHelpLinks(dir.path(), id, result);
        EXPECT_EQ(error.code, expectedCode) << error.description.toStdString();
        return result;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(HelpFilesTest, LookupTakesTheFirstLineWithTheIdTrimmedAndSkipsBlankLines)
{
    write(helpIndexFileName, "\xEF\xBB\xBF"
                             "\r\n"
                             "   \r\n"
                             " 0100 #  Using Help \t#  help100.htm # 1 \r\n"
                             "200#Two fields\n"
                             "300#Extra#t300.htm#1#more#fields\n"
                             "100#Second of the same id#other.htm#1\n");
    const HelpTopicInfo first = lookup(100);
    EXPECT_EQ(first.title, QStringLiteral("Using Help"));
    EXPECT_EQ(first.file, QStringLiteral("help100.htm"));

    const HelpTopicInfo twoFields = lookup(200);
    EXPECT_EQ(twoFields.title, QStringLiteral("Two fields"));
    EXPECT_TRUE(twoFields.file.isEmpty());

    EXPECT_EQ(lookup(300).file, QStringLiteral("t300.htm"));

    const HelpTopicInfo absent = lookup(999);
    EXPECT_TRUE(absent.title.isEmpty());
    EXPECT_TRUE(absent.file.isEmpty());
}

TEST_F(HelpFilesTest, ALineWithABadIdIsPassedOverAndNamedAndEveryOtherTopicIsFound)
{
    write(helpIndexFileName, "100#First#a.htm#1\n"
                             "Heading line#x#y#1\n"
                             "99999#Too big#b.htm#1\n"
                             "200#Later#c.htm#1\n");
    // A topic before the bad lines is found without reading them.
    QStringList skipped;
    HelpTopicInfo info;
    EXPECT_FALSE(getHelpInfo(dir.path(), 100, info, &skipped));
    EXPECT_EQ(info.title, QStringLiteral("First"));
    EXPECT_TRUE(skipped.isEmpty());

    EXPECT_FALSE(getHelpInfo(dir.path(), 200, info, &skipped));
    EXPECT_EQ(info.title, QStringLiteral("Later"));
    EXPECT_EQ(info.file, QStringLiteral("c.htm"));
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(skipped[0].startsWith(QStringLiteral("Type mismatch")));
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("line 2 of hlpindex.txt"))) << skipped[0].toStdString();
    EXPECT_TRUE(skipped[1].startsWith(QStringLiteral("Overflow")));
    EXPECT_TRUE(skipped[1].contains(QStringLiteral("line 3 of hlpindex.txt"))) << skipped[1].toStdString();

    // A topic no line has is still not found, and not an error.
    EXPECT_TRUE(lookup(300).title.isEmpty());
}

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
    write(helpLinksFileName, "\n"
                             "100# 110, 120 ,130\r\n"
                             "200#\n"
                             "300\n"
                             "100#999\n"
                             "400#1,x\n");
    EXPECT_EQ(links(100), (QList<int16_t>{110, 120, 130}));
    EXPECT_TRUE(links(200).isEmpty());
    EXPECT_TRUE(links(300).isEmpty());
    EXPECT_TRUE(links(500).isEmpty());
    // A damaged entry of the topic's own line is passed over and named.
    QList<int16_t> list;
    QStringList skipped;
    EXPECT_FALSE(readHelpLinks(dir.path(), 400, list, &skipped));
    EXPECT_EQ(list, (QList<int16_t>{1}));
    ASSERT_EQ(skipped.size(), 1);
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("'x'"))) << skipped[0].toStdString();
}

TEST_F(HelpFilesTest, ADamagedLinksLineIsPassedOverAndTheTopicsAfterItKeepTheirLinks)
{
    write(helpLinksFileName, "100#110\n"
                             "A heading line\n"
                             "40000#1\n"
                             "200#210, 220\n");
    QList<int16_t> list;
    QStringList skipped;
    EXPECT_FALSE(readHelpLinks(dir.path(), 100, list, &skipped));
    EXPECT_EQ(list, (QList<int16_t>{110}));
    EXPECT_TRUE(skipped.isEmpty());

    EXPECT_FALSE(readHelpLinks(dir.path(), 200, list, &skipped));
    EXPECT_EQ(list, (QList<int16_t>{210, 220}));
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(skipped[0].startsWith(QStringLiteral("Type mismatch")));
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("line 2 of hlplinks.txt")));
    EXPECT_TRUE(skipped[1].startsWith(QStringLiteral("Overflow")));
    EXPECT_TRUE(skipped[1].contains(QStringLiteral("line 3 of hlplinks.txt")));
}

TEST_F(HelpFilesTest, TheIndexListsOnlyLinesOfFourFieldsAndPassesOverLinesThatDoNotRead)
{
    write(helpIndexFileName, "100# Main #a.htm# 1\n"
                             "\n"
                             "700#Editor#b.htm#2\n"
                             "100#Twice#a.htm#3\n"
                             "800#Five#c.htm#1#x\n"
                             "900#Three#d.htm\n"
                             "910#Bad flags#e.htm#x\n"
                             "99999#Bad id#g.htm#1\n"
                             "920#After#f.htm#1\n");
    std::vector<HelpIndexEntry> entries;
    QStringList skipped;
    EXPECT_FALSE(readHelpIndexEntries(dir.path(), entries, &skipped));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].id, 100);
    EXPECT_EQ(entries[0].title, QStringLiteral("Main"));
    EXPECT_EQ(entries[0].flags, 1);
    EXPECT_EQ(entries[1].flags, helpFlagEditNotesScreen);
    EXPECT_EQ(entries[2].title, QStringLiteral("Twice"));
    EXPECT_EQ(entries[3].id, 920);
    EXPECT_EQ(entries[3].file, QStringLiteral("f.htm"));
    ASSERT_EQ(skipped.size(), 2);
    EXPECT_TRUE(skipped[0].contains(QStringLiteral("line 7 of hlpindex.txt"))) << skipped[0].toStdString();
    EXPECT_TRUE(skipped[1].startsWith(QStringLiteral("Overflow")));
    EXPECT_TRUE(skipped[1].contains(QStringLiteral("line 8 of hlpindex.txt"))) << skipped[1].toStdString();
}

TEST_F(HelpFilesTest, OnlyPlainFileNamesInsideTheHelpFolderAreRead)
{
    for (const char *bad : {"../secret.htm", "..", ".", "/etc/passwd", "sub/topic.htm", "sub\\topic.htm",
                            "C:topic.htm", "", "a\tb.htm"})
        EXPECT_FALSE(isPlainHelpFileName(QString::fromUtf8(bad))) << bad;
    for (const char *good : {"topic100.htm", "how to use help.html", "..topic.htm", "a.b.c"})
        EXPECT_TRUE(isPlainHelpFileName(QString::fromUtf8(good))) << good;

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
    write("t.htm", "<p>caf\xC3\xA9</p>\r\n");
    QString text;
    EXPECT_FALSE(readHelpTopicText(dir.path(), QStringLiteral("t.htm"), text));
    EXPECT_TRUE(text.contains(QStringLiteral("caf\u00E9")));
    const HelpFileError missing = readHelpTopicText(dir.path(), QStringLiteral("gone.htm"), text);
    EXPECT_EQ(missing.code, helpErrFileNotFound);
    EXPECT_TRUE(missing.description.contains(QStringLiteral("gone.htm")));
}

// Every picture a shipped topic shows is a plain file name in the help
// folder, there with exactly that name.
TEST(ShippedHelpTest, EveryPictureATopicShowsIsThere)
{
    const QString folder = QStringLiteral(KANOLU_SOURCE_DIR "/resources/help");
    const QStringList present = QDir(folder).entryList(QDir::Files);
    const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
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
    ASSERT_FALSE(indexError) << indexError.description.toStdString();

    QFile index(QDir(folder).filePath(QLatin1String(helpIndexFileName)));
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = index.readAll().split('\n');
    size_t listed = 0;
    for (const QByteArray &line : lines)
        if (!line.trimmed().isEmpty()) {
            EXPECT_EQ(line.count('#'), 3) << line.toStdString();
            ++listed;
        }
    ASSERT_EQ(entries.size(), listed);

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
        EXPECT_FALSE(links.isEmpty()) << "topic " << id << " leads nowhere";
        for (const int16_t link : links) {
            EXPECT_TRUE(ids.contains(link)) << id << " links to missing " << link;
            EXPECT_NE(link, id);
        }
    }
    // Every links line is for a topic that exists.
    QFile linksFile(QDir(folder).filePath(QLatin1String(helpLinksFileName)));
    ASSERT_TRUE(linksFile.open(QIODevice::ReadOnly));
    for (const QByteArray &line : linksFile.readAll().split('\n')) {
        if (!line.trimmed().isEmpty()) {
            EXPECT_TRUE(ids.contains(static_cast<int16_t>(line.split('#').first().trimmed().toInt())))
                << line.toStdString();
        }
    }
}
