// The help index as a user works it: the two parts chosen with 1 and 2,
// titles sorted without regard to case, the editor's part offered only
// once tunes can be saved, and the answer in helpTopic however it closes.
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_help_index.h"
#include "ui/common_module.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

QStringList entries(const QListWidget *list)
{
    QStringList titles;
    for (int i = 0; i < list->count(); ++i)
        titles << list->item(i)->text();
    return titles;
}

} // namespace

class HelpIndexTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<frmHelpIndex> index;

    // Replaces the whole index, since WriteOnly truncates. The file is closed when f goes out of
    // scope, so a dialog opened afterwards reads all of it. A failed QVERIFY leaves only this
    // helper, and the calling test goes on.
    void writeIndex(const QByteArray &text)
    {
        QFile f(dir.filePath(QStringLiteral("hlpindex.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    // Puts the topic in helpTopic before the dialog is built, because that global carries both the
    // question and the answer. Each call destroys the dialog of the call before, so a reference
    // kept from an earlier call must not be used again.
    frmHelpIndex &open(int16_t topic)
    {
        helpTopic = topic;
        index = std::make_unique<frmHelpIndex>();
        if (!showActive(index.get()))
            qWarning("index not active");
        return *index;
    }

private slots:
    void initTestCase() { helpFolder = dir.path(); }

    void init()
    {
        currentScreen = screenMain;
        showRecordingButtons = true;
        // The last field says where a topic is listed: 1 the main part, 2 the editor's part, 3
        // both, 0 neither. The blank line and the line of five fields must be passed over without
        // a message.
        writeIndex("300#banana#b.htm#1\n"
                   "\n"
                   "100#Apple#a.htm#3\n"
                   "200#cherry#c.htm#1\n"
                   "700#Editing#e.htm#2\n"
                   "800#Five fields#f.htm#1#x\n"
                   "900#Hidden#h.htm#0\n");
    }

    // Destroys the dialog before the next test rewrites the index and the globals.
    void cleanup() { index.reset(); }

    void thePartsListTheirTopicsSortedAndEnterShowsTheOneChosen()
    {
        frmHelpIndex &d = open(42);
        QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Help Index"));
        QVERIFY(d.optMainScreen->isChecked());
        QVERIFY(d.lstTopicsMainScreen->isVisible());
        QVERIFY(!d.lstTopicsEditNotesScreen->isVisible());
        // The file has banana before Apple, so this order comes from sorting. Apple has flags 3
        // and is in both lists; Hidden has flags 0 and is in neither.
        QCOMPARE(entries(d.lstTopicsMainScreen), QStringList({"Apple", "banana", "cherry"}));
        QCOMPARE(entries(d.lstTopicsEditNotesScreen), QStringList({"Apple", "Editing"}));
        QVERIFY(!d.lblAvailable->isVisible());
        // Each list shows whole rows, none cut at its foot.
        for (const QListWidget *list : {d.lstTopicsMainScreen, d.lstTopicsEditNotesScreen})
            QCOMPARE((list->height() - 2 * list->frameWidth()) % list->sizeHintForRow(0), 0);

        pressKey(&d, Qt::Key_2);
        QVERIFY(d.optEditNotesScreen->isChecked());
        QVERIFY(d.lstTopicsEditNotesScreen->isVisible());
        QVERIFY(d.lstTopicsEditNotesScreen->hasFocus());
        pressKey(&d, Qt::Key_1);
        QVERIFY(d.lstTopicsMainScreen->hasFocus());
        // Two steps down from Apple pass banana and reach cherry, whose id 200 replaces the 42 the
        // dialog was opened with.
        pressKey(&d, Qt::Key_Down);
        pressKey(&d, Qt::Key_Down);
        pressKey(&d, Qt::Key_Return);
        QVERIFY(!d.isVisible());
        QCOMPARE(helpTopic, int16_t(200));
    }

    // One row for each way of leaving without a choice; the number picks the branch in the test.
    void closingWithoutAChoiceNegatesTheTopic_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Esc") << 0;
        QTest::newRow("Cancel") << 1;
        QTest::newRow("close box") << 2;
    }

    void closingWithoutAChoiceNegatesTheTopic()
    {
        QFETCH(int, how);
        frmHelpIndex &d = open(410);
        if (how == 0)
            pressKey(&d, Qt::Key_Escape);
        else if (how == 1)
            d.cmdCancel->click();
        else
            d.close();
        // The sign tells the caller that nothing was chosen, while the number still says which
        // topic was shown before: 410 comes back as -410.
        QCOMPARE(helpTopic, int16_t(-410));
    }

    void okWithAnEmptyListNegatesTheTopic()
    {
        // The only topic has flags 1, so the editor's list is empty. OK then has no row to take
        // and must answer as Cancel does, 500 becoming -500.
        writeIndex("100#Apple#a.htm#1\n");
        frmHelpIndex &d = open(500);
        pressKey(&d, Qt::Key_2);
        d.cmdOK->click();
        QCOMPARE(helpTopic, int16_t(-500));
    }

    void theEditorsPartWaitsForTheRecordingButtonsUnlessOpenedFromTheEditor()
    {
        showRecordingButtons = false;
        frmHelpIndex &d = open(410);
        QVERIFY(!d.optEditNotesScreen->isEnabled());
        QVERIFY(d.lblAvailable->isVisible());
        QCOMPARE(d.lblAvailable->text(),
                 QStringLiteral("(This option will be available when you start saving your tunes)."));
        // Neither the key nor a click on the part's picture may get round the disabled option.
        pressKey(&d, Qt::Key_2);
        QVERIFY(d.optMainScreen->isChecked());
        QTest::mouseClick(d.picEditNotesScreen, Qt::LeftButton);
        QVERIFY(d.optMainScreen->isChecked());
        pressKey(&d, Qt::Key_Escape);

        // showRecordingButtons is still false here, so it is the editor screen alone that opens
        // this part.
        currentScreen = screenEditor;
        frmHelpIndex &e = open(700);
        QVERIFY(e.optEditNotesScreen->isChecked());
        QVERIFY(e.lstTopicsEditNotesScreen->isVisible());
        // Enter without an arrow key takes the first row, Apple with id 100, and not the topic 700
        // that was passed in.
        pressKey(&e, Qt::Key_Return);
        QCOMPARE(helpTopic, int16_t(100));
    }

    // Lines that are not of four fields are left out. A line of four fields
    // whose flags or id is not a number ends the read with one box: the
    // dialog opens on what was read before it, with neither part chosen
    // until 1 or 2 chooses one.
    void aLineOfFourFieldsThatDoesNotReadEndsTheIndexWithOneBox()
    {
        QByteArray text = "A heading line\n"
                          "100#Apple#a.htm#1\n"
                          "Main screen#topics\n"
                          "300#banana#c.htm#3\n"
                          "200#Bad flags#b.htm#x\n";
        for (int i = 0; i < 200; ++i)
            text += "Heading#" + QByteArray::number(i) + "#h.htm#1\n";
        text += "400#Cherry#d.htm#1\n";
        writeIndex(text);
        // Must exist before the dialog opens, so that it can answer the box.
        MessageBoxAnswerer boxes;
        frmHelpIndex &d = open(410);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QCOMPARE(
            boxes.messages[0],
            QStringLiteral("Error setting up Help Index: Type mismatch: 'x' is not a flags value on line 5 "
                           "of hlpindex.txt"));
        QVERIFY(!d.optMainScreen->isChecked());
        QVERIFY(!d.optEditNotesScreen->isChecked());
        QVERIFY(!d.lstTopicsMainScreen->isVisible());
        QVERIFY(!d.lstTopicsEditNotesScreen->isVisible());
        QCOMPARE(entries(d.lstTopicsMainScreen), QStringList({"Apple", "banana"}));
        QCOMPARE(entries(d.lstTopicsEditNotesScreen), QStringList({"banana"}));

        pressKey(&d, Qt::Key_2);
        QVERIFY(d.optEditNotesScreen->isChecked());
        QVERIFY(d.lstTopicsEditNotesScreen->isVisible());
        pressKey(&d, Qt::Key_1);
        QVERIFY(d.lstTopicsMainScreen->isVisible());
        QCOMPARE(boxes.messages.size(), 1);

        // A topic number out of range ends it the same way.
        writeIndex("100#Apple#a.htm#1\n99999#Too big#d.htm#1\n300#banana#c.htm#1\n");
        // helpTopic is an int16_t, which ends at 32767, so 99999 cannot be held. This call also
        // destroys the dialog behind d, which is why the check below goes through index.
        open(410);
        QTRY_COMPARE(boxes.messages.size(), 2);
        QCOMPARE(boxes.messages[1],
                 QStringLiteral("Error setting up Help Index: Overflow: the topic number 99999 "
                                "is out of range on line 2 of hlpindex.txt"));
        QCOMPARE(entries(index->lstTopicsMainScreen), QStringList({"Apple"}));

        QFile::remove(dir.filePath(QStringLiteral("hlpindex.txt")));
        open(410);
        // The same answerer has served all three dialogs, so the count runs on from 2 to 3.
        QTRY_COMPARE(boxes.messages.size(), 3);
        QVERIFY(boxes.messages[2].startsWith(QStringLiteral("Error setting up Help Index: File not found")));
    }

    // An index of raw bytes (a picture saved under its name) is reported
    // in readable words, its bytes left out of the box.
    void anIndexOfRawBytesIsReportedInReadableWords()
    {
        // The length is given because the text holds a zero byte, where a plain C string would
        // end. The 18 bytes of the Apple line and 16 raw ones make 34. The raw line has three #
        // signs and so four fields, which keeps it from being skipped as a heading.
        writeIndex(QByteArray("100#Apple#a.htm#1\n\x89PNG\x1a\0\xff\x01#\xfe\x02#\x7f#\x03\n", 34));
        MessageBoxAnswerer boxes;
        frmHelpIndex &d = open(410);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QCOMPARE(boxes.messages[0],
                 QStringLiteral("Error setting up Help Index: Type mismatch: the topic number "
                                "on line 2 of hlpindex.txt is not readable text"));
        QCOMPARE(entries(d.lstTopicsMainScreen), QStringList({"Apple"}));
    }

    void f1ExplainsTheIndex()
    {
        frmHelpIndex &d = open(410);
        QString message;
        MessageBoxAnswerer boxes;
        pressKey(&d, Qt::Key_F1);
        QTRY_COMPARE(boxes.messages.size(), 1);
        QVERIFY(boxes.messages[0].startsWith(
            QStringLiteral("The Help Index shows a list of useful help topics.")));
        QVERIFY(boxes.messages[0].contains(QStringLiteral("you\u2019d like to see")));
        QVERIFY(d.isVisible());
        // Still positive: asking for the explanation is not taken as closing the index.
        QCOMPARE(helpTopic, int16_t(410));
    }
};

KANOLU_GUI_TEST_MAIN(HelpIndexTest)
#include "help_index_test.moc"
