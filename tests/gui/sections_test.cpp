// The main window's sections: the F-keys and their labels, the section
// captions, the letter commands of each section, the scroll bars of a small
// screen, and the layout and colours the display options give. Keys go in
// the way the user's do: to the window, which reads them before the control
// with the focus; each command's effect is read from the window, the tune
// and what the output sent.
#include "box_test_support.h"
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/keyboard_user.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Drives one main window by keys, clicks and option changes, then checks its focus, captions,
// colours, scroll bars, tune state and the notes sent. The window is loaded once, with the output
// captured, and the tests share it along with the program's global options. Before each test
// init() gives up the tune, lays the window out for a wide screen with the sections shown and
// activates the Instruments. What init() does not reset, such as selectInstInKanolu or the
// timekeeping choice, a test has to put back itself if later tests rely on it.
const QColor lightGreen(128, 255, 128);
const QColor lightRed(255, 128, 128);

QColor backColour(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

// A Colour keeps red in its lowest byte, then green, then blue. 0xFFDCC8 gives red 0xC8 = 200,
// green 0xDC = 220 and blue 0xFF = 255.
QColor colourOf(Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// Asks whether the widget would show if its window did, so a control inside a hidden section
// counts as hidden whatever the state of the window itself. A null pointer counts as not shown.
bool shown(const QWidget *w)
{
    return w && w->isVisibleTo(w->window());
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data supplies
// the rows for the slot of the same name, and init() runs again before each row.
class SectionsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;

    // A click is a press and a release, so a note key both starts and ends its note within one
    // call. What a letter does depends on the section and focus the previous key left.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

    // Keeps the three-byte messages whose status is 0x90 on whatever channel, as 0x93 & 0xF0 is
    // also 0x90. A note-on with velocity 0, which ends a note, passes too, so one key click adds
    // two entries.
    QList<QByteArray> notesSent() const
    {
        QList<QByteArray> notes;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && (uint8_t(m.bytes.at(0)) & 0xF0) == 0x90)
                notes << m.bytes;
        return notes;
    }

    // File > New Tune, the last tune given up.
    void newTune()
    {
        // The changed flag is cleared before the click, so that New Tune finds nothing unsaved to
        // ask about.
        tuneChanged = false;
        w->mnuFileNewTune_Click();
        QCOMPARE(tuneState, int16_t(stateEmpty));
    }

    // F3 then R, a note on Z, and Stop: a tune of one note.
    void recordOneNote()
    {
        // Needs an empty tune and the Recording section shown. R also moves the focus to the
        // keyboard, which is why Z can follow without F4. A failed check in a helper like this
        // returns only from the helper, and the calling test carries on.
        press(Qt::Key_F3);
        press(Qt::Key_R);
        QCOMPARE(tuneState, int16_t(stateArmed));
        press(Qt::Key_Z);
        QCOMPARE(tuneState, int16_t(stateRecording));
        press(Qt::Key_Escape);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }

    void checkLitLabel(int16_t lit)
    {
        // Label i belongs to key F(i + 1), so lit = 3 means F4, the keyboard. The other four must
        // lack all three marks, so a label left lit from the previous section fails here.
        for (int16_t i = 1; i <= 5; ++i) {
            const bool on = i == lit;
            QLabel *label = w->lblFKey[i];
            QCOMPARE(backColour(label), on ? lightGreen : lightRed);
            QCOMPARE(label->font().bold(), on);
            QCOMPARE(label->frameShape() == QFrame::Box, on);
        }
    }

    // The window laid out for these options on a screen this wide.
    void layOut(double screenTwips, bool keyboard, bool recording, bool timeKeep)
    {
        // The globals and the screen width are set first, since the calls below lay the window out
        // from them.
        showKeyboard = keyboard;
        showRecordingButtons = recording;
        showTimeKeepButtons = timeKeep;
        w->screenWidthOverride = screenTwips;
        w->applyRecordingButtonsOption();
        w->applyTimeKeepOption();
        if (keyboard) {
            w->buildKeyboard();
        } else {
            // With no keyboard to build, its frame and its F4 label are hidden by hand.
            w->fraKeyboard->hide();
            w->lblFKey[3]->hide();
        }
        // Fitting can maximise the window, which the window system may finish later. The arranging
        // comes last, after the wait, so that it measures the final size.
        w->fitMainWindow();
        if (screenTwips <= 12000)
            QTRY_VERIFY(w->isMaximized());
        w->arrangeMainWindow();
    }

private slots:
    void initTestCase()
    {
        // The pictures beside the program: another window test may have
        // taken them away.
        const QString pictures = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
        QDir().mkpath(pictures);
        // QFile::copy does not overwrite, so pictures already in the folder stay as they are.
        for (const QFileInfo &f : QDir(QStringLiteral(KANOLU_SOURCE_DIR "/resources/pictures")).entryInfoList(QDir::Files))
            QFile::copy(f.filePath(), pictures + u'/' + f.fileName());

        // The capture and the options are in place before the window loads. keyboardUserOptions()
        // comes ahead of the single settings, so those below win where both touch the same option.
        capture = captureOutput();
        keyboardUserOptions();
        timesUsed = 5;
        selectInstInKanolu = true;
        showKeyboardShortcuts = true;
        showOctaveChange = true;
        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        showTimeKeepButtons = true;

        // 1024 pixels: no scrolling
        QVERIFY(loadMainWindow(w, [](frmMain &m) { m.screenWidthOverride = 15360; }));
        openMidiPorts(0, 1);
    }

    void cleanupTestCase()
    {
        // The window goes first, while the output is still captured; the capture is released after
        // it.
        w.reset();
        releaseOutput();
    }

    void init()
    {
        // A box that an earlier test answered may have left the window
        // inactive.
        w->activateWindow();
        // QApplication::focusWidget() reports a widget only while a window of the program is
        // active, so the focus checks in the tests depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // The tune is emptied before the layout, because the recording options look at the tune
        // state: the playback rate frame shows only for a stopped tune.
        newTune();
        layOut(15360, true, true, true);
        // Activating the Instruments comes last, so that each test starts in section 1 with the
        // type list focused, whatever the relayout did to the focus.
        w->lblFKey_Click(1);
    }

    // Reads the window as init() leaves it, with section 1 active. The captions of the other
    // sections then name the F-key that reaches them.
    void theLoadLeavesTheInstrumentsActive()
    {
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);
        QCOMPARE(helpTopic, int16_t(410));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments (choose Type and Name):"));
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard (press F4 to use):"));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping (press F5 to use):"));
        QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, press F6 then arrow keys."));
    }

    // The section number is the F-key's number less one. Only F4 changes the keyboard caption to
    // "ready to use", and the shifted row expects the same result as the plain key.
    void fKeysMoveTheActiveSection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("keyboardCaption");
        QTest::newRow("F3") << int(Qt::Key_F3) << false << 2 << 500 << "Keyboard (press F4 to use):";
        QTest::newRow("F4") << int(Qt::Key_F4) << false << 3 << 420 << "Keyboard (ready to use):";
        QTest::newRow("F5") << int(Qt::Key_F5) << false << 4 << 642 << "Keyboard (press F4 to use):";
        QTest::newRow("shifted F4") << int(Qt::Key_F4) << true << 3 << 420 << "Keyboard (ready to use):";
    }

    void fKeysMoveTheActiveSection()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, section);
        QFETCH(int, topic);
        QFETCH(QString, keyboardCaption);

        press(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(w->activeSection, int16_t(section));
        checkLitLabel(int16_t(section));
        QCOMPARE(helpTopic, int16_t(topic));
        QCOMPARE(w->fraKeyboard->title(), keyboardCaption);
        QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments (press F2 to choose):"));
        // The section's natural control has the focus.
        const std::array<QWidget *, 5> natural{nullptr, w->lstInstrumentTypes, w->cmdStartRecord, w->key[255],
                                               w->optNoTimeKeep};
        // The array is indexed by section number. Sections count from 1, so slot 0 is a null
        // filler, and the F4 rows, section 3, expect key[255].
        QCOMPARE(focused(), natural[section]);

        // F2 brings the Instruments back, the type list focused.
        press(Qt::Key_F2);
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);
        QCOMPARE(helpTopic, int16_t(410));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
    }

    void aClickOnAnFKeyLabelActivatesItsSection()
    {
        // Label 3 is the one for F4, so the click must end as the key does: section 3 active and
        // key[255] focused.
        QTest::mouseClick(w->lblFKey[3], Qt::LeftButton);
        QCOMPARE(w->activeSection, int16_t(3));
        checkLitLabel(3);
        QCOMPARE(focused(), static_cast<QWidget *>(w->key[255]));
    }

    void hiddenSectionsIgnoreTheirFKeys()
    {
        // Timekeeping hidden: F5 does nothing.
        showTimeKeepButtons = false;
        w->applyTimeKeepOption();
        // The state is 0 while the section is hidden, 1 with Start in front and 2 with Stop in
        // front.
        QCOMPARE(w->timeKeepButtonState, int16_t(0));
        press(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);
        showTimeKeepButtons = true;
        w->applyTimeKeepOption();

        // After a recording the details of the other sections are hidden:
        // their F-keys do nothing, F3 still works.
        recordOneNote();
        // The frame may still be there after a recording, but its detail is not, and that is
        // enough to turn its F-key off.
        QVERIFY(!shown(w->fraTimeKeepDetail));
        for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F4, Qt::Key_F5}) {
            // F3 is pressed again on each turn, so the check starts from section 2 and a move by
            // the next key would show.
            press(Qt::Key_F3);
            press(key);
            QCOMPARE(w->activeSection, int16_t(2));
        }

        // The keyboard hidden: F4 does nothing; on a wide screen there is
        // no Scroll section for F6.
        newTune();
        layOut(15360, false, true, true);
        // F2 puts the window in section 1 first. If F4 or F6 still worked, the section would read
        // 3 or 5 below.
        press(Qt::Key_F2);
        press(Qt::Key_F4);
        press(Qt::Key_F6);
        QCOMPARE(w->activeSection, int16_t(1));
        QVERIFY(!shown(w->lblFKey[5]));
    }

    void instrumentLetters()
    {
        // T and N focus the lists; the letter itself picks nothing there.
        const int type = w->lstInstrumentTypes->currentRow();
        // A list box jumps to an entry that starts with a typed letter. The rows are noted here so
        // that the checks below catch a T or N that reached the list as well as moving the focus.
        const int name = w->lstInstrumentNames->currentRow();
        press(Qt::Key_N);
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentNames));
        press(Qt::Key_T);
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->lstInstrumentTypes->currentRow(), type);
        QCOMPARE(w->lstInstrumentNames->currentRow(), name);

        // H plays the instrument's demonstration; S shows its picture.
        w->lstInstrumentTypes->setCurrentRow(4);
        w->lstInstrumentNames->setCurrentRow(2);
        // Cleared after the choice of instrument, so that only what H sends is counted.
        capture->clearMessages();
        press(Qt::Key_H);
        // The count includes note ends sent as velocity 0, so more than 10 entries means more than
        // five notes.
        QVERIFY(notesSent().size() > 10);
        press(Qt::Key_S);
        QVERIFY(w->picInstrument->isVisible());
        QCOMPARE(w->activeSection, int16_t(1));

        // Chosen on the MIDI keyboard, there are no Hear and See to press.
        selectInstInKanolu = false;
        w->showInstSelectButtons();
        capture->clearMessages();
        press(Qt::Key_H);
        QVERIFY(notesSent().isEmpty());
        // init() does not set this option, so it is put back here, and the buttons with it, for
        // the tests that follow.
        selectInstInKanolu = true;
        w->showInstSelectButtons();
        w->lstInstrumentTypes->setCurrentRow(0);
    }

    void f2KeepsTheChosenTypeAndScrollsBackToTheTop()
    {
        // 9000 twips is too narrow for the sections, so with both the keyboard and the timekeeping
        // shown both scroll bars appear.
        layOut(9000, true, true, true);
        QVERIFY(shown(w->vsbMainWindowDown));
        QVERIFY(shown(w->hsbMainWindowAcross));
        w->lstInstrumentTypes->setCurrentRow(4); // a user's choice: "5 Bass"
        QCOMPARE(lastInstType, int16_t(4));
        const QString firstBass = w->lstInstrumentNames->item(0)->text();
        press(Qt::Key_F5);
        // F5 scrolls fully across to bring the Timekeeping section into view. The bar counts in
        // twips and the layout moves in pixels, to a negative x, because showing the right-hand
        // part means sliding the contents left.
        QCOMPARE(w->hsbMainWindowAcross->value(), w->hsbMainWindowAcross->maximum());
        QCOMPARE(w->fraBasicLayout->x(), -twipsToPixelsX(w->hsbMainWindowAcross->maximum()));

        press(Qt::Key_F2);
        QCOMPARE(w->hsbMainWindowAcross->value(), 0);
        QCOMPARE(w->vsbMainWindowDown->value(), 0);
        QCOMPARE(w->fraBasicLayout->pos(), QPoint(0, 0));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->lstInstrumentTypes->currentRow(), 4);
        // The selected row alone would not reveal a name list refilled for another type, so the
        // first name is compared as well.
        QCOMPARE(w->lstInstrumentNames->item(0)->text(), firstBass);
        w->lstInstrumentTypes->setCurrentRow(0);
    }

    void rArmsTheRecordingWithoutPlayingItsKey()
    {
        // The caption tells the user to press F3, then R.
        press(Qt::Key_F3);
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdStartRecord));
        // Cleared just before R, so that a note sounded by that key would be the only thing in the
        // list.
        capture->clearMessages();
        press(Qt::Key_R);
        QCOMPARE(tuneState, int16_t(stateArmed));
        QCOMPARE(w->lblReadyToRecord->text(),
                 QStringLiteral("(Recording will start when you play the first note)"));
        // The keyboard is ready, and the R that moved the focus there sounds
        // nothing: the recording waits for the user's first note.
        QCOMPARE(w->activeSection, int16_t(3));
        QCOMPARE(focused(), static_cast<QWidget *>(w->key[255]));
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard (ready to use):"));
        QVERIFY(notesSent().isEmpty());

        press(Qt::Key_Z);
        QCOMPARE(tuneState, int16_t(stateRecording));
        // 0x90 is note-on for the first channel, 0x32 is note 50 and 0x63 is velocity 99. The
        // second message ends in a zero byte, so its length is given: without it QByteArray would
        // stop at the zero and hold two bytes.
        QCOMPARE(notesSent(), (QList<QByteArray>{QByteArray("\x90\x32\x63"), QByteArray("\x90\x32\x00", 3)}));
        press(Qt::Key_Escape);
        QCOMPARE(tuneState, int16_t(stateStopped));
        // The one note makes two events, its start and its end. Both are stored with status 144,
        // which is 0x90, and note 50, the values sent above.
        QCOMPARE(lstTrackTimes[1].size(), 2);
        for (const QString &event : lstTrackTimes[1])
            QVERIFY2(event.contains(QStringLiteral("|144,50,")), qPrintable(event));
        // Once the tune is stopped, F2, F4 and F5 do nothing, so the captions drop their hints
        // about them.
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard:"));
        QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments:"));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping:"));
        QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, use arrow keys."));
    }

    void theCountInOfAnAddedTrackPlaysNoStrayNote()
    {
        // The tune needs a first track, since the steps below add a second and queue the existing
        // one to play beside it.
        recordOneNote();
        // As Tracks > Add Track leaves it: Record offered, with the focus.
        chosenTrack = 2;
        w->setupNewTrack();
        // The instrument is set before the channel, which is worked out from both the instrument
        // and the track number.
        trackInst[2] = 33;
        curChannel = channelForTrack(33, 2);
        QVERIFY(w->queueExistingTracks());
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdStartRecord));

        // S and Esc have nothing to stop yet.
        press(Qt::Key_S);
        press(Qt::Key_Escape);
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));

        capture->clearMessages();
        press(Qt::Key_R);
        QCOMPARE(tuneState, int16_t(stateCountIn));
        QCOMPARE(focused(), static_cast<QWidget *>(w->key[255]));
        // Neither R as a note key nor the start of the count-in may send a note.
        QVERIFY(notesSent().isEmpty());
        // Esc in the count-in runs Stop, which gives the menus back.
        QVERIFY(!w->mnuFile->menuAction()->isEnabled());
        press(Qt::Key_Escape);
        QVERIFY(w->mnuFile->menuAction()->isEnabled());
        QVERIFY(notesSent().isEmpty());
        // The timer is stopped by hand so that this count-in cannot run on into the next test.
        w->tmrDelay->stop();
    }

    // Each of the three keys must stop both an armed and a running recording. init() runs before
    // each row, so each starts with an empty tune.
    void transportKeysFollowTheTuneState_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("S") << int(Qt::Key_S);
        QTest::newRow("R") << int(Qt::Key_R);
        QTest::newRow("Esc") << int(Qt::Key_Escape);
    }

    void transportKeysFollowTheTuneState()
    {
        QFETCH(int, key);
        // P with no tune does nothing.
        press(Qt::Key_F3);
        press(Qt::Key_P);
        QCOMPARE(tuneState, int16_t(stateEmpty));

        // Armed, and recording: the key stops.
        press(Qt::Key_R);
        // R left the keyboard active, where letters play notes. F3 goes back to the Recording
        // section, so that the key under test is read as a command, and there the focus lands on
        // Stop.
        press(Qt::Key_F3);
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdStopPlayRecord));
        press(key);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdStartPlay));

        newTune();
        press(Qt::Key_F3);
        press(Qt::Key_R);
        // X plays the first note, which takes the tune from armed to recording. The stop is then
        // tried from that state too.
        press(Qt::Key_X);
        QCOMPARE(tuneState, int16_t(stateRecording));
        press(Qt::Key_F3);
        press(key);
        QCOMPARE(tuneState, int16_t(stateStopped));

        // A stopped tune: R has no Record to press; P plays.
        press(Qt::Key_R);
        QCOMPARE(tuneState, int16_t(stateStopped));
        press(Qt::Key_P);
        QCOMPARE(tuneState, int16_t(statePlaying));
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdStopPlayRecord));
        // Playing: R does nothing; P (or S, or Esc) stops, and the first
        // playback of a new tune offers to save it.
        press(Qt::Key_R);
        QCOMPARE(tuneState, int16_t(statePlaying));
        // The answer is arranged before the key that stops the playing, since the box may open
        // while that key is still being handled. Rejecting it declines the offer.
        whenBoxOpens([](QDialog *box) { box->reject(); });
        // R has just been shown to do nothing while a tune plays, so its row stops the tune with P
        // instead.
        press(key == Qt::Key_R ? Qt::Key_P : key);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
    }

    void timekeepingLetters()
    {
        press(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(4));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping (choose type):"));
        press(Qt::Key_M);
        QVERIFY(w->optMetronome->isChecked());
        QVERIFY(shown(w->txtBeatRate));

        // S starts when Start is in front and stops when Stop is.
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
        // The same letter works both ways: the state goes from 1 to 2 on the first S and back to 1
        // on the second, with the visible button changing to match.
        press(Qt::Key_S);
        QCOMPARE(w->timeKeepButtonState, int16_t(2));
        QVERIFY(shown(w->cmdTimeKeepStop));
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdTimeKeepStop));
        press(Qt::Key_S);
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
        QVERIFY(shown(w->cmdTimeKeepStart));

        // Up and Down step the rate while the rate box has the focus, and
        // the caret goes after the last digit.
        press(Qt::Key_P);
        QCOMPARE(focused(), static_cast<QWidget *>(w->txtBeatRate));
        const int rate = w->txtBeatRate->text().toInt();
        // The caret is put in front of the digits, so the check after Up proves that the step
        // itself moved it to the end.
        w->txtBeatRate->setCursorPosition(0);
        press(Qt::Key_Up);
        // The step is 10: a rate of 100 would become 110, and Down would bring it back to 100.
        QCOMPARE(w->txtBeatRate->text().toInt(), rate + 10);
        QCOMPARE(w->txtBeatRate->cursorPosition(), w->txtBeatRate->text().size());
        press(Qt::Key_Down);
        QCOMPARE(w->txtBeatRate->text().toInt(), rate);
        // Elsewhere the arrows are the control's own.
        press(Qt::Key_B);
        QVERIFY(w->optRhythm->isChecked());
        press(Qt::Key_R);
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstRhythms));
        const int style = w->lstRhythms->currentRow();
        // With the rhythm list focused, Down moves the list by one row and does not step the beat
        // rate.
        press(Qt::Key_Down);
        QCOMPARE(w->lstRhythms->currentRow(), style + 1);
        // Choosing no timekeeping puts back what init() leaves alone; the F5 row of the section
        // test expects that button to have the focus.
        press(Qt::Key_N);
        QVERIFY(w->optNoTimeKeep->isChecked());
    }

    void headingsLightWhileTheirControlHasTheFocus()
    {
        // A section colour well away from the light green, so that a lit heading and an unlit one
        // cannot be mistaken for each other.
        timeKeepSecColour = colourFromRgb(200, 220, 255);
        w->applyColours();
        press(Qt::Key_F5);
        press(Qt::Key_M);
        press(Qt::Key_F2);
        QCOMPARE(w->activeSection, int16_t(1));
        press(Qt::Key_F5);
        press(Qt::Key_P);
        QCOMPARE(focused(), static_cast<QWidget *>(w->txtBeatRate));
        QCOMPARE(backColour(w->picBeatRateHdg), lightGreen);
        QCOMPARE(w->activeSection, int16_t(4));
        press(Qt::Key_F2);
        // F2 took the focus away from the rate box, so its heading falls back to the section's
        // colour, not to a fixed default.
        QCOMPARE(backColour(w->picBeatRateHdg), colourOf(timeKeepSecColour));
        press(Qt::Key_F5);
        press(Qt::Key_N);
    }

    void aScreenOf12000TwipsKeepsTheWindowMaximised()
    {
        // The limit itself counts as small: 12000 maximises and 12001 does not.
        w->screenWidthOverride = 12000;
        w->fitMainWindow();
        QTRY_VERIFY(w->isMaximized());

        // One twip more: a normal window the size of its sections.
        w->screenWidthOverride = 12001;
        w->fitMainWindow();
        QTRY_VERIFY(!w->isMaximized());
        const QRect keyboard = w->fraKeyboard->geometry();
        const QRect keepingTime = w->fraKeepingTime->geometry();
        // The window must hold whichever of the two sections reaches further right, and 300 twips
        // beyond it, which is 20 pixels at 15 twips to the pixel.
        const int right = std::max(keyboard.x() + keyboard.width(), keepingTime.x() + keepingTime.width());
        QTRY_COMPARE(w->frameGeometry().width(), right + twipsToPixelsX(300));
        // The part of the frame height outside the central widget, such as the title and menu
        // bars. It is added to the 150 twips left below the keyboard to get the whole frame
        // height.
        const int border = w->frameGeometry().height() - w->centralWidget()->height();
        QCOMPARE(w->frameGeometry().height(),
                 keyboard.y() + keyboard.height() + twipsToPixelsY(150) + border);
    }

    void theWidthFollowsTheWiderOfKeyboardAndTimekeeping()
    {
        w->screenWidthOverride = 20000;
        // A narrow keyboard: the Timekeeping section's right edge, 11775.
        w->fraKeyboard->setGeometry(twipsToPixelsX(90), twipsToPixelsY(4590), twipsToPixelsX(6000),
                                    twipsToPixelsY(3615));
        // The keyboard now ends at 90 + 6000 = 6090 twips, short of 11775, so the timekeeping edge
        // sets the width: 11775 + 300 = 12075 twips, or 805 pixels.
        w->fitMainWindow();
        const QRect keepingTime = w->fraKeepingTime->geometry();
        QTRY_COMPARE(w->frameGeometry().width(), keepingTime.x() + keepingTime.width() + twipsToPixelsX(300));
        // A wide one: the keyboard's right edge, whether shown or not.
        w->fraKeyboard->hide();
        // Now the keyboard ends at 90 + 13000 = 13090 twips, past 11775. Its geometry counts
        // although the frame is hidden.
        w->fraKeyboard->setGeometry(twipsToPixelsX(90), twipsToPixelsY(4590), twipsToPixelsX(13000),
                                    twipsToPixelsY(3615));
        w->fitMainWindow();
        QTRY_COMPARE(w->frameGeometry().width(),
                     twipsToPixelsX(90) + twipsToPixelsX(13000) + twipsToPixelsX(300));
    }

    void scrollBarsFollowTheScreenAndTheOptions_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("timeKeep");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        // At 11835 the window is still maximised, being under 12000, yet it needs no bars. The two
        // limits are separate.
        QTest::newRow("wide enough") << 11835.0 << true << true << true << false << false;
        // On a narrow screen the keyboard brings the vertical bar and the timekeeping brings the
        // horizontal one, as the rows below show by removing them in turn.
        QTest::newRow("everything shown") << 9000.0 << true << true << true << true << true;
        QTest::newRow("no timekeeping") << 9000.0 << true << true << false << true << false;
        QTest::newRow("no keyboard") << 9000.0 << false << true << true << false << true;
        QTest::newRow("neither") << 9000.0 << false << true << false << false << false;
    }

    void scrollBarsFollowTheScreenAndTheOptions()
    {
        QFETCH(double, screen);
        QFETCH(bool, keyboard);
        QFETCH(bool, recording);
        QFETCH(bool, timeKeep);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        layOut(screen, keyboard, recording, timeKeep);

        QCOMPARE(shown(w->vsbMainWindowDown), vertical);
        QCOMPARE(shown(w->hsbMainWindowAcross), horizontal);
        // One bar is enough to bring up the Scroll section and its F6 label.
        QCOMPARE(shown(w->fraScroll), vertical || horizontal);
        QCOMPARE(shown(w->lblFKey[5]), vertical || horizontal);
        QCOMPARE(w->vsbMainWindowDown->minimum(), 0);
        QCOMPARE(w->hsbMainWindowAcross->minimum(), 0);
        // The positions below are checked only for the 9000 rows, where the main frame is fitted
        // to a small screen.
        if (screen >= 11835)
            return;

        QCOMPARE(w->fraMainWindow->width(),
                 w->centralWidget()->width() - w->fraMainWindow->x() - twipsToPixelsX(30));
        QWidget *across = w->hsbMainWindowAcross;
        // In these rows the vertical bar goes with the keyboard. The frame then stops 150 twips
        // above the keyboard; without one it reaches 330 twips below the Recording section.
        if (vertical) {
            QCOMPARE(w->fraMainWindow->height(), w->fraKeyboard->y() - twipsToPixelsY(150));
        } else {
            QCOMPARE(w->fraMainWindow->height(),
                     w->fraRecording->y() + w->fraRecording->height() + twipsToPixelsY(330));
        }
        // The horizontal bar keeps its place at the bottom of the frame even when hidden, so the
        // Scroll heading can be measured against it: it ends one pixel before a visible bar, or
        // takes in the bar's width when only the vertical one shows.
        QCOMPARE(across->y(), w->fraMainWindow->height() - across->height());
        QCOMPARE(w->fraScroll->y(), across->y());
        if (horizontal)
            QCOMPARE(w->fraScroll->width(), across->x() - twipsToPixelsX(15));
        else if (vertical)
            QCOMPARE(w->fraScroll->width(), across->x() + across->width());
    }

    void theScrollSectionScrollsWithTheArrows()
    {
        layOut(9000, true, true, true);
        // A window narrower than the sections, as on a small screen.
        w->showNormal();
        w->resize(600, w->height());
        QTRY_COMPARE(w->width(), 600);
        // layOut() arranged the maximised window, so the bars' ranges have to be worked out again
        // for the width of 600 pixels.
        w->arrangeMainWindow();
        QScrollBar *across = w->hsbMainWindowAcross;
        QScrollBar *down = w->vsbMainWindowDown;
        // There must be room for a full step of 1000, or the check after Right would meet the end
        // of the bar instead.
        QVERIFY(across->maximum() > 1000);
        QVERIFY(down->maximum() > 0);
        const int16_t topic = helpTopic;

        press(Qt::Key_F6);
        QCOMPARE(w->activeSection, int16_t(5));
        checkLitLabel(5);
        // The Scroll section has no help topic of its own, so the previous one stays.
        QCOMPARE(helpTopic, topic);
        QCOMPARE(focused(), static_cast<QWidget *>(across));
        QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, use arrow keys."));

        press(Qt::Key_Right);
        QCOMPARE(across->value(), 1000);
        QCOMPARE(w->fraBasicLayout->x(), -twipsToPixelsX(1000));
        // Down on the horizontal bar scrolls down, on the vertical bar.
        press(Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        QCOMPARE(across->value(), 1000);
        // A step down is 250 twips but stops at the end of the bar: with a maximum of 180 the
        // value would be 180. The layout check that follows uses the value reached.
        QCOMPARE(down->value(), std::min(250, down->maximum()));
        QCOMPARE(w->fraBasicLayout->y(), -twipsToPixelsY(down->value()));
        // Left on the vertical bar scrolls left, on the horizontal bar.
        press(Qt::Key_Left);
        QCOMPARE(focused(), static_cast<QWidget *>(across));
        QCOMPARE(across->value(), 0);
        QCOMPARE(w->fraBasicLayout->x(), 0);
        press(Qt::Key_Up);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        QCOMPARE(down->value(), 0);
        QCOMPARE(w->activeSection, int16_t(5));
    }

    void aLoneVerticalBarTakesEveryArrow()
    {
        // The keyboard without the timekeeping leaves only the vertical bar.
        layOut(9000, true, true, false);
        w->showNormal();
        w->resize(600, w->height());
        QTRY_COMPARE(w->width(), 600);
        w->arrangeMainWindow();
        QScrollBar *down = w->vsbMainWindowDown;
        QVERIFY(!shown(w->hsbMainWindowAcross));
        QVERIFY(down->maximum() > 0);
        press(Qt::Key_F6);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        // With no horizontal bar to go to, Right acts as Down, by 250 or to the end, and Left acts
        // as Up, back to 0.
        press(Qt::Key_Right);
        QCOMPARE(down->value(), std::min(250, down->maximum()));
        press(Qt::Key_Left);
        QCOMPARE(down->value(), 0);
        QCOMPARE(w->fraBasicLayout->y(), 0);
    }

    void theOptionsShowAndHideTheirSections()
    {
        showRecordingButtons = false;
        w->applyRecordingButtonsOption();
        QVERIFY(!shown(w->fraRecording));
        QVERIFY(!shown(w->lblFKey[2]));
        // Hiding the Recording section also turns off the menu commands that start or open a tune.
        QVERIFY(!w->mnuFileNewTune->isEnabled());
        QVERIFY(!w->mnuOpenAnyTune->isEnabled());
        press(Qt::Key_F3);
        QCOMPARE(w->activeSection, int16_t(1));

        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        for (int16_t state : {stateEmpty, stateStopped, statePlaying}) {
            // The state is written directly, with no tune behind it, because only the layout's
            // answer to it is under test. It is set back to empty below.
            tuneState = state;
            w->applyRecordingButtonsOption();
            QVERIFY(shown(w->fraRecording));
            QVERIFY(w->mnuFileNewTune->isEnabled());
            QCOMPARE(shown(w->fraPlaybackRate), state == stateStopped);
        }
        enablePlaySpeedChange = false;
        w->applyRecordingButtonsOption();
        QVERIFY(!shown(w->fraPlaybackRate));
        enablePlaySpeedChange = true;
        tuneState = stateEmpty;
        w->applyRecordingButtonsOption();

        // Showing the Timekeeping section puts Start in front.
        QPushButton *start = w->cmdTimeKeepStart;
        QPushButton *stop = w->cmdTimeKeepStop;
        press(Qt::Key_F5);
        press(Qt::Key_M);
        // The metronome is running with Stop in front when the section is hidden, so the checks
        // after it is shown again prove a real change.
        press(Qt::Key_S);
        QCOMPARE(w->timeKeepButtonState, int16_t(2));
        QVERIFY(shown(stop));
        showTimeKeepButtons = false;
        w->applyTimeKeepOption();
        QCOMPARE(w->timeKeepButtonState, int16_t(0));
        QVERIFY(!shown(w->lblFKey[4]));
        showTimeKeepButtons = true;
        w->applyTimeKeepOption();
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
        QVERIFY(shown(w->fraKeepingTime));
        const QObjectList order = start->parentWidget()->children();
        // Qt keeps sibling widgets in stacking order, the last child on top, so the higher index
        // means that Start lies in front of Stop.
        QVERIFY(order.indexOf(start) > order.indexOf(stop));
        QVERIFY(shown(start));
        QVERIFY(!shown(stop));
        // S started the metronome and no key has stopped it since, so it is stopped here.
        w->stopMetro();
        press(Qt::Key_N);
    }

    void everySectionTakesItsColour()
    {
        // The five colours all differ, so a control painted with another section's colour fails.
        instrumentSecColour = colourFromRgb(255, 240, 200);
        recordingSecColour = colourFromRgb(220, 255, 220);
        keyboardSecColour = colourFromRgb(230, 230, 255);
        timeKeepSecColour = colourFromRgb(255, 220, 240);
        mainBackgroundColour = colourFromRgb(240, 240, 240);
        QLineEdit *rate = w->txtBeatRate;
        // Read before the colours are applied, as the value the rate box must keep.
        const QColor rateBase = rate->palette().color(QPalette::Base);
        w->applyColours();

        struct Painted {
            QWidget *control;
            Colour colour;
        };
        for (const Painted &p :
             {Painted{w->fraInstrument, instrumentSecColour},
              Painted{w->fraInstrumentTypeLbls, instrumentSecColour},
              Painted{w->lblInstrumentTypes[2], instrumentSecColour},
              Painted{w->lblInstChosen[4], instrumentSecColour}, Painted{w->fraRecording, recordingSecColour},
              Painted{w->fraPlaybackRate, recordingSecColour}, Painted{w->picPlayRateHdg, recordingSecColour},
              Painted{w->fraKeyboard, keyboardSecColour}, Painted{w->lblOctaveChange[0], keyboardSecColour},
              Painted{w->fraKeyboardNoDetail, keyboardSecColour},
              Painted{w->fraKeepingTime, timeKeepSecColour}, Painted{w->fraTimeKeepDetail, timeKeepSecColour},
              Painted{w->centralWidget(), mainBackgroundColour},
              Painted{w->fraBasicLayout, mainBackgroundColour}}) {
            QVERIFY(p.control);
            QCOMPARE(backColour(p.control), colourOf(p.colour));
            // The palette alone does not paint a plain child widget; it shows its own background
            // only when it fills it.
            QVERIFY(p.control->autoFillBackground());
        }
        // Lists show the colour in place of white.
        QCOMPARE(w->lstInstrumentNames->palette().color(QPalette::Base), colourOf(instrumentSecColour));
        // Lists draw their background from the Base role, not the Window role that backColour()
        // reads, so they are checked apart from the table.
        QCOMPARE(w->lstPlayRateTimes->palette().color(QPalette::Base), colourOf(recordingSecColour));
        // Not listed: the rate box, the F-key labels, the Scroll section,
        // the menu bar.
        QCOMPARE(rate->palette().color(QPalette::Base), rateBase);
        QCOMPARE(backColour(w->lblFKey[1]), lightGreen);
        QCOMPARE(backColour(w->lblFKey[3]), lightRed);
        QCOMPARE(backColour(w->fraScroll), QColor(192, 192, 192));
        QVERIFY(backColour(w->menuBar()) != colourOf(mainBackgroundColour));
        // The focused list's heading stays lit.
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        // This heading lies in a section that was just repainted, so the light green must survive
        // or be put back when the colours are applied.
        QCOMPARE(backColour(w->picInstTypeLbl), lightGreen);
    }
};

KANOLU_GUI_TEST_MAIN(SectionsTest)
#include "sections_test.moc"
