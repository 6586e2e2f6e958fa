// The help screen as a user works it from the keys: a topic with its
// numbered links and their pages, the recent topics with Go, Back and Next,
// the index, printing to a PDF file, the instructions, and what damaged
// help files give.
#include "box_test_support.h"
#include "core/help_files.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_help.h"
#include "help/frm_help_index.h"
#include "support/pipe_writer.h"
#include "ui/common_module.h"
#include "ui/frm_my_msg_box.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// The titles shown in link slots 1..8, empty for an empty slot.
QStringList slotTitles(const frmHelp &help)
{
    QStringList titles;
    // Slots are numbered from 1, like the keys that follow them. isHidden asks about the button
    // itself, so the answer does not depend on whether the window is showing.
    for (int i = 1; i <= 8; ++i)
        titles << (help.cmdLink[i]->isHidden() ? QString() : help.lblLink[i]->text());
    // Only empty slots at the end are dropped. A gap between two links stays as an empty string,
    // so a comparison with a plain list of titles fails on it.
    while (!titles.isEmpty() && titles.last().isEmpty())
        titles.removeLast();
    return titles;
}

// The recent topics in the order of the list, repeats included.
QStringList recentTitles(const frmHelp &help)
{
    QStringList titles;
    for (int i = 0; i < help.cboHelpTopics->count(); ++i)
        titles << help.cboHelpTopics->itemText(i);
    return titles;
}

// Turns ids into the titles that writeHelp gives them, so {2, 3} becomes T2 and T3.
QStringList titles(std::initializer_list<int> ids)
{
    QStringList list;
    for (int id : ids)
        list << QStringLiteral("T%1").arg(id);
    return list;
}

} // namespace

class HelpScreenTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmHelp> help;
    // Counts the calls to the factory set by usePdfPrinter, which shows whether a key really asked
    // for a printer. init sets it back to 0 for each test.
    int printerRequests = 0;

    // Replaces one file in the help folder, which initTestCase must have made. A failed QVERIFY
    // returns from this helper only.
    void write(const QString &name, const QByteArray &text)
    {
        QFile f(dir.filePath(QStringLiteral("help/") + name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Topics 1..40 (T1 ...), each in its own file, with the links given.
    void writeHelp(const QByteArray &links)
    {
        QByteArray index;
        // The flags are id % 4, so the ids spread over the index dialog's parts: T1 main, T2
        // editor, T3 both, T4 neither. These lines end in CR LF and the extra ones below in a bare
        // LF, so both endings are read.
        for (int id = 1; id <= 40; ++id) {
            index += QByteArray::number(id) + "#T" + QByteArray::number(id) + "#t" + QByteArray::number(id) +
                     ".htm#" + QByteArray::number(id % 4) + "\r\n";
            write(QStringLiteral("t%1.htm").arg(id),
                  "<h2>Topic " + QByteArray::number(id) + "</h2><p>Text</p>");
        }
        // 50 names a file that is not there, 51 has no file field, 52 a file
        // outside the folder, 53 no title: links to 51 and 53 cannot be offered.
        index += "50#Missing#gone.htm#1\n51#No file\n52#Outside#../t1.htm#1\n53#\n";
        write(QStringLiteral("hlpindex.txt"), index);
        // A line such as 1#2,3 gives topic 1 links to topics 2 and 3, in that order.
        write(QStringLiteral("hlplinks.txt"), links);
    }

    frmHelp &open(int16_t topic)
    {
        helpTopic = topic;
        // helpTopic is set first because the screen takes its topic from there. Assigning here
        // destroys the window of an earlier call, and references to that window end with it.
        help = std::make_unique<frmHelp>();
        if (!showActive(help.get()))
            qWarning("help screen not active");
        return *help;
    }

    void usePdfPrinter(const QString &path)
    {
        // The factory belongs to the class and not to one window, so it outlasts the form. It
        // holds this, which is why cleanup has to take it away. The path is copied, as the
        // caller's string may be a temporary.
        frmHelp::setPrinterFactory([this, path] {
            ++printerRequests;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            return printer;
        });
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The topics lie one level below the temporary folder, so that ../t1.htm names a place
        // outside the help folder but still within the test's own.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help")));
        helpFolder = dir.filePath(QStringLiteral("help"));
        userFolder = dir.path();
    }

    void init()
    {
        // The list is shared by all help windows, so without this the topics of one test would
        // turn up in the next.
        frmHelp::recentTopics().clear();
        printerRequests = 0;
        usePdfPrinter(dir.filePath(QStringLiteral("topic.pdf")));
        currentScreen = screenMain;
        showRecordingButtons = true;
    }

    void cleanup()
    {
        // The window goes first, while the factory it may ask for a printer is still in place.
        help.reset();
        frmHelp::setPrinterFactory({});
    }

    void aTopicShowsItsTextIdAndLinksAndANumberKeyFollowsALink()
    {
        // Of the five links, 53 has no title, 51 no file field and 999 no index line. That leaves
        // 2 and 3, which must take slots 1 and 2.
        writeHelp("1#2,3,53,51,999\n2#1\n");
        frmHelp &h = open(1);
        QCOMPARE(h.windowTitle(), QStringLiteral("Kanolu Music: Help"));
        QCOMPARE(h.lblTopicNum->text(), QStringLiteral("1:"));
        QVERIFY(h.rtbHelp->toPlainText().contains(QStringLiteral("Topic 1")));
        // Links that cannot be shown are left out, without gaps.
        QCOMPARE(slotTitles(h), titles({2, 3}));
        QVERIFY(h.cmdPrint->isVisible());
        QCOMPARE(recentTitles(h), titles({1}));
        QVERIFY(h.rtbHelp->hasFocus());

        // The keypad's digits do nothing; the main keyboard's follow the link.
        pressKey(&h, Qt::Key_2, Qt::KeypadModifier);
        QCOMPARE(helpTopic, int16_t(1));
        // The digit is the number of the slot and not of the topic: slot 2 holds T3, so topic 3 is
        // shown.
        pressKey(&h, Qt::Key_2);
        QCOMPARE(helpTopic, int16_t(3));
        QCOMPARE(h.lblTopicNum->text(), QStringLiteral("3:"));
        // Topic 3 has no line in hlplinks.txt, which means no links and is not an error.
        QVERIFY(slotTitles(h).isEmpty());
        QCOMPARE(recentTitles(h), titles({1, 3}));
        // An empty slot's key does nothing.
        pressKey(&h, Qt::Key_5);
        QCOMPARE(helpTopic, int16_t(3));
    }

    // Long titles wrap, or take a smaller font, and are never cut off, nor
    // run into the next column's numbers.
    void longLinkTitlesAreShownWhole()
    {
        writeHelp("1#54,55,56,2\n");
        QFile index(dir.filePath(QStringLiteral("help/hlpindex.txt")));
        // Append keeps the topics written by writeHelp, since link 2 and topic 1 itself are still
        // needed.
        QVERIFY(index.open(QIODevice::Append));
        index.write("54#Showing the Recording/Playback buttons#t2.htm#1\n"
                    "55#Letters and note names on the keys of the screen keyboard#t3.htm#1\n"
                    "56#Recording and playing back (F3)#t4.htm#1\n");
        // Closing writes out the buffered lines before the screen reads the file.
        index.close();
        frmHelp &h = open(1);
        QCOMPARE(slotTitles(h).size(), 4);
        // Slots 1 to 4 make up the first column, and the button of slot 5 marks where the next one
        // starts.
        for (int i = 1; i <= 4; ++i) {
            const QLabel *title = h.lblLink[i];
            // Measured with the label's own font, so a title that was given a smaller one is
            // judged at that size. The check for 6 points below keeps shrinking from being carried
            // too far.
            QVERIFY2(textFits(title->text(), title->font(), title->size()), qPrintable(title->text()));
            QVERIFY(title->font().pointSizeF() >= 6);
            QVERIFY(title->geometry().right() < h.cmdLink[5]->x());
        }
        const QGroupBox *frame = h.fraLinkHelpBtns;
        QVERIFY(QFontMetrics(frame->font()).horizontalAdvance(frame->title()) < frame->width());
        // A short title keeps the help's own font.
        QCOMPARE(h.lblLink[4]->text(), QStringLiteral("T2"));
        // The font is reduced label by label, so the long titles above must leave this one alone.
        QCOMPARE(h.lblLink[4]->font().pointSizeF(), h.lblTopicNum->font().pointSizeF());
    }

    // Up to eight links that can be shown fit on one page. With more, a page takes seven and gives
    // its last slot to More Topics, which after the last page leads round to the first. Each row
    // lists the pages in the order they are met, so the paged rows end with their first page
    // again.
    void linksArePagedSevenAtATime_data()
    {
        QTest::addColumn<QByteArray>("links");
        QTest::addColumn<QList<QStringList>>("pages");
        const QString more = QStringLiteral("More Topics ...");
        QTest::newRow("eight fit") << QByteArray("1#2,3,4,5,6,7,8,9\n")
                                   << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8, 9})};
        QTest::newRow("nine") << QByteArray("1#2,3,4,5,6,7,8,9,10\n")
                              << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8}) << more,
                                                    titles({9, 10}) << more,
                                                    titles({2, 3, 4, 5, 6, 7, 8}) << more};
        // Leaving out 53, 51 and 999 makes seven links of ten. The invalid ones must not count
        // towards the limit of eight, or More Topics would appear here.
        QTest::newRow("ten with three invalid")
            << QByteArray("1#2,53,3,4,51,5,6,999,7,8\n") << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8})};
        // Fifteen links split into 7, 7 and 1.
        QTest::newRow("fifteen") << QByteArray("1#2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n")
                                 << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8}) << more,
                                                       titles({9, 10, 11, 12, 13, 14, 15}) << more,
                                                       titles({16}) << more,
                                                       titles({2, 3, 4, 5, 6, 7, 8}) << more};
        // Fourteen is exactly two pages of seven, and the second must lead straight back to the
        // first, without an empty third page.
        QTest::newRow("fourteen") << QByteArray("1#2,3,4,5,6,7,8,9,10,11,12,13,14,15\n")
                                  << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8}) << more,
                                                        titles({9, 10, 11, 12, 13, 14, 15}) << more,
                                                        titles({2, 3, 4, 5, 6, 7, 8}) << more};
        // The links are nine good ones and then two that cannot be shown. The second page still
        // has room when the list ends, so the bad ones add no page of their own.
        QTest::newRow("only invalid after the seventh")
            << QByteArray("1#2,3,4,5,6,7,8,9,10,53,51\n")
            << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8}) << more, titles({9, 10}) << more,
                                  titles({2, 3, 4, 5, 6, 7, 8}) << more};
        // Sixteen good links split into 7, 7 and 2, and the invalid one after them changes
        // nothing.
        QTest::newRow("nine then only invalid")
            << QByteArray("1#2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,53\n")
            << QList<QStringList>{titles({2, 3, 4, 5, 6, 7, 8}) << more,
                                  titles({9, 10, 11, 12, 13, 14, 15}) << more, titles({16, 17}) << more,
                                  titles({2, 3, 4, 5, 6, 7, 8}) << more};
    }

    void linksArePagedSevenAtATime()
    {
        QFETCH(QByteArray, links);
        QFETCH(QList<QStringList>, pages);
        writeHelp(links);
        frmHelp &h = open(1);
        for (const QStringList &page : pages) {
            QCOMPARE(slotTitles(h), page);
            // More Topics stands last on its page, so its key is the number of entries: 8 on a
            // full page, 3 after T9 and T10. Qt's digit key codes follow one another, which makes
            // the sum a valid key.
            const auto more = static_cast<Qt::Key>(Qt::Key_0 + page.size());
            if (page.size() < 9 && page.last().startsWith(QStringLiteral("More")))
                pressKey(&h, more);
        }
        // Turning pages must never count as choosing a topic.
        QCOMPARE(helpTopic, int16_t(1));
    }

    void aPageAfterOnlyInvalidLinksHoldsOnlyMoreTopics()
    {
        // Fourteen valid links, then two that cannot be shown: the third
        // page has nothing but "More Topics ...", which leads back to the first.
        writeHelp("1#2,3,4,5,6,7,8,9,10,11,12,13,14,15,53,51\n");
        frmHelp &h = open(1);
        pressKey(&h, Qt::Key_8);
        QCOMPARE(slotTitles(h), titles({9, 10, 11, 12, 13, 14, 15}) << QStringLiteral("More Topics ..."));
        pressKey(&h, Qt::Key_8);
        QCOMPARE(slotTitles(h), QStringList{QStringLiteral("More Topics ...")});
        // Alone on its page, More Topics moves up to slot 1, so the key is 1 here and no longer 8.
        pressKey(&h, Qt::Key_1);
        QCOMPARE(slotTitles(h), titles({2, 3, 4, 5, 6, 7, 8}) << QStringLiteral("More Topics ..."));
        QCOMPARE(helpTopic, int16_t(1));
    }

    void recentTopicsGoBackAndNext()
    {
        // A chain of single links, so key 1 leads from each topic to the next.
        writeHelp("1#2\n2#3\n3#4\n");
        frmHelp &h = open(1);
        pressKey(&h, Qt::Key_1); // 2
        pressKey(&h, Qt::Key_1); // 3
        QCOMPARE(recentTitles(h), titles({1, 2, 3}));
        QVERIFY(!h.cmdNext->isEnabled());

        pressKey(&h, Qt::Key_B);
        QCOMPARE(helpTopic, int16_t(2));
        // Back moves the selection and leaves the list as it was: of T1, T2, T3 the entry at index
        // 1 is now current.
        QCOMPARE(h.cboHelpTopics->currentIndex(), 1);
        pressKey(&h, Qt::Key_B);
        QCOMPARE(helpTopic, int16_t(1));
        QVERIFY(!h.cmdBack->isEnabled());
        // The key must respect the disabled button too, and not step to an index below 0.
        pressKey(&h, Qt::Key_B); // nothing before the first
        QCOMPARE(helpTopic, int16_t(1));
        pressKey(&h, Qt::Key_N);
        QCOMPARE(helpTopic, int16_t(2));
        QCOMPARE(recentTitles(h), titles({1, 2, 3}));

        // R, an arrow key, then G: shown once more at the end.
        pressKey(&h, Qt::Key_R);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(h.cboHelpTopics));
        // The selection stood on T2 at index 1, so one step down selects T3 at index 2.
        pressKey(&h, Qt::Key_Down);
        QCOMPARE(helpTopic, int16_t(2)); // selecting does not show it
        pressKey(&h, Qt::Key_G);
        QCOMPARE(helpTopic, int16_t(3));
        QCOMPARE(recentTitles(h), titles({1, 2, 3, 3}));
        // Go on the topic shown appends it again; Back then shows the same topic.
        pressKey(&h, Qt::Key_G);
        QCOMPARE(recentTitles(h), titles({1, 2, 3, 3, 3}));
        pressKey(&h, Qt::Key_B);
        QCOMPARE(helpTopic, int16_t(3));
        // Go left five entries with the last, index 4, current. Back steps to index 3, which is T3
        // as well, so the topic does not change although the position does.
        QCOMPARE(h.cboHelpTopics->currentIndex(), 3);
    }

    void theRecentTopicsOutliveTheWindowHoweverItCloses_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Close") << 0;
        QTest::newRow("C") << 1;
        QTest::newRow("Esc") << 2;
        QTest::newRow("close box") << 3;
        QTest::newRow("Enter") << 4;
    }

    // Follows a link first, so that there are two recent topics to lose, then closes by the way
    // the row names.
    void theRecentTopicsOutliveTheWindowHoweverItCloses()
    {
        QFETCH(int, how);
        writeHelp("1#2\n");
        frmHelp &h = open(1);
        pressKey(&h, Qt::Key_1);
        switch (how) {
        case 0:
            h.cmdClose->click();
            break;
        case 1:
            pressKey(&h, Qt::Key_C);
            break;
        case 2:
            pressKey(&h, Qt::Key_Escape);
            break;
        case 3:
            h.close();
            break;
        case 4:
            pressKey(&h, Qt::Key_Return);
            break;
        }
        QVERIFY(!h.isVisible());
        // Closing the help screen leaves the number of the topic last shown, without the change of
        // sign that the index dialog uses.
        QCOMPARE(helpTopic, int16_t(2));
        QCOMPARE(frmHelp::recentTopics().size(), 2);

        // Help again: the same list, the new topic at its end.
        helpTopic = 1;
        // Replaces the window behind h. T1 is added at the end although the list already starts
        // with it, because opening help does not look for repeats.
        frmHelp &again = open(1);
        QCOMPARE(recentTitles(again), titles({1, 2, 1}));
    }

    void aTopicThatCannotBeShownIsReportedAndTheScreenStaysUsable()
    {
        writeHelp("1#2\n2#1\n");
        // Filled by hand so that there is something to step to when the first topic fails.
        frmHelp::recentTopics() = {{QStringLiteral("T1"), 1}, {QStringLiteral("T2"), 2}};
        MessageBoxAnswerer boxes;
        // No index line for the topic.
        frmHelp &h = open(999);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages.last(),
                 QStringLiteral("Unable to show help file: invalid index record for topic 999"));
        QVERIFY(h.rtbHelp->toPlainText().isEmpty());
        QVERIFY(!h.cmdPrint->isVisible());
        // The earlier topics, none selected: Back and Go do nothing, Next shows the first.
        QVERIFY(h.fraTopicsShown->isVisible());
        // With nothing selected the index is -1, so Back and Go have no entry to act on, while
        // Next goes to index 0, which is T1.
        QCOMPARE(h.cboHelpTopics->currentIndex(), -1);
        pressKey(&h, Qt::Key_B);
        pressKey(&h, Qt::Key_G);
        QCOMPARE(helpTopic, int16_t(999));
        pressKey(&h, Qt::Key_N);
        QCOMPARE(helpTopic, int16_t(1));
        QVERIFY(h.rtbHelp->toPlainText().contains(QStringLiteral("Topic 1")));

        // A missing topic file, and one outside the help folder.
        for (int16_t id : {int16_t(50), int16_t(52)}) {
            helpTopic = id;
            // Loads the topic again in the same window, so this also checks that a failure clears
            // what the topic before it had shown.
            h.initHelpInfo(true);
            // The answerer keeps its messages for the whole test: one from topic 999, a second for
            // 50 and a third for 52.
            QTRY_COMPARE(boxes.messages.size(), id == 50 ? 2 : 3);
            QVERIFY2(boxes.messages.last().startsWith(
                         QStringLiteral("Unable to show help file for topic %1: ").arg(id)),
                     qPrintable(boxes.messages.last()));
            QVERIFY(h.lblTopicNum->text().isEmpty());
            QVERIFY(h.rtbHelp->toPlainText().isEmpty());
        }
        // The last message is the one for 52. It is the name ../t1.htm that is refused, not a file
        // reported as missing.
        QVERIFY(boxes.messages.last().contains(QStringLiteral("not a plain file name")));
        // None of the three failed topics was added to the list.
        QCOMPARE(recentTitles(h), QStringList({"T1", "T2"}));
    }

    // A links or index line that does not read, met before the topic's
    // own, fails the topic: nothing shown, the number cleared, nothing
    // added to the recent topics. A link whose lookup fails is left out.
    void damagedIndexOrLinksFilesFailTheTopic()
    {
        writeHelp("1#2\n");
        frmHelp::recentTopics() = {{QStringLiteral("T2"), 2}};
        MessageBoxAnswerer boxes;
        struct Case {
            const char *file;
            QByteArray text;
            QString told;
        };
        const Case cases[] = {
            {"hlplinks.txt", "A heading line\n1#2\n",
             "Type mismatch: 'A heading line' is not a topic number on line 1 of hlplinks.txt"},
            {"hlplinks.txt", "1#2,x\n", "Type mismatch: 'x' is not a topic number on line 1 of hlplinks.txt"},
            {"hlpindex.txt", "99999#Too big#t1.htm#1\n1#T1#t1.htm#1\n2#T2#t2.htm#1\n",
             "Overflow: the topic number 99999 is out of range on line 1 of hlpindex.txt"},
        };
        for (const Case &c : cases) {
            // Both files are written afresh each time, so that just the one named by the case is
            // damaged.
            writeHelp("1#2\n");
            write(QLatin1String(c.file), c.text);
            // One answerer serves all the cases, so each looks for one message more than it
            // started with.
            const qsizetype before = boxes.messages.size();
            frmHelp &h = open(1);
            QTRY_COMPARE(boxes.messages.size(), before + 1);
            QCOMPARE(boxes.messages.last(),
                     QStringLiteral("Unable to show help file for topic 1: ") + c.told);
            QVERIFY(h.lblTopicNum->text().isEmpty());
            QVERIFY(h.rtbHelp->toPlainText().isEmpty());
            QCOMPARE(slotTitles(h), QStringList());
            QVERIFY(!h.cmdPrint->isVisible());
            // Only the T2 put in beforehand is left, so the failed topic 1 was not recorded.
            QCOMPARE(recentTitles(h), titles({2}));
        }

        // A bad index line after topic 1 but before topic 2: topic 1 shows,
        // and its link to 2 cannot be offered.
        writeHelp("1#2,3\n");
        // The search for a topic ends at its own line, so a bad line matters only to topics after
        // it. Here 1 and 3 are found before the bad line, and 2 stands behind it.
        write(QStringLiteral("hlpindex.txt"),
              "1#T1#t1.htm#1\n3#T3#t3.htm#1\nNot a number#x#y#1\n2#T2#t2.htm#1\n");
        const qsizetype before = boxes.messages.size();
        frmHelp &h = open(1);
        QCOMPARE(h.lblTopicNum->text(), QStringLiteral("1:"));
        QVERIFY(h.rtbHelp->toPlainText().contains(QStringLiteral("Topic 1")));
        QCOMPARE(slotTitles(h), titles({3}));
        // A link that cannot be looked up is dropped without a box; only the topic itself failing
        // is reported.
        QCOMPARE(boxes.messages.size(), before);

        QFile::remove(dir.filePath(QStringLiteral("help/hlpindex.txt")));
        open(1);
        QTRY_COMPARE(boxes.messages.size(), before + 1);
        QVERIFY(boxes.messages.last().contains(QStringLiteral("File not found")));
        QVERIFY(boxes.messages.last().contains(QStringLiteral("hlpindex.txt")));
    }

    // A topic "file" that is a folder or a named pipe is said to be no
    // plain file, not missing, and the pipe is never opened (the screen
    // would wait on it for ever); an index of raw bytes, a picture put in
    // its place, is reported in readable words.
    void aTopicFileThatIsNoPlainFileOrAnIndexOfRawBytesIsSaidSo()
    {
        writeHelp("1#2\n");
        const QString folder = dir.filePath(QStringLiteral("help/t3.htm"));
        const QString pipe = dir.filePath(QStringLiteral("help/t4.htm"));
        // Runs even when a check returns early. A folder or pipe left under these names would get
        // in the way of the next writeHelp, which opens t3.htm and t4.htm for writing.
        const auto restore = qScopeGuard([&] {
            QDir(folder).removeRecursively();
            QFile::remove(pipe);
            writeHelp("1#2\n");
        });
        // The ordinary topic files have to go before a folder and a pipe can take their names.
        QFile::remove(folder);
        QFile::remove(pipe);
        QVERIFY(QDir().mkdir(folder));
        MessageBoxAnswerer boxes;
        {
            // Kept in a block of its own so that it is gone before the restore above removes the
            // pipe and writes plain files again.
            const PipeWriterOfLastResort writer(pipe);
            QVERIFY(writer.made());
            const std::pair<int16_t, QString> cases[] = {
                {int16_t(3),
                 QDir::toNativeSeparators(folder) + QStringLiteral(" is not a plain file (it is a folder)")},
                {int16_t(4), QDir::toNativeSeparators(pipe) + QStringLiteral(" is not a plain file")},
            };
            for (const auto &[id, told] : cases) {
                const qsizetype before = boxes.messages.size();
                frmHelp &h = open(id);
                QTRY_COMPARE(boxes.messages.size(), before + 1);
                QCOMPARE(boxes.messages.last(),
                         QStringLiteral("Unable to show help file for topic %1: ").arg(id) + told);
                QVERIFY(h.rtbHelp->toPlainText().isEmpty());
                QVERIFY(!h.cmdPrint->isVisible());
            }
            // Asked after both topics have been tried and while the writer still exists.
            QVERIFY(!writer.hadToRelease());
        }

        // The length of 23 is needed because of the zero bytes. The first line ends after the
        // picture's first four bytes and has no # at all, yet it is reported: the help screen does
        // not pass over short lines that fail to give a number, as the index dialog does.
        write(QStringLiteral("hlpindex.txt"),
              QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0#\xff\n", 23));
        const qsizetype before = boxes.messages.size();
        open(1);
        QTRY_COMPARE(boxes.messages.size(), before + 1);
        QCOMPARE(boxes.messages.last(),
                 QStringLiteral("Unable to show help file for topic 1: Type mismatch: the topic "
                                "number on line 1 of hlpindex.txt is not readable text"));
    }

    void printingGoesToTheChosenPrinterAndSaysSoOnlyWhenItWorked()
    {
        writeHelp("1#2\n");
        const QString pdf = dir.filePath(QStringLiteral("topic.pdf"));
        // Removed first, so that the size checked below can come only from this printing.
        QFile::remove(pdf);
        frmHelp &h = open(1);
        QVERIFY(!h.lblTopicPrinted->isVisible());
        pressKey(&h, Qt::Key_P);
        QVERIFY(h.lblTopicPrinted->isVisible());
        QVERIFY(h.lblTopicPrinted->text().startsWith(QStringLiteral("Topic Printed.")));
        QVERIFY(!h.cmdPrint->isVisible());
        QVERIFY(QFileInfo(pdf).size() > 0);
        // Print is gone, so P does nothing until the next topic.
        pressKey(&h, Qt::Key_P);
        // Still 1: the second P did not reach the factory.
        QCOMPARE(printerRequests, 1);
        // Following a link to topic 2 offers Print again and takes away the note about topic 1.
        pressKey(&h, Qt::Key_1);
        QVERIFY(h.cmdPrint->isVisible());
        QVERIFY(!h.lblTopicPrinted->isVisible());

        // A printer that cannot take the topic: the reason, and Print stays.
        usePdfPrinter(dir.filePath(QStringLiteral("no such folder/topic.pdf")));
        MessageBoxAnswerer boxes;
        pressKey(&h, Qt::Key_P);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QVERIFY2(boxes.messages.last().startsWith(QStringLiteral("Unable to print help topic 2: ")),
                 qPrintable(boxes.messages.last()));
        // Print stays after a failure, so the user can try again without leaving the topic.
        QVERIFY(h.cmdPrint->isVisible());
        QVERIFY(!h.lblTopicPrinted->isVisible());
    }

    void theInstructionsPrintOnlyOnYes()
    {
        writeHelp("1#2\n");
        frmHelp &h = open(1);
        QString title, message, line;
        // Set up before F1 is pressed, because the box is answered while pressKey runs and the
        // checks follow at once. The texts are copied while the box is open.
        whenBoxOpens([&](QDialog *box) {
            title = box->windowTitle();
            message = msgText;
            line = msgButtonText;
            QTest::keyClick(keyTarget(box), Qt::Key_Return);
        });
        pressKey(&h, Qt::Key_F1);
        QCOMPARE(title, QStringLiteral("Kanolu Music: How to use Help"));
        QCOMPARE(line, QStringLiteral("Print these instructions?"));
        QVERIFY(message.startsWith(QStringLiteral("Use the mouse in the usual way")));
        // Five blank lines part the instructions into six paragraphs.
        QCOMPARE(message.count(QStringLiteral("\n\n")), 5);
        // Enter took the button the box offers first, and no printer was asked for, so printing
        // needs a deliberate Yes.
        QCOMPARE(printerRequests, 0);

        const QString pdf = dir.filePath(QStringLiteral("topic.pdf"));
        QFile::remove(pdf);
        {
            // Yes to printing; then where the pages went.
            MessageBoxAnswerer boxes(msgYes);
            pressKey(&h, Qt::Key_F1);
            // The first box is the instructions with their question, the second says where the
            // pages went.
            QTRY_COMPARE(boxes.messages.size(), 2);
            QCOMPARE(boxes.messages[1], QStringLiteral("Instructions printed to the file '") +
                                            QDir::toNativeSeparators(pdf) + QStringLiteral("'."));
        }
        QCOMPARE(printerRequests, 1);
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(h.isVisible());
        // The lines are already broken for the page, so they are joined with spaces to find the
        // phrase even where it runs over a line end.
        QVERIFY(frmHelp::printedInstructionLines()
                    .join(QLatin1Char(' '))
                    .contains(QStringLiteral("'Show Help Screen'")));
    }

    void withoutAPrinterEveryPrintKeepsAFileOfItsOwnAndSaysWhich()
    {
        // The numbered files are what the screen falls back on without a printer, so on a computer
        // that has one there is nothing here to check.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this computer has a printer");
        // Takes away the PDF factory set by init, so the screen has to find its own way to print.
        frmHelp::setPrinterFactory({});
        writeHelp("1#2\n2#1\n");
        const auto numbered = [this](int n) {
            return dir.filePath(QStringLiteral("Kanolu Music help %1.pdf").arg(n));
        };
        // Files left by an earlier run would stand in the way of numbering from 1.
        for (int n = 1; n <= 3; ++n)
            QFile::remove(numbered(n));
        frmHelp &h = open(1);
        pressKey(&h, Qt::Key_P);
        QCOMPARE(h.lblTopicPrinted->text(),
                 QStringLiteral("Topic Printed. (to '") + QDir::toNativeSeparators(numbered(1)) + QStringLiteral("')"));
        pressKey(&h, Qt::Key_1);
        pressKey(&h, Qt::Key_P);
        QCOMPARE(h.lblTopicPrinted->text(),
                 QStringLiteral("Topic Printed. (to '") + QDir::toNativeSeparators(numbered(2)) + QStringLiteral("')"));
        // The first file is looked at after the second printing, which must not have replaced it.
        QVERIFY(QFileInfo(numbered(1)).size() > 0);
        QVERIFY(QFileInfo(numbered(2)).size() > 0);

        MessageBoxAnswerer boxes(msgYes);
        pressKey(&h, Qt::Key_F1);
        QTRY_COMPARE(boxes.messages.size(), 2);
        // The instructions share one run of numbers with the topics, so after two topics they
        // become file 3.
        QCOMPARE(boxes.messages[1], QStringLiteral("Instructions printed to the file '") +
                                        QDir::toNativeSeparators(numbered(3)) + QStringLiteral("'."));
        QVERIFY(QFileInfo(numbered(3)).size() > 0);
    }

    void theIndexShowsTheTopicChosenOrLeavesTheScreenAsItWas()
    {
        writeHelp("1#2\n");
        frmHelp &h = open(1);
        // Cancel: the topic stays, helpTopic is the same again.
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Escape); });
        pressKey(&h, Qt::Key_I);
        // The index dialog answers Cancel with -1, and the help screen has to turn that back to 1
        // before going on.
        QCOMPARE(helpTopic, int16_t(1));
        QCOMPARE(recentTitles(h), titles({1}));

        // The editor part (2), the second entry, Enter.
        QStringList shown;
        whenBoxOpens([&](QDialog *box) {
            auto *index = qobject_cast<frmHelpIndex *>(box);
            QTest::keyClick(keyTarget(box), Qt::Key_2);
            // Read while the dialog is open, since it may be gone once it is answered. Ids whose
            // remainder by 4 is 2 or 3 belong here, so 10, 11 and 14 are in and 12 and 13 are not.
            // Titles sort as text, which puts T10 ahead of T2.
            for (int i = 0; i < index->lstTopicsEditNotesScreen->count(); ++i)
                shown << index->lstTopicsEditNotesScreen->item(i)->text();
            // One step down from T10 selects T11, so Enter answers with topic 11, which is then
            // shown and added to the recent topics.
            QTest::keyClick(keyTarget(box), Qt::Key_Down);
            QTest::keyClick(keyTarget(box), Qt::Key_Return);
        });
        pressKey(&h, Qt::Key_I);
        // Flags 2 and 3: sorted by title.
        QCOMPARE(shown.mid(0, 3), QStringList({"T10", "T11", "T14"}));
        QCOMPARE(helpTopic, int16_t(11));
        QCOMPARE(recentTitles(h), titles({1, 11}));
    }
};

KANOLU_GUI_TEST_MAIN(HelpScreenTest)
#include "help_screen_test.moc"
