// The Instruments section of the main window: choosing an instrument by
// type and name sends it at once, Hear plays its demonstration, See shows
// its picture; the load chooses the piano; the Instruments Chosen rows;
// the speed list's keys.
#include "box_test_support.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/midi_bytes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Qt can tell the executable's directory once the application object exists, so call this from
// running tests and not from a static initialiser. Filling and deleting the folder both go through
// it and so agree on the place.
QString pictureDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
}

} // namespace

// Drives a real main window with clicks and keys and compares the MIDI bytes it sends, the shared
// globals and the widgets with what is expected. Before each test init puts a capturing output and
// a hand-driven clock in place and sets the globals; the test then loads its own window, usually
// clears the captured messages, acts, and reads them back through sent(). The globals outlive the
// window, so a test that needs another value must set it after init and, where the load depends on
// it, before loadWindow.
class InstrumentsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    // In seconds. It moves only when pending events are run, and it carries on from test to test,
    // so time never jumps back.
    double clockNow = 100.0;
    std::unique_ptr<frmMain> w;

    // Copies the captured bytes in the order they were sent. The result is a snapshot: clearing
    // the capture afterwards leaves it as it was.
    std::vector<QByteArray> sent() const
    {
        std::vector<QByteArray> out;
        for (const CapturedMessage &m : capture->messages())
            out.push_back(m.bytes);
        return out;
    }

    // Index of the first message equal to b at or after from; -1 none.
    int find(const std::vector<QByteArray> &s, const QByteArray &b, int from = 0) const
    {
        // A negative from turns into a huge index here, so the loop is skipped and the answer is
        // -1.
        for (size_t i = static_cast<size_t>(from); i < s.size(); ++i)
            if (s[i] == b)
                return static_cast<int>(i);
        return -1;
    }

    // QVERIFY leaves by a bare return when it fails, so helpers that use it have to return void.
    void loadWindow()
    {
        QVERIFY(loadMainWindow(w));
    }

    // Clicks a row as a user would, so the list's own mouse handling runs. The row is scrolled
    // into view first, because visualItemRect gives viewport coordinates and the centre of a row
    // out of sight would lie outside the area being clicked.
    static void clickItem(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        QVERIFY(item);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // QFile::copy refuses to overwrite, so a copy left from an earlier run is removed first. The
    // source path is joined to KANOLU_SOURCE_DIR by the preprocessor, which therefore has to be a
    // string literal.
    static void copyPicture(const char *name)
    {
        const QString to = pictureDir() + u'/' + QLatin1String(name);
        QFile::remove(to);
        QVERIFY(
            QFile::copy(QStringLiteral(KANOLU_SOURCE_DIR "/resources/pictures/") + QLatin1String(name), to));
    }

private slots:
    void initTestCase()
    {
        // A picture folder of our own beside the test, with violin.jpg
        // missing on purpose.
        QDir(pictureDir()).removeRecursively();
        QVERIFY(QDir().mkpath(pictureDir()));
        for (const char *name : {"piano.jpg", "guitr-pb.jpg", "drumkit.jpg", "nopic.gif"})
            copyPicture(name);
    }

    void cleanupTestCase() { QDir(pictureDir()).removeRecursively(); }

    // QtTest runs this before each test function. The capture is installed before the ports are
    // opened, and the globals are set before a test loads its window.
    void init()
    {
        capture = captureOutput();
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        // Opening the port may send messages of its own. Dropping them here lets a test read
        // sent() straight after loadWindow and see what the load sent.
        capture->clearMessages();
        heldNotes = {};
        // Demonstrations wait on this clock; it moves on a hundredth of a
        // second each time events are let run.
        setMonotonicSource([this] { return clockNow; });
        // Whoever waits on the clock has to run events through this hook, since nothing else
        // advances clockNow. A wait of half a second thus takes about fifty turns and no real half
        // second.
        setPendingEventsProcessor([this] {
            clockNow += 0.01;
            QCoreApplication::processEvents();
        });
        selectInstInKanolu = true;
        showKeyboard = false;
        showRecordingButtons = true;
        showTimeKeepButtons = false;
        timesUsed = 5;
        isKanoluTune = true;
        backingOn = false;
    }

    void cleanup()
    {
        // The window goes first, while the output and the clock it uses are still in place. Both
        // hooks hold lambdas that capture this object, so they are emptied afterwards.
        w.reset();
        releaseOutput();
        setMonotonicSource({});
        setPendingEventsProcessor({});
        // Runs after a failed test too, so the test that turns this off cannot leave it off when
        // it stops early.
        selectInstInKanolu = true;
    }

    // The load sends two choices on channel 0: program 8, then program 0. Each program change is
    // expected to have two controller messages before it, so program 8 cannot stand earlier than
    // index 2.
    void loadChoosesTheOrchestralPercussionThenThePiano()
    {
        loadWindow();
        const std::vector<QByteArray> s = sent();
        const int celesta = find(s, bytes({0xC0, 8}));
        const int piano = find(s, bytes({0xC0, 0}));
        QVERIFY(celesta >= 2);
        QVERIFY(piano > celesta);
        // An instrument goes out as three messages: controllers 0 and 32, which select the bank,
        // then the program change. Counting back from the program change finds the other two.
        QCOMPARE(s[static_cast<size_t>(piano - 2)], bytes({0xB0, 0, 0}));
        QCOMPARE(s[static_cast<size_t>(piano - 1)], bytes({0xB0, 32, 0}));
        // trackInst counts instruments from 1 while the program byte counts from 0, so the piano
        // is 1 here and 0 in the message. -1 means that no instrument is chosen for the track.
        QCOMPARE(trackInst[1], int16_t(1));
        QCOMPARE(trackInst[2], int16_t(-1));
        QCOMPARE(curChannel, int16_t(0));
        QCOMPARE(lstRow(w->lstInstrumentTypes), 0);
        QCOMPARE(lastInstType, int16_t(0));
        QCOMPARE(w->lstInstrumentTypes->count(), 14);
        // The type rows are lettered 1 to 9 and then A onwards, so row 9 is A and the last of the
        // fourteen is E. The names list differs: it has 0 at row 9 and A at row 10.
        QCOMPARE(w->lstInstrumentTypes->item(9)->text(), QStringLiteral("A Pipes"));
        QCOMPARE(w->lstInstrumentNames->count(), 8);
        QCOMPARE(w->lstInstrumentNames->currentItem()->text(), QStringLiteral("1 Piano"));
        QCOMPARE(w->lstPlayRateTimes->count(), 41);
        QVERIFY(w->lstPlayRateTimes->selectedItems().isEmpty());
        QVERIFY(w->cmdHearInstrument->isVisible());
        QVERIFY(w->cmdSeeInstrument->isVisible());
        QVERIFY(!w->picInstrument->isVisible());
        QCOMPARE(w->activeSection, int16_t(1));
    }

    void choosingPickedBassByMouseSendsIt()
    {
        loadWindow();
        clickItem(w->lstInstrumentTypes, 4);
        QCOMPARE(w->lstInstrumentTypes->currentItem()->text(), QStringLiteral("5 Bass"));
        QCOMPARE(w->lstInstrumentNames->item(0)->text(), QStringLiteral("1 Acoustic Bass"));
        // Choosing a type also chooses its first name. Acoustic Bass is program 32, hence 33; row
        // 2 of the same list is two further on, 35, and goes out as program byte 34.
        QCOMPARE(trackInst[1], int16_t(33));
        capture->clearMessages();
        clickItem(w->lstInstrumentNames, 2);
        QCOMPARE(w->lstInstrumentNames->currentItem()->text(), QStringLiteral("3 Picked Bass"));
        // The whole list is compared, so one click must send the three messages once. A second
        // sending, say from both the row change and the click, would fail here.
        QCOMPARE(sent(),
                 (std::vector<QByteArray>{bytes({0xB0, 0, 0}), bytes({0xB0, 32, 0}), bytes({0xC0, 34})}));
        QCOMPARE(trackInst[1], int16_t(35));
        QCOMPARE(curChannel, int16_t(0));
        QCOMPARE(lastInstType, int16_t(4));
    }

    void choosingByTheListKeys()
    {
        loadWindow();
        w->lstInstrumentTypes->setFocus();
        // Focus may arrive through the event loop, so it is waited for and not tested at once.
        QTRY_VERIFY(w->lstInstrumentTypes->hasFocus());
        QTest::keyClick(w->lstInstrumentTypes, Qt::Key_5);
        QCOMPARE(w->lstInstrumentTypes->currentRow(), 4);
        QTest::keyClick(w->lstInstrumentTypes, Qt::Key_F); // no type F
        QCOMPARE(w->lstInstrumentTypes->currentRow(), 4);
        QTest::keyClick(w->lstInstrumentTypes, Qt::Key_B, Qt::ShiftModifier);
        QCOMPARE(w->lstInstrumentTypes->currentItem()->text(), QStringLiteral("B Synthesized"));
        // Return in the types list hands the focus to the names list, where the next letters are
        // then looked up.
        QTest::keyClick(w->lstInstrumentTypes, Qt::Key_Return);
        QTRY_VERIFY(w->lstInstrumentNames->hasFocus());
        capture->clearMessages();
        QTest::keyClick(w->lstInstrumentNames, Qt::Key_F);
        QCOMPARE(w->lstInstrumentNames->currentItem()->text(), QStringLiteral("F Sweep Pad"));
        // Row 15 is F: 1 to 9 fill rows 0 to 8, 0 is row 9, and A to F are rows 10 to 15. Program
        // byte 95 means trackInst 96, so one step up gives the 95 expected at the end.
        QCOMPARE(sent().back(), bytes({0xC0, 95}));
        QTest::keyClick(w->lstInstrumentNames, Qt::Key_G); // dropped
        QCOMPARE(w->lstInstrumentNames->currentRow(), 15);
        QTest::keyClick(w->lstInstrumentNames, Qt::Key_Up); // arrows still move
        QCOMPARE(trackInst[1], int16_t(95));
    }

    // The kit lies one past the 128 melodic instruments, at 129, and goes out on channel 9 counted
    // from 0. That channel is the low half of the status bytes 0xB9 and 0xC9.
    void drumKitIsTheStandardKitOnTheRhythmChannel()
    {
        loadWindow();
        clickItem(w->lstInstrumentTypes, 12);
        capture->clearMessages();
        clickItem(w->lstInstrumentNames, 9);
        QCOMPARE(w->lstInstrumentNames->currentItem()->text(), QStringLiteral("0 Drum Kit"));
        QCOMPARE(sent(),
                 (std::vector<QByteArray>{bytes({0xB9, 0, 0}), bytes({0xB9, 32, 0}), bytes({0xC9, 0})}));
        QCOMPARE(curChannel, int16_t(9));
        QCOMPARE(trackInst[1], int16_t(129));

        capture->clearMessages();
        QTest::mouseClick(w->cmdHearInstrument, Qt::LeftButton);
        // The kit chosen stays: the demonstration sends no program change.
        const std::vector<QByteArray> s = sent();
        QCOMPARE(s.size(), size_t(14));
        // Each message must be a note-on for channel 9; a program change would begin with 0xC9.
        // The cast is needed because char may be signed, which would make 0x99 negative.
        for (size_t i = 0; i < s.size(); ++i)
            QCOMPARE(uchar(s[i][0]), uchar(0x99));

        clickItem(w->lstInstrumentNames, 0); // back to a melodic instrument
        QCOMPARE(curChannel, int16_t(0));
    }

    void hearPlaysTheDemonstrationAndReturnsToTheNames()
    {
        loadWindow();
        clickItem(w->lstInstrumentTypes, 4);
        clickItem(w->lstInstrumentNames, 2);
        capture->clearMessages();
        QTest::mouseClick(w->cmdHearInstrument, Qt::LeftButton);
        const std::vector<QByteArray> s = sent();
        // Three messages choose the instrument again and thirteen notes follow, each with an on
        // and an off. They are all there as soon as the click returns, so the handler has played
        // to the end by then.
        QCOMPARE(s.size(), size_t(3 + 26));
        QCOMPARE(s[2], bytes({0xC0, 34}));
        // The notes climb by semitones through one octave, 24 to 36. For i = 0 the pair is at 3
        // and 4, for i = 12 at 27 and 28; a note-on with velocity 0 is the off.
        for (int i = 0; i < 13; ++i) {
            QCOMPARE(s[static_cast<size_t>(3 + 2 * i)], bytes({0x90, 24 + i, 80}));
            QCOMPARE(s[static_cast<size_t>(4 + 2 * i)], bytes({0x90, 24 + i, 0}));
        }
        QTRY_VERIFY(w->lstInstrumentNames->hasFocus());
        QCOMPARE(w->activeSection, int16_t(1));
    }

    void hearWithoutAnInstrumentDoesNothing()
    {
        loadWindow();
        // The load has already chosen the piano, so the choice is taken away by hand before the
        // handler is called directly.
        trackInst[1] = -1;
        capture->clearMessages();
        w->cmdHearInstrument_Click();
        QVERIFY(sent().empty());
    }

    void seeShowsThePicture()
    {
        loadWindow();
        clickItem(w->lstInstrumentTypes, 4);
        clickItem(w->lstInstrumentNames, 2);
        QTest::mouseClick(w->cmdSeeInstrument, Qt::LeftButton);
        QVERIFY(w->picInstrument->isVisible());
        const QPixmap shown = w->picInstrument->pixmap();
        QVERIFY(!shown.isNull());
        // Neither side may exceed the box, and the check below wants one of them equal to it.
        // Together they rule out both an overflowing picture and one left needlessly small.
        QVERIFY(shown.width() <= w->picInstrument->width());
        QVERIFY(shown.height() <= w->picInstrument->height());
        // Scaled to fit: one side fills the box.
        QVERIFY(shown.width() == w->picInstrument->width() || shown.height() == w->picInstrument->height());
        QTRY_VERIFY(w->lstInstrumentNames->hasFocus());

        clickItem(w->lstInstrumentNames, 0); // choosing again hides it
        QVERIFY(!w->picInstrument->isVisible());
    }

    void missingPictureIsToldAndTheFallbackShown()
    {
        loadWindow();
        clickItem(w->lstInstrumentTypes, 5); // String: Violin first
        QCOMPARE(trackInst[1], int16_t(41));
        QString told;
        // The answer has to be arranged before the click, because the message box opens while the
        // click is still being handled. told receives its text.
        answerNextBox(told);
        QTest::mouseClick(w->cmdSeeInstrument, Qt::LeftButton);
        QCOMPARE(told, QStringLiteral("The picture file 'violin.jpg' is missing."));
        QVERIFY(w->picInstrument->isVisible());
        QVERIFY(!w->picInstrument->pixmap().isNull());
    }

    void withTheMidiKeyboardTheListsOnlyExplain()
    {
        // This must come between init, which sets it to true, and the load, which reads it to
        // decide whether to choose an instrument.
        selectInstInKanolu = false;
        loadWindow();
        QVERIFY(sent().empty()); // the load says nothing and sends nothing
        QCOMPARE(trackInst[1], int16_t(-1));
        QVERIFY(!w->cmdHearInstrument->isVisible());
        QVERIFY(!w->cmdSeeInstrument->isVisible());

        QString told;
        answerNextBox(told);
        clickItem(w->lstInstrumentNames, 3);
        // The start of the text and the stretch around its blank line are checked, which covers
        // both paragraphs without repeating the whole message.
        QVERIFY(told.startsWith(
            QStringLiteral("Because you have a MIDI instrument, selecting from these lists")));
        QVERIFY(told.contains(QStringLiteral("recording.\n\nIf you want to use the Instrument lists")));
        QCOMPARE(trackInst[1], int16_t(-1));
        QVERIFY(sent().empty());

        selectInstInKanolu = true;
        // The buttons follow the setting when this is called; the window need not be loaded again.
        w->showInstSelectButtons();
        QVERIFY(w->cmdHearInstrument->isVisible());
    }

    void headingLetterLightsWhileItsListHasTheFocus()
    {
        loadWindow();
        const QColor on(128, 255, 128);
        w->lstInstrumentTypes->setFocus();
        QTRY_VERIFY(w->lstInstrumentTypes->hasFocus());
        QVERIFY(w->picInstTypeLbl->autoFillBackground());
        QCOMPARE(w->picInstTypeLbl->palette().color(QPalette::Window), on);
        // Clicking the heading letter gives the focus to the list it belongs to, which lights this
        // letter and puts out the other.
        QTest::mouseClick(w->picInstNameLbl, Qt::LeftButton);
        QTRY_VERIFY(w->lstInstrumentNames->hasFocus());
        QVERIFY(!w->picInstTypeLbl->autoFillBackground());
        QCOMPARE(w->picInstNameLbl->palette().color(QPalette::Window), on);
        QCOMPARE(w->picInstTypeLbl->palette().color(QPalette::Window),
                 w->fraInstrumentTypeLbls->palette().color(QPalette::Window));

        // Out of focus it shows the section's colour, also once the colours
        // change.
        instrumentSecColour = colourFromRgb(200, 220, 160);
        w->applyColours();
        QCOMPARE(w->picInstTypeLbl->palette().color(QPalette::Window), QColor(200, 220, 160));
        QCOMPARE(w->lstInstrumentTypes->palette().color(QPalette::Base), QColor(200, 220, 160));
        QCOMPARE(w->picInstNameLbl->palette().color(QPalette::Window), on);
    }

    void speedListKeys()
    {
        loadWindow();
        // A hidden list cannot take the focus, so its frame is shown before the heading is
        // clicked.
        w->fraPlaybackRate->show();
        QSignalSpy chosen(w.get(), &frmMain::playRateTimesChosen);
        QTest::mouseClick(w->picPlayRateHdg, Qt::LeftButton);
        QTRY_VERIFY(w->lstPlayRateTimes->hasFocus());
        QCOMPARE(w->activeSection, int16_t(2));
        QCOMPARE(w->picPlayRateHdg->palette().color(QPalette::Window), QColor(128, 255, 128));
        QVERIFY(w->lstPlayRateTimes->selectedItems().isEmpty());

        // Each key that finds a row reports one choice: N makes it one and 2 makes it two. T finds
        // none, so both the row and the count of two must stay.
        QTest::keyClick(w->lstPlayRateTimes, Qt::Key_N);
        QCOMPARE(w->lstPlayRateTimes->currentRow(), normalSpeedItem);
        QCOMPARE(w->lstPlayRateTimes->currentItem()->text(), QStringLiteral("Normal Speed"));
        QCOMPARE(chosen.count(), 1);
        QTest::keyClick(w->lstPlayRateTimes, Qt::Key_2);
        QCOMPARE(w->lstPlayRateTimes->currentItem()->text(), QStringLiteral("2 times slower"));
        QTest::keyClick(w->lstPlayRateTimes, Qt::Key_T); // dropped
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 24);
        QCOMPARE(chosen.count(), 2);

        // Enter plays, but only while Play is enabled.
        QSignalSpy played(w->cmdStartPlay, &QPushButton::clicked);
        // The same key is sent with Play disabled and then enabled, so the difference in clicks
        // comes from the button's state alone. Neither press may move the chosen row.
        w->cmdStartPlay->setEnabled(false);
        QTest::keyClick(w->lstPlayRateTimes, Qt::Key_Return);
        QCOMPARE(played.count(), 0);
        w->cmdStartPlay->setEnabled(true);
        QTest::keyClick(w->lstPlayRateTimes, Qt::Key_Return);
        QCOMPARE(played.count(), 1);
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 24);
    }

    void instrumentsChosenRows()
    {
        loadWindow();
        w->fraInstrumentDetail->hide();
        w->fraInstrumentNoDetail->show();
        // Asks whether the label would show if the frame did, so the answer does not depend on
        // whether the frame's own parents are on screen.
        const auto shown = [this](QLabel *l) { return l->isVisibleTo(w->fraInstrumentNoDetail); };

        // Melody with two rhythm sounds: one line and the rhythm row.
        trackInst.fill(-1);
        // Track 1 holds an instrument number counted from 1. Tracks 4 and 6 hold rhythm sounds,
        // used directly as indexes into rhythmSoundNames, and both are listed in row 4.
        trackInst[1] = 1;
        trackInst[4] = 36;
        trackInst[6] = 42;
        w->showInstrumentsChosen(chosenRecordingStopped);
        QCOMPARE(w->lblInstChosenHdg->text(), QStringLiteral("Instrument Chosen: "));
        QCOMPARE(w->lblInstChosen[1]->text(), QStringLiteral("Piano."));
        QCOMPARE(w->lblInstChosen[1]->x(), w->lblInstChosenHdg->x() + w->lblInstChosenHdg->width());
        QVERIFY(shown(w->lblInstChosenSubHdg[4]));
        QCOMPARE(w->lblInstChosenSubHdg[4]->text(), QStringLiteral("Rhythm Instrument(s): "));
        QCOMPARE(w->lblInstChosen[4]->text(),
                 rhythmSoundNames[36] + QStringLiteral(", ") + rhythmSoundNames[42] + u'.');
        QVERIFY(!shown(w->lblInstChosen[2]));
        QVERIFY(!shown(w->lblInstChosenSubHdg[1]));

        // A bass: four rows, every name in one column.
        trackInst.fill(-1);
        // With a bass on track 3 the layout changes: rows for empty tracks are shown as None, and
        // the names line up at the right edge of the sub-headings, measured on row 2.
        trackInst[3] = 35;
        w->showInstrumentsChosen(chosenTracksChanged);
        QCOMPARE(w->lblInstChosenHdg->text(), QStringLiteral("Instruments Chosen: "));
        const int column = w->lblInstChosenSubHdg[2]->x() + w->lblInstChosenSubHdg[2]->width();
        for (size_t row = 1; row <= 4; ++row) {
            QVERIFY(shown(w->lblInstChosenSubHdg[row]));
            QVERIFY(shown(w->lblInstChosen[row]));
            QCOMPARE(w->lblInstChosen[row]->x(), column);
        }
        QCOMPARE(w->lblInstChosen[1]->text(), QStringLiteral("None."));
        QCOMPARE(w->lblInstChosen[3]->text(), QStringLiteral("Picked Bass."));
        QCOMPARE(w->lblInstChosen[4]->text(), QStringLiteral("None."));
        QCOMPARE(w->lblInstChosenSubHdg[4]->text(), QStringLiteral("(Rhythm) "));

        // Another program's tune.
        isKanoluTune = false;
        // Track 3 still holds the bass, yet no instrument may be named: one line of text replaces
        // the rows when the tune is not the program's own.
        w->showInstrumentsChosen(chosenTuneOpened);
        QCOMPARE(w->lblInstChosenHdg->text(), QStringLiteral("Instruments Chosen: "));
        QCOMPARE(w->lblInstChosen[1]->text(), QStringLiteral("Unknown (tune not created in this program)"));
        QVERIFY(shown(w->lblInstChosen[1]));
        for (size_t row = 2; row <= 4; ++row)
            QVERIFY(!shown(w->lblInstChosen[row]));
        isKanoluTune = true;
    }

    void notRecordedNoteFollowsTheRecordingStart()
    {
        loadWindow();
        w->fraInstrumentNoDetail->show();
        backingOn = true;
        recordBacking = 0;
        // The settings are the same for both calls. Only the argument changes, so it alone must
        // decide whether the note shows.
        w->showInstrumentsChosen(chosenRecordingStarts);
        QVERIFY(w->lblRhythmNotRecorded->isVisibleTo(w->fraInstrumentNoDetail));
        w->showInstrumentsChosen(chosenRecordingStopped);
        QVERIFY(!w->lblRhythmNotRecorded->isVisibleTo(w->fraInstrumentNoDetail));
        backingOn = false;
    }

private:
    static int lstRow(QListWidget *l) { return l->currentRow(); }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included below it, where the full class is known.
KANOLU_GUI_TEST_MAIN(InstrumentsTest)
#include "instruments_test.moc"
