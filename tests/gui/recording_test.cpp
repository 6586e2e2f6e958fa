// The Recording/Playback section: a tune recorded from the PC keys plays
// back at its recorded times and twice as fast at half of them; an added
// track counts in, plays against the tune (also at another speed) and is
// kept or dropped as answered; Stop during the count-in records nothing;
// the recording limit warns and stops; a tune of no length shows an empty
// bar. The clock is the test's; what was played is read from the capture.
#include "box_test_support.h"
#include "core/backing_files.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window/frm_save.h"
#include "main_window/keyboard_keys.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/data_folder.h"
#include "support/file_contents.h"
#include "support/keyboard_user.h"
#include "support/x11_keys.h"
#include "ui/frm_my_msg_box.h"

#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <functional>

#include <memory>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

struct NoteAt {
    double ms;
    int status;
    int note;
    int velocity;
};

void answerKeepNewTrack(int16_t answer)
{
    whenBoxOpensLater([answer](QDialog *box) {
        auto *msg = qobject_cast<frmMyMsgBox *>(box);
        QVERIFY(msg);
        QCOMPARE(msg->windowTitle(), QStringLiteral("Keep New Track?"));
        msg->button(answer)->click();
    });
}

// The track lists of a tune file as read back.
TrackLists savedLists(const QString &path)
{
    MidiFile file;
    OpenedTune tune;
    QString error;
    [&] { QVERIFY2(readTuneFile(file, path, tune, error), qPrintable(error)); }();
    return tune.lists;
}

const QString exitQuestion = QStringLiteral("Are you sure you want to exit the 'Kanolu Music' program?");

} // namespace

class RecordingTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;
    double clockNow = 1000.0;

    void setClock(double seconds) { clockNow = seconds; }

    // Note messages sent since the capture's clock stood at `from`, with
    // their times from then.
    std::vector<NoteAt> notesSince(double from) const
    {
        std::vector<NoteAt> notes;
        for (const CapturedMessage &m : capture->messages()) {
            const int status = static_cast<uint8_t>(m.bytes.at(0));
            if (m.bytes.size() == 3 && (status & 0xF0) == 0x90)
                notes.push_back({m.timeMs - from, status, static_cast<uint8_t>(m.bytes.at(1)),
                                 static_cast<uint8_t>(m.bytes.at(2))});
        }
        return notes;
    }

    static QWidget *focused()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f : QApplication::activeWindow();
    }

    void focusKeyboard()
    {
        if (QApplication::focusWidget() != w->key[255])
            w->key[255]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
    }

    void keyAt(double seconds, Qt::Key key, bool press)
    {
        setClock(seconds);
        if (press)
            QTest::keyPress(focused(), key);
        else
            QTest::keyRelease(focused(), key);
    }

    // Z (note 50) 0.00-0.50 s, X (note 52) 1.00-1.75 s, Z 2.25-2.50 s,
    // from a recording clock that starts at `start`.
    void playThreeNotes(double start)
    {
        keyAt(start, Qt::Key_Z, true);
        keyAt(start + 0.5, Qt::Key_Z, false);
        keyAt(start + 1.0, Qt::Key_X, true);
        keyAt(start + 1.75, Qt::Key_X, false);
        keyAt(start + 2.25, Qt::Key_Z, true);
        keyAt(start + 2.5, Qt::Key_Z, false);
    }

    const QStringList threeNotes{"0000.00|1|144,50,99", "0000.50|2|144,50,0",  "0001.00|1|144,52,99",
                                 "0001.75|2|144,52,0",  "0002.25|1|144,50,99", "0002.50|2|144,50,0"};

    // Records the three notes as a new tune and stops.
    void recordNewTune()
    {
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateArmed));
        focusKeyboard();
        playThreeNotes(1000);
        setClock(1003);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[1], threeNotes);
    }

    // Plays the tune and returns its notes, the save question answered
    // (or none asked) and the playback over.
    std::vector<NoteAt> playTune()
    {
        bool asked = false;
        if (askSaveAfterPlay && tuneChanged)
            whenBoxOpensLater([&asked](QDialog *box) {
                asked = true;
                box->reject();
            });
        const bool expectAsked = askSaveAfterPlay && tuneChanged;
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        [&] { QCOMPARE(tuneState, int16_t(statePlaying)); }();
        capture->clearMessages();
        const double start = capture->now();
        capture->advanceBy(10000);
        const std::vector<NoteAt> notes = notesSince(start);
        // The queue's end presses Stop.
        [&] { QTRY_COMPARE(tuneState, int16_t(stateStopped)); }();
        [&] { QCOMPARE(asked, expectAsked); }();
        return notes;
    }

    // As Tracks > Add Track does: the new track set up, its instrument
    // chosen and the tune queued.
    void addTrack(int16_t track, int16_t instrument)
    {
        chosenTrack = track;
        w->setupNewTrack();
        trackInst[track] = instrument;
        curChannel = channelForTrack(instrument, track);
        QVERIFY(w->queueExistingTracks());
    }

    // Record pressed for an added track; returns when it records (state 7),
    // the clock at the recording's start.
    double countIn()
    {
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        [&] { QCOMPARE(tuneState, int16_t(stateCountIn)); }();
        const double press = clockNow;
        setClock(press + 2.9);
        w->tmrDelay_Timer();
        setClock(press + 3.0);
        w->tmrDelay_Timer();
        [&] { QCOMPARE(tuneState, int16_t(stateRecordingTrack)); }();
        return press + 3.0;
    }

private slots:
    void initTestCase()
    {
        capture = captureOutput();
        setMonotonicSource([this] { return clockNow; });
        keyboardUserOptions();
        selectInstInKanolu = true;
        showKeyboardShortcuts = true;
        showOctaveChange = true;
        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        showPlayProgress = true;
        showTimeKeepButtons = true;
        timesUsed = 1;
        currentScreen = screenMain;
    }

    void cleanupTestCase()
    {
        releaseOutput();
        setMonotonicSource({});
    }

    void init()
    {
        setClock(1000);
        heldNotes = {};
        tuneChanged = false;
        askSaveAfterPlay = true;
        enablePlaySpeedChange = true;
        QVERIFY(loadMainWindow(w));
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        QCOMPARE(tuneState, int16_t(stateEmpty));
        QVERIFY(w->cmdStartRecord->isEnabled());
        QVERIFY(!w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
    }

    void cleanup()
    {
        setPendingEventsProcessor({});
        w.reset();
        MIDIOutput1().closeOutput();
        MIDIInput1().closeInput();
        MIDIInput1().setBackendOverride({});
        inputPort = 0;
    }

    void recordedTunePlaysBackAtItsTimesAndTwiceAsFast()
    {
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateArmed));
        QVERIFY(w->lblReadyToRecord->isVisible());
        QCOMPARE(w->lblReadyToRecord->text(),
                 QStringLiteral("(Recording will start when you play the first note)"));
        QVERIFY(!w->cmdStartRecord->isEnabled());
        QVERIFY(w->cmdStopPlayRecord->isEnabled());
        QVERIFY(!w->mnuFile->menuAction()->isEnabled());
        QVERIFY(w->fraRecording->title().endsWith(QStringLiteral("S to stop recording):")));

        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        QCOMPARE(tuneState, int16_t(stateRecording));
        QVERIFY(!w->lblReadyToRecord->isVisible());
        QVERIFY(w->lblPlayStatus->isVisible());
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Recording ..."));
        QVERIFY(w->tmrProgress->isActive());
        keyAt(1000.5, Qt::Key_Z, false);
        keyAt(1001, Qt::Key_X, true);
        keyAt(1001.75, Qt::Key_X, false);
        keyAt(1002.25, Qt::Key_Z, true);
        keyAt(1002.5, Qt::Key_Z, false);
        setClock(1001.5);
        w->tmrProgress_Timer();
        QCOMPARE(w->lblElapsedTime->text(), QStringLiteral("1 sec"));

        setClock(1003);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[1], threeNotes);
        QCOMPARE(trackInst[1], int16_t(1));
        QCOMPARE(trackInst[2], int16_t(-1));
        QVERIFY(std::abs(tuneLen - 2.5) < 1e-9);
        QVERIFY(tuneChanged);
        QVERIFY(w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        QVERIFY(!w->cmdStartRecord->isEnabled());
        QVERIFY(w->mnuFile->menuAction()->isEnabled());
        QVERIFY(w->mnuFileSaveTune->isEnabled());
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 20);
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("2.5 sec"));
        QVERIFY(w->fraPlaybackRate->isVisible());

        // Normal speed; the first playback after a recording offers to save.
        const std::vector<NoteAt> expected{{0, 0x90, 50, 99},   {500, 0x90, 50, 0},   {1000, 0x90, 52, 99},
                                           {1750, 0x90, 52, 0}, {2250, 0x90, 50, 99}, {2500, 0x90, 50, 0}};
        std::vector<NoteAt> played = playTune();
        QCOMPARE(played.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            QVERIFY2(std::abs(played[i].ms - expected[i].ms) <= 10,
                     qPrintable(QString::number(played[i].ms)));
            QCOMPARE(played[i].note, expected[i].note);
            QCOMPARE(played[i].velocity, expected[i].velocity);
        }
        QVERIFY(!askSaveAfterPlay);

        // "2 times faster": the length shown and the notes take half the time.
        w->lstPlayRateTimes->setCurrentRow(16);
        QCOMPARE(w->lstPlayRateTimes->currentItem()->text(), QStringLiteral("2 times faster"));
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("1.2 sec"));
        played = playTune();
        QCOMPARE(playRate, int16_t(4));
        QCOMPARE(played.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            QVERIFY2(std::abs(played[i].ms - expected[i].ms / 2) <= 10,
                     qPrintable(QString::number(played[i].ms)));
    }

    void playingShowsTheTuneAndStopEndsIt()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Now playing  "));
        QCOMPARE(w->lblFileName->text(), QStringLiteral("(unsaved tune)"));
        QCOMPARE(w->lblPlayStatus->geometry().right() + 1, w->lblFileName->x());
        QVERIFY(!w->lstPlayRateTimes->isEnabled());
        QVERIFY(w->fraRecording->title().endsWith(QStringLiteral("S to stop playing):")));

        setClock(clockNow + 1.25);
        capture->advanceBy(1250);
        w->tmrProgress_Timer();
        QCOMPARE(w->lblElapsedTime->text(), QStringLiteral("1 sec"));
        const int full = w->picPlayProgress->contentsRect().width();
        QCOMPARE(w->picPlayProgressBar->width(), static_cast<int>(full * 1.25 / 2.5));

        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!w->lblPlayStatus->isVisible()); // no name to show
        QVERIFY(w->lstPlayRateTimes->isEnabled());
        QVERIFY(!w->tmrProgress->isActive());
        capture->clearMessages();
        capture->advanceBy(5000);
        QVERIFY(notesSince(0).empty()); // the rest of the tune is gone
    }

    void withoutTheSpeedListTheTunePlaysAtNormalSpeed()
    {
        enablePlaySpeedChange = false;
        recordNewTune();
        QVERIFY(!w->fraPlaybackRate->isVisible());
        w->lstPlayRateTimes->setCurrentRow(16);
        askSaveAfterPlay = false;
        const std::vector<NoteAt> played = playTune();
        QCOMPARE(playRate, int16_t(0));
        QCOMPARE(played.size(), size_t(6));
        QVERIFY(std::abs(played[5].ms - 2500) <= 10);
    }

    void addedTrackIsRecordedInStepAndKept()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        addTrack(2, 33);
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));
        QCOMPARE(curTrack, int16_t(2));
        QVERIFY(w->cmdStartRecord->isEnabled());

        setClock(2000);
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateCountIn));
        QCOMPARE(w->lblReadyToRecord->text(),
                 QStringLiteral("Recording of Accompaniment track will start in 3 sec"));
        QVERIFY(w->tmrDelay->isActive());
        QVERIFY(!w->mnuTracks->menuAction()->isEnabled());
        for (auto [t, shown] : {std::pair{2000.2, 3}, {2001.2, 2}, {2002.5, 1}}) {
            setClock(t);
            w->tmrDelay_Timer();
            QCOMPARE(w->lblReadyToRecord->text(),
                     QStringLiteral("Recording of the Accompaniment track will start in %1 sec").arg(shown));
        }
        QCOMPARE(tuneState, int16_t(stateCountIn));

        // The count-in ends: the tune starts playing and the new track records.
        capture->clearMessages();
        const double queueStart = capture->now();
        setClock(2003);
        w->tmrDelay_Timer();
        QCOMPARE(tuneState, int16_t(stateRecordingTrack));
        QVERIFY(!w->tmrDelay->isActive());
        QVERIFY(!w->lblReadyToRecord->isVisible());
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Recording ..."));
        QVERIFY(w->picPlayProgress->isVisible());

        focusKeyboard();
        // The user plays along with the second note of the melody.
        capture->advanceBy(1000);
        keyAt(2004, Qt::Key_Z, true);
        capture->advanceBy(500);
        keyAt(2004.5, Qt::Key_Z, false);
        const std::vector<NoteAt> heard = notesSince(queueStart);
        QVERIFY(heard.size() >= 4);
        QCOMPARE(heard[2].note, 52); // the melody's second note, from the queue
        QVERIFY(std::abs(heard[2].ms - 1000) <= 10);

        setClock(2005);
        answerKeepNewTrack(msgYes);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[2], (QStringList{"0001.00|1|145,50,99", "0001.50|2|145,50,0"}));
        QCOMPARE(lstTrackTimes[1], threeNotes);
        QCOMPARE(trackInst[2], int16_t(33));
        QVERIFY(std::abs(tuneLen - 2.5) < 1e-9);
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Tune name: "));

        // Played back, the two tracks sound together.
        const std::vector<NoteAt> played = playTune();
        auto startOf = [&played](int status, int note) {
            for (const NoteAt &n : played)
                if (n.status == status && n.note == note && n.velocity > 0)
                    return n.ms;
            return -1.0;
        };
        QVERIFY(std::abs(startOf(0x90, 52) - 1000) <= 10);
        QVERIFY(std::abs(startOf(0x91, 50) - 1000) <= 10);
    }

    void addedTrackAtAnotherSpeedIsStoredInTuneTime()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        w->lstPlayRateTimes->setCurrentRow(16); // "2 times faster"
        playTune();
        QCOMPARE(playRate, int16_t(4));

        addTrack(3, 34);
        capture->clearMessages();
        const double queueStart = capture->now();
        const double start = countIn();
        focusKeyboard();
        // At twice the speed the melody's second note comes after 0.5 s.
        capture->advanceBy(500);
        const std::vector<NoteAt> heard = notesSince(queueStart);
        QVERIFY(heard.size() >= 3);
        QVERIFY(std::abs(heard[2].ms - 500) <= 10);
        keyAt(start + 0.5, Qt::Key_X, true);
        keyAt(start + 0.75, Qt::Key_X, false);

        answerKeepNewTrack(msgYes);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[3], (QStringList{"0001.00|1|146,52,99", "0001.50|2|146,52,0"}));
    }

    // Whatever speed the tune played at while a track was added, the list
    // shows Normal Speed afterwards, and that is the speed the tune is
    // saved with and the next added track plays along at; the new notes,
    // kept in the tune's own time, sound with the melody at every speed.
    void theSpeedShownAfterAnAddedTrackIsTheSpeedUsed_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("1 1/4 times faster") << 19;
        QTest::newRow("2 times faster") << 16;
        QTest::newRow("2 times slower") << 24;
    }

    void theSpeedShownAfterAnAddedTrackIsTheSpeedUsed()
    {
        QFETCH(int, row);
        // Tune seconds a second of playback at a list row.
        const auto factor = [](int listRow) {
            const int step = normalSpeedItem - listRow;
            return step >= 0 ? 1 + step / 4.0 : 1 / (1 - step / 4.0);
        };
        auto startOf = [](const std::vector<NoteAt> &notes, int status, int note) {
            for (const NoteAt &n : notes)
                if (n.status == status && n.note == note && n.velocity > 0)
                    return n.ms;
            return -1.0;
        };
        recordNewTune();
        askSaveAfterPlay = false;
        w->lstPlayRateTimes->setCurrentRow(row);
        playTune();

        // The bass comes in with the melody's second note, 1 s into the tune.
        addTrack(3, 34);
        const double start = countIn();
        focusKeyboard();
        keyAt(start + 1.0 / factor(row), Qt::Key_X, true);
        keyAt(start + 1.5 / factor(row), Qt::Key_X, false);
        answerKeepNewTrack(msgYes);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[3], (QStringList{"0001.00|1|146,52,99", "0001.50|2|146,52,0"}));
        QCOMPARE(w->lstPlayRateTimes->currentItem()->text(), QStringLiteral("Normal Speed"));

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("added.mid"));
        QVERIFY(w->FinishSaveTune(path));
        QCOMPARE(savedPlayRate(path), QByteArray("0"));

        // Another track added: the tune plays along at normal speed.
        addTrack(2, 33);
        capture->clearMessages();
        const double queueStart = capture->now();
        countIn();
        capture->advanceBy(1005);
        const std::vector<NoteAt> alongside = notesSince(queueStart);
        QVERIFY2(std::abs(startOf(alongside, 0x90, 52) - 1000) <= 10,
                 qPrintable(QString::number(startOf(alongside, 0x90, 52))));
        QVERIFY(std::abs(startOf(alongside, 0x92, 52) - 1000) <= 10);
        answerKeepNewTrack(msgNo);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));

        for (const int playRow : {normalSpeedItem, row, 0, 28}) {
            w->lstPlayRateTimes->setCurrentRow(playRow);
            const std::vector<NoteAt> played = playTune();
            const double at = 1000 / factor(playRow);
            QVERIFY2(std::abs(startOf(played, 0x90, 52) - at) <= 10, qPrintable(QString::number(playRow)));
            QVERIFY2(std::abs(startOf(played, 0x92, 52) - at) <= 10, qPrintable(QString::number(playRow)));
        }
    }

    // With the speed list switched off the tune plays at normal speed,
    // whatever speed it last had: an added track's accompaniment too.
    void withoutTheSpeedListAnAddedTrackPlaysAlongAtNormalSpeed()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        w->lstPlayRateTimes->setCurrentRow(16); // "2 times faster"
        playTune();
        enablePlaySpeedChange = false;
        w->applyRecordingButtonsOption();
        QVERIFY(!w->fraPlaybackRate->isVisible());
        addTrack(3, 34);
        QCOMPARE(MIDIOutput1().speedChange(), 0);
    }

    void addedTrackDroppedWhenNotKept()
    {
        recordNewTune();
        addTrack(3, 34);
        const double start = countIn();
        focusKeyboard();
        keyAt(start + 0.5, Qt::Key_X, true);
        keyAt(start + 0.75, Qt::Key_X, false);
        QCOMPARE(lstTrackTimes[3].size(), 2);
        // The tune playing to its end ends the recording too.
        answerKeepNewTrack(msgNo);
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(lstTrackTimes[3].isEmpty());
        QCOMPARE(trackInst[3], int16_t(0));
        QCOMPARE(lstTrackTimes[1], threeNotes);
        QVERIFY(std::abs(tuneLen - 2.5) < 1e-9);
    }

    void stopDuringTheCountInRecordsNothing()
    {
        recordNewTune();
        addTrack(3, 34);
        const int queued = MIDIOutput1().queuedMessageCount();
        QVERIFY(queued > 0);

        setClock(3000);
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateCountIn));
        setClock(3001);
        w->tmrDelay_Timer();
        focusKeyboard();
        keyAt(3001.5, Qt::Key_X, true); // heard, not recorded
        keyAt(3001.7, Qt::Key_X, false);

        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));
        QVERIFY(!w->tmrDelay->isActive());
        QVERIFY(!w->lblReadyToRecord->isVisible());
        QVERIFY(w->cmdStartRecord->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        QVERIFY(w->mnuFile->menuAction()->isEnabled());
        QVERIFY(lstTrackTimes[3].isEmpty());
        QVERIFY(w->fraRecording->title().endsWith(QStringLiteral("R to start recording Bass track):")));

        // The tune is ready again for Record, and plays only when asked.
        QCOMPARE(MIDIOutput1().queuedMessageCount(), queued);
        capture->clearMessages();
        setClock(3004);
        w->tmrDelay_Timer();
        capture->advanceBy(5000);
        QVERIFY(notesSince(0).empty());
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));

        const double start = countIn();
        QVERIFY(start > 3004);
        answerKeepNewTrack(msgNo);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }

    void fiveMinuteRecordingWarnsThenStopsItself()
    {
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        keyAt(1001, Qt::Key_Z, false);
        QCOMPARE(tuneState, int16_t(stateRecording));

        setClock(1290);
        w->tmrProgress_Timer();
        QVERIFY(!w->lblMaxTimeMsg[0]->isVisible());
        for (auto [t, left] : {std::pair{1290.1, 10}, {1295.5, 5}, {1300.0, 1}}) {
            setClock(t);
            w->tmrProgress_Timer();
            QVERIFY(w->lblMaxTimeMsg[0]->isVisible());
            QCOMPARE(w->lblMaxTimeMsg[0]->text(), QStringLiteral("Maximum recording time nearly up: "));
            QVERIFY(w->lblMaxTimeMsg[1]->isVisible());
            QCOMPARE(w->lblMaxTimeMsg[1]->text(), QStringLiteral("%1 sec left").arg(left));
            QCOMPARE(tuneState, int16_t(stateRecording));
        }
        QCOMPARE(w->lblElapsedTime->text(), QStringLiteral("5 min 0 sec"));
        setClock(1300.2);
        w->tmrProgress_Timer();
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!w->lblMaxTimeMsg[0]->isVisible());
        QVERIFY(!w->lblMaxTimeMsg[1]->isVisible());
        QVERIFY(!w->tmrProgress->isActive());
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0001.00|2|144,50,0"}));
    }

    // The user plays on as the recording reaches its limit: the notes
    // held or tapped then are not the section's letters (P plays), and a
    // note held across the limit ends at it.
    void notesPlayedAsTheLimitStopsTheRecordingRunNothing()
    {
        askSaveAfterPlay = false;
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        X11Keys keys;
        keys.strike(w.get(), Qt::Key_Z);
        QCOMPARE(tuneState, int16_t(stateRecording));
        setClock(1299.5);
        keys.press(w.get(), Qt::Key_B);
        setClock(1300.2);
        w->tmrProgress_Timer();
        QCOMPARE(tuneState, int16_t(stateStopped));
        const int noteB = 48 + semitoneForCharacter(u'B');
        QCOMPARE(lstTrackTimes[1].last(), QStringLiteral("0300.00|2|144,%1,0").arg(noteB));

        keys.repeat(w.get(), Qt::Key_B);
        // Each P is checked on its own: a second one would stop what a
        // first one started.
        keys.strike(w.get(), Qt::Key_P);
        QCOMPARE(tuneState, int16_t(stateStopped));
        setClock(clockNow + 0.3);
        keys.strike(w.get(), Qt::Key_P);
        QCOMPARE(tuneState, int16_t(stateStopped));
        setClock(clockNow + 0.3);
        keys.press(w.get(), Qt::Key_P);
        QCOMPARE(tuneState, int16_t(stateStopped));
        setClock(clockNow + openingKeyGuardSecs + 0.1);
        keys.repeat(w.get(), Qt::Key_P); // held from before: still nothing
        QCOMPARE(tuneState, int16_t(stateStopped));
        keys.release(w.get(), Qt::Key_P);
        keys.release(w.get(), Qt::Key_B);

        // A quiet moment later P plays, and the keys work as before.
        setClock(clockNow + openingKeyGuardSecs + 0.1);
        keys.strike(w.get(), Qt::Key_P);
        QCOMPARE(tuneState, int16_t(statePlaying));
        keys.strike(w.get(), Qt::Key_Escape);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }

    void recordingWithTheBackingStartsAtItsFirstPosition()
    {
        w->optRhythm->click();
        QVERIFY(backingChosen);
        w->txtBeatRate->clear();
        QTest::keyClicks(w->txtBeatRate, QStringLiteral("120"));
        QVERIFY(w->lstRhythms->currentItem()); // the backing files beside the program
        const QString style = w->lstRhythms->currentItem()->text();
        capture->clearMessages();
        const double origin = capture->now();
        const double t0 = clockNow;
        auto playUntil = [&](double ms) {
            capture->advanceTo(origin + ms);
            setClock(t0 + ms / 1000.0);
            QCoreApplication::processEvents();
        };
        QTest::mouseClick(w->cmdTimeKeepStart, Qt::LeftButton);
        QVERIFY(backingOn);
        QVERIFY(w->chkRecordBacking->isChecked());
        w->optImmedRecordBacking->click();
        const double barMs = 500.0 * backingPattern.patternSubBeats / backingPattern.subBeatsPerBeat;
        playUntil(250); // the first bar has begun

        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateArmed));
        QCOMPARE(w->lblReadyToRecord->text(),
                 QStringLiteral("(Recording will start when the rhythm returns to the start)"));
        QCOMPARE(w->lblTimeKeepChosen->text(),
                 QStringLiteral("Backing (%1),\nat 120 beats per minute.").arg(style));
        QVERIFY(!w->fraTimeKeepDetail->isVisible());
        playUntil(barMs - 100);
        QCOMPARE(tuneState, int16_t(stateArmed));
        playUntil(barMs + 100);
        QCOMPARE(tuneState, int16_t(stateRecording));
        QCOMPARE(recordStart, t0 + barMs / 1000.0);

        focusKeyboard();
        keyAt(recordStart + 0.5, Qt::Key_Z, true);
        keyAt(recordStart + 0.75, Qt::Key_Z, false);
        playUntil(barMs + 1200);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!backingOn);
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.50|1|144,50,99", "0000.75|2|144,50,0"}));
        // The rhythm track is the backing from its first position on.
        QVERIFY(!lstTrackTimes[4].isEmpty());
        QVERIFY(lstTrackTimes[4].first().startsWith(QStringLiteral("0000.00|1|153,")));
        QVERIFY(trackInst[4] > 0);
        QVERIFY(tuneLen >= 1.2 - 1e-9);
    }

    void theTracksItemsAreOfferedOnlyWithTheirCommands()
    {
        int edits = 0;
        w->setMenuCommand(w->mnuEditNotes, [&edits] { ++edits; });
        QVERIFY(!w->mnuEditNotes->isEnabled()); // no tune to edit yet

        recordNewTune();
        for (QAction *a : {w->mnuFileNewTune, w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuFileConvertToWav,
                           w->mnuEditNotes})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        // The track items are offered with their dialogs.
        for (QAction *a : {w->mnuAddTrack, w->mnuDeleteTrack, w->mnuTracksVolumes})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        w->mnuEditNotes->trigger();
        QCOMPARE(edits, 1);

        // A command given once the tune allows it is offered at once; one
        // taken away is not offered any more.
        int volumes = 0;
        w->setMenuCommand(w->mnuTracksVolumes, [&volumes] { ++volumes; });
        QVERIFY(w->mnuTracksVolumes->isEnabled());
        w->mnuTracksVolumes->trigger();
        QCOMPARE(volumes, 1);
        w->setMenuCommand(w->mnuEditNotes, {});
        QVERIFY(!w->mnuEditNotes->isEnabled());
    }

    // The tune ends while the user plays on from the PC keyboard: the
    // question it asks opens under a held note key and more notes, none of
    // which answers it; the note held is silenced; the user's own answer
    // comes once they have looked.
    void addedTrackEndingUnderTheUsersNotesIsAskedAbout()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        addTrack(2, 33);
        const double start = countIn();
        focusKeyboard();
        X11Keys keys;
        const int noteN = 48 + semitoneForCharacter(u'N');
        keys.press(w.get(), Qt::Key_N);
        setClock(start + 0.5);
        keys.release(w.get(), Qt::Key_N);
        setClock(start + 2.4);
        keys.press(w.get(), Qt::Key_N); // held past the tune's end

        bool openThroughNotes = false;
        whenBoxOpensLater<frmMyMsgBox>(
            [&](frmMyMsgBox *box) {
                QCOMPARE(box->windowTitle(), QStringLiteral("Keep New Track?"));
                keys.repeat(box, Qt::Key_N);
                keys.repeat(box, Qt::Key_N, true);
                keys.strike(box, Qt::Key_B);
                keys.strike(box, Qt::Key_Y);
                setClock(clockNow + openingKeyGuardSecs + 0.1);
                keys.repeat(box, Qt::Key_N);
                openThroughNotes = box->isVisible();
                keys.release(box, Qt::Key_N);
                keys.press(box, Qt::Key_Y);
            },
            w.get());
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(openThroughNotes);
        QCOMPARE(trackInst[2], int16_t(33));
        QCOMPARE(lstTrackTimes[2].size(), 4);
        QCOMPARE(lstTrackTimes[1], threeNotes);

        // Every N the user sounded was ended, the one held at the end too.
        int sounding = 0;
        for (const NoteAt &n : notesSince(0))
            if (n.status == 0x91 && n.note == noteN)
                sounding += n.velocity > 0 ? 1 : -1;
        QCOMPARE(sounding, 0);
        QVERIFY(!notesSince(0).empty());
    }

    // Stop clicked: "Keep New Track?" answers the user's own click and
    // takes the next key at once.
    void keepNewTrackAfterStopTakesAKeyAtOnce()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        addTrack(3, 34);
        const double start = countIn();
        focusKeyboard();
        keyAt(start + 0.5, Qt::Key_X, true);
        keyAt(start + 0.75, Qt::Key_X, false);
        whenBoxOpensLater([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_N); }, w.get());
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(lstTrackTimes[3].isEmpty());
    }

    // The playback of a tune never saved ends while a note key is held:
    // the save prompt's N (No Save) and Q (Quick Save) are note keys too.
    void savePromptAfterPlaybackIgnoresTheNotesPlayed()
    {
        recordNewTune();
        QVERIFY(askSaveAfterPlay && tuneChanged && tuneFileName.isEmpty());
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        focusKeyboard();
        X11Keys keys;
        keys.press(w.get(), Qt::Key_N);

        bool openThroughNotes = false;
        whenBoxOpensLater<frmSave>(
            [&](frmSave *prompt) {
                keys.repeat(prompt, Qt::Key_N);
                keys.strike(prompt, Qt::Key_Q);
                keys.strike(prompt, Qt::Key_S);
                setClock(clockNow + openingKeyGuardSecs + 0.1);
                keys.repeat(prompt, Qt::Key_N, true);
                openThroughNotes = prompt->isVisible();
                keys.release(prompt, Qt::Key_N);
                keys.strike(prompt, Qt::Key_N);
            },
            w.get());
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        QVERIFY(openThroughNotes);
        QVERIFY(tuneFileName.isEmpty()); // no quick save
        QVERIFY(!askSaveAfterPlay);
    }

    // Whatever ends the recording, with whatever keeps time, the note held
    // then is recorded as let go there (at the limit, at the limit's time),
    // never left sounding in the tune: stopping the metronome or backing
    // restarts the output, which silences it without a release.
    void aNoteHeldAsTheRecordingStopsIsLetGoThere_data()
    {
        QTest::addColumn<QString>("timeKeep");
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("release");
        QTest::newRow("metronome, Stop clicked") << "metronome" << "Stop" << "0002.00";
        QTest::newRow("metronome, Esc") << "metronome" << "Esc" << "0002.00";
        QTest::newRow("backing, Esc") << "backing" << "Esc" << "0002.00";
        QTest::newRow("metronome, the limit") << "metronome" << "limit" << "0300.00";
        QTest::newRow("nothing keeps time, Esc") << "none" << "Esc" << "0002.00";
    }

    void aNoteHeldAsTheRecordingStopsIsLetGoThere()
    {
        QFETCH(QString, timeKeep);
        QFETCH(QString, road);
        QFETCH(QString, release);
        if (timeKeep != QLatin1String("none")) {
            (timeKeep == QLatin1String("metronome") ? w->optMetronome : w->optRhythm)->click();
            QTest::mouseClick(w->cmdTimeKeepStart, Qt::LeftButton);
            QVERIFY(metroOn || backingOn);
            // The recording starts with the first note.
            w->chkRecordBacking->setChecked(false);
        }
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        QCOMPARE(tuneState, int16_t(stateRecording));
        keyAt(1000.5, Qt::Key_Z, false);
        keyAt(1001, Qt::Key_X, true);

        if (road == QLatin1String("Stop")) {
            setClock(1002);
            QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        } else if (road == QLatin1String("limit")) {
            setClock(1300.2);
            w->tmrProgress_Timer();
        } else {
            setClock(1002);
            X11Keys().strike(w.get(), Qt::Key_Escape);
        }
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!metroOn && !backingOn);
        keyAt(clockNow + 0.5, Qt::Key_X, false); // let go after the stop: nothing more
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0000.50|2|144,50,0",
                                                "0001.00|1|144,52,99", release + "|2|144,52,0"}));
    }

    // The mouse lets go of a key of the on-screen keyboard as Esc (or a
    // click on Stop) ends the recording: the stop waits in the queue and
    // is handled while the key's release goes out, when the stop no longer
    // finds the note held. The release is the tune's all the same, and
    // the file's saved from it.
    void aKeyLetGoWithTheMouseAsTheRecordingStopsIsLetGoThere_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::addColumn<bool>("addedTrack");
        QTest::newRow("Esc") << "Esc" << false;
        QTest::newRow("Stop clicked") << "Stop" << false;
        QTest::newRow("Esc, adding a track") << "Esc" << true;
    }

    void aKeyLetGoWithTheMouseAsTheRecordingStopsIsLetGoThere()
    {
        QFETCH(QString, stop);
        QFETCH(bool, addedTrack);
        double start = 1000;
        int track = 1;
        if (addedTrack) {
            recordNewTune();
            askSaveAfterPlay = false;
            addTrack(2, 33);
            start = countIn();
            answerKeepNewTrack(msgYes);
            track = 2;
        } else {
            QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
            QCOMPARE(tuneState, int16_t(stateArmed));
        }
        QWindow *window = w->windowHandle();
        const QPoint onKey = w->key[2]->mapTo(w.get(), w->key[2]->rect().center());
        setClock(start);
        QTest::mousePress(window, Qt::LeftButton, {}, onKey);
        QCOMPARE(tuneState, int16_t(addedTrack ? stateRecordingTrack : stateRecording));

        setClock(start + 1);
        if (stop == QLatin1String("Esc")) {
            QCoreApplication::postEvent(
                window, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier,
                                      X11Keys::scanCode(Qt::Key_Escape), 0, 0, QString(QChar(27))));
        } else {
            QPushButton *button = w->cmdStopPlayRecord;
            const QPointF at = button->rect().center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at),
                                                                    Qt::LeftButton, Qt::NoButton, {}));
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, onKey);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));

        const int status = 0x90 + (track - 1);
        const QStringList recorded{QStringLiteral("0000.00|1|%1,50,99").arg(status),
                                   QStringLiteral("0001.00|2|%1,50,0").arg(status)};
        QCOMPARE(lstTrackTimes[track], recorded);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("let-go.mid"));
        QVERIFY(w->FinishSaveTune(path));
        QCOMPARE(savedLists(path)[track], recorded);
    }

    // The mouse holds a key of the on-screen keyboard through the stop and
    // lets go only once the keyboard has given way to its text. The hidden
    // keys take no focus from Play: P then plays the tune, as after any
    // stop, and sounds no note of its own.
    void aKeyLetGoWithTheMouseAfterTheStopLeavesPToPlay_data()
    {
        QTest::addColumn<QString>("stop");
        QTest::newRow("Esc") << "Esc";
        QTest::newRow("Stop clicked") << "Stop";
    }

    void aKeyLetGoWithTheMouseAfterTheStopLeavesPToPlay()
    {
        QFETCH(QString, stop);
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QWindow *window = w->windowHandle();
        const QPoint onKey = w->key[2]->mapTo(w.get(), w->key[2]->rect().center());
        QTest::mousePress(window, Qt::LeftButton, {}, onKey);
        QCOMPARE(tuneState, int16_t(stateRecording));

        setClock(1001);
        if (stop == QLatin1String("Esc")) {
            X11Keys().strike(w.get(), Qt::Key_Escape);
        } else {
            QPushButton *button = w->cmdStopPlayRecord;
            const QPointF at = button->rect().center();
            for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(button, new QMouseEvent(type, at, button->mapToGlobal(at),
                                                                    Qt::LeftButton, Qt::NoButton, {}));
        }
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!w->fraKeyboardDetail->isVisible());
        QTest::mouseRelease(window, Qt::LeftButton, {}, onKey);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->cmdStartPlay));
        QCOMPARE(w->activeSection, int16_t(2));
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0001.00|2|144,50,0"}));

        askSaveAfterPlay = false;
        capture->clearMessages();
        const double start = capture->now();
        X11Keys().strike(w.get(), Qt::Key_P);
        QCOMPARE(tuneState, int16_t(statePlaying));
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        // The notes sounded: the tune's one, and nothing under P.
        std::vector<int> sounded;
        for (const NoteAt &note : notesSince(start))
            if (note.velocity > 0)
                sounded.push_back(note.note);
        QCOMPARE(sounded, std::vector<int>{50});
    }

    // Keys held on the PC keyboard as Stop is clicked: the press takes the
    // focus from the keyboard, which lets go of their notes, and the
    // click's release may be handled while the first of them goes out.
    // Each is let go in the tune.
    void keysHeldAsStopIsClickedAreLetGoThere()
    {
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        keyAt(1000.5, Qt::Key_X, true);
        QCOMPARE(tuneState, int16_t(stateRecording));
        setClock(1001);
        QPushButton *button = w->cmdStopPlayRecord;
        bool released = false;
        setPendingEventsProcessor([&] {
            if (!released && heldNotes[50][0] == 0) {
                released = true;
                QTest::mouseRelease(button, Qt::LeftButton);
            }
            QCoreApplication::processEvents();
        });
        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(button));
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        setPendingEventsProcessor({});
        QVERIFY(released);
        keyAt(1002, Qt::Key_Z, false);
        keyAt(1002, Qt::Key_X, false);
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0000.50|1|144,52,99",
                                                "0001.00|2|144,50,0", "0001.00|2|144,52,0"}));
    }

    // Each release the stop sends lets events run. A note begun then is
    // heard, but the tune does not take it: stopping the metronome or the
    // backing next restarts the output, and nothing would ever let it go
    // in the tune. The note held is still let go there.
    void aNoteBegunOnTheMidiKeyboardAsTheRecordingStopsIsNotTaken()
    {
        auto keyboard = std::make_shared<FeedInputBackend>();
        MIDIInput1().setBackendOverride(keyboard);
        // Set up as the user's, so the output's restarts open it again.
        inputPort = 1;
        openMidiPorts(inputPort, outputPort);
        QVERIFY(MIDIInput1().inputState() > 0);
        w->optMetronome->click();
        QTest::mouseClick(w->cmdTimeKeepStart, Qt::LeftButton);
        QVERIFY(metroOn);
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_X, true);
        QCOMPARE(tuneState, int16_t(stateRecording));
        setClock(1001);
        capture->clearMessages();
        bool played = false;
        setPendingEventsProcessor([&] {
            // X's release is on its way out.
            if (!played && heldNotes[52][0] == 0) {
                played = true;
                keyboard->feed({0x90, 40, 90});
            }
            QCoreApplication::processEvents();
        });
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        setPendingEventsProcessor({});
        QVERIFY(played);
        QCOMPARE(tuneState, int16_t(stateStopped));
        keyAt(1002, Qt::Key_X, false);
        const std::vector<NoteAt> sent = notesSince(0);
        QVERIFY(std::any_of(sent.begin(), sent.end(),
                            [](const NoteAt &n) { return n.note == 40 && n.velocity == 90; }));
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,52,99", "0001.00|2|144,52,0"}));
    }

    void aKeyPressedAsAnAddedTrackStopsIsNotTaken()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        w->optRhythm->click();
        QVERIFY(backingChosen);
        addTrack(2, 33);
        const double start = countIn();
        focusKeyboard();
        X11Keys keys;
        setClock(start + 2.0);
        keys.press(w.get(), Qt::Key_N);
        const int noteN = 48 + semitoneForCharacter(u'N');
        answerKeepNewTrack(msgYes);
        setClock(start + 2.5);
        bool pressed = false;
        setPendingEventsProcessor([&] {
            // Z's note lies below N's: the release pass is past it.
            if (!pressed && heldNotes[size_t(noteN)][1] == 0) {
                pressed = true;
                keys.press(w.get(), Qt::Key_Z);
            }
            QCoreApplication::processEvents();
        });
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        setPendingEventsProcessor({});
        QVERIFY(pressed);
        keys.release(w.get(), Qt::Key_Z);
        keys.release(w.get(), Qt::Key_N);
        QCOMPARE(lstTrackTimes[2], (QStringList{QStringLiteral("0002.00|1|145,%1,99").arg(noteN),
                                                QStringLiteral("0002.50|2|145,%1,0").arg(noteN)}));
    }

    // Each release sent lets events run: a second stop then (a limit tick,
    // another Esc) waits for this one, so no note held is lost to the
    // metronome's stop restarting the output halfway through.
    void aSecondStopWhileTheHeldNotesAreLetGoWaits()
    {
        w->optMetronome->click();
        QTest::mouseClick(w->cmdTimeKeepStart, Qt::LeftButton);
        QVERIFY(metroOn);
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        keyAt(1000, Qt::Key_X, true);
        QCOMPARE(tuneState, int16_t(stateRecording));
        setClock(1001);
        int nested = 0;
        setPendingEventsProcessor([&] {
            if (nested++ == 0)
                w->cmdStopPlayRecord_Click();
            QCoreApplication::processEvents();
        });
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        setPendingEventsProcessor({});
        QVERIFY(nested > 0);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!metroOn);
        QCOMPARE(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0000.00|1|144,52,99",
                                                "0001.00|2|144,50,0", "0001.00|2|144,52,0"}));
        keyAt(1002, Qt::Key_Z, false);
        keyAt(1002, Qt::Key_X, false);
    }

    // A track added with the backing chosen ends with the tune while a key
    // is held: the note ends with it, once, and the tune keeps its length.
    void anAddedTrackEndingUnderAHeldKeyLetsItGoThere()
    {
        recordNewTune();
        askSaveAfterPlay = false;
        w->optRhythm->click();
        QVERIFY(backingChosen && !backingOn);
        addTrack(2, 33);
        const double start = countIn();
        focusKeyboard();
        X11Keys keys;
        setClock(start + 2.0);
        keys.press(w.get(), Qt::Key_N);
        const int noteN = 48 + semitoneForCharacter(u'N');

        answerKeepNewTrack(msgYes);
        setClock(start + 2.5);
        capture->advanceBy(10000);
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
        keys.release(w.get(), Qt::Key_N);
        QCOMPARE(lstTrackTimes[2], (QStringList{QStringLiteral("0002.00|1|145,%1,99").arg(noteN),
                                                QStringLiteral("0002.50|2|145,%1,0").arg(noteN)}));
        QVERIFY(std::abs(tuneLen - 2.5) < 1e-9);
    }

    // Closing the program while a new tune records: after "Are you sure",
    // the recording stops as Stop stops it and the exit offers to save it.
    // A save not made leaves the program open with the tune stopped.
    void closingWhileRecordingANewTuneOffersToSaveIt()
    {
        std::unique_ptr<QTemporaryDir> data;
        QVERIFY(useNewDataFolder(data));
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        keyAt(1000, Qt::Key_Z, true);
        keyAt(1000.5, Qt::Key_Z, false);
        keyAt(1001, Qt::Key_X, true); // held as the window closes
        setClock(1001.5);
        {
            QString heading;
            ModalScript script({keys({Qt::Key_Y}), [&heading](QDialog *box) {
                                    if (auto *prompt = qobject_cast<frmSave *>(box))
                                        heading = prompt->lblHdg->text();
                                    box->reject();
                                }});
            QVERIFY(!w->close());
            QCOMPARE(script.messages, QStringList{exitQuestion});
            QCOMPARE(script.seen.size(), 2);
            QCOMPARE(heading,
                     QStringLiteral("Do you want to save the last tune, before you exit the program?"));
        }
        const QStringList recorded{"0000.00|1|144,50,99", "0000.50|2|144,50,0", "0001.00|1|144,52,99",
                                   "0001.50|2|144,52,0"};
        QVERIFY(w->isVisible());
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(lstTrackTimes[1], recorded);
        QVERIFY(tuneChanged);
        QVERIFY(w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        QVERIFY(w->mnuFile->menuAction()->isEnabled());

        {
            ModalScript script(keyEach({Qt::Key_Y, Qt::Key_Q}));
            QVERIFY(w->close());
        }
        QCOMPARE(savedLists(userFolder + QStringLiteral("/tune0001.mid"))[1], recorded);
    }

    // However a recording ends, the Keyboard heading tells of the keyboard
    // it has hidden as Stop leaves it, also where the exit that stopped the
    // recording is given up at the save question (Esc out of its box).
    void keyboardHeadingAfterTheRecordingEnds_data()
    {
        QTest::addColumn<bool>("exitGivenUp");
        QTest::newRow("Stop") << false;
        QTest::newRow("exit given up") << true;
    }

    void keyboardHeadingAfterTheRecordingEnds()
    {
        QFETCH(bool, exitGivenUp);
        std::unique_ptr<QTemporaryDir> data;
        QVERIFY(useNewDataFolder(data));
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        focusKeyboard();
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard (ready to use):"));
        keyAt(1000, Qt::Key_Z, true);
        keyAt(1000.5, Qt::Key_Z, false);
        setClock(1001);
        if (exitGivenUp) {
            ModalScript script({keys({Qt::Key_Y}), keys({Qt::Key_Escape})});
            QVERIFY(!w->close());
            QCOMPARE(script.messages, QStringList{exitQuestion});
            QCOMPARE(script.seen.size(), 2);
            QVERIFY(script.seen[1].startsWith(QStringLiteral("kanolu::frmSave")));
        } else {
            QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        }
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!w->fraKeyboardDetail->isVisible());
        QVERIFY(w->fraKeyboardNoDetail->isVisible());
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard:"));
    }

    // Closing the program while a track is added to a saved tune: "Keep
    // New Track?" is asked first; a track kept is offered for saving, one
    // not kept leaves the tune unchanged and nothing to ask.
    void closingWhileAddingATrackAsksToKeepItThenToSave_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("kept") << true;
        QTest::newRow("not kept") << false;
    }

    void closingWhileAddingATrackAsksToKeepItThenToSave()
    {
        QFETCH(bool, keep);
        recordNewTune();
        askSaveAfterPlay = false;
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("song.mid"));
        QVERIFY(w->FinishSaveTune(path));
        const QByteArray before = fileContents(path);
        addTrack(2, 33);
        const double start = countIn();
        focusKeyboard();
        X11Keys typing;
        setClock(start + 0.5);
        typing.press(w.get(), Qt::Key_N); // held as the window closes
        const int noteN = 48 + semitoneForCharacter(u'N');
        setClock(start + 1.25);
        {
            ModalScript script(keyEach({Qt::Key_Y, keep ? Qt::Key_Y : Qt::Key_N, Qt::Key_Y}));
            QVERIFY(w->close());
            QCOMPARE(script.messages.size(), keep ? 3 : 2);
            QCOMPARE(script.messages[0], exitQuestion);
            QCOMPARE(script.lines[1], QStringLiteral("Keep New Track?"));
            if (keep)
                QCOMPARE(script.messages[2],
                         QStringLiteral("Do you want to save the last tune, before you exit the program?"));
        }
        if (!keep) {
            QCOMPARE(fileContents(path), before);
            return;
        }
        const TrackLists saved = savedLists(path);
        QCOMPARE(saved[1], threeNotes);
        QCOMPARE(saved[2], (QStringList{QStringLiteral("0000.50|1|145,%1,99").arg(noteN),
                                        QStringLiteral("0001.25|2|145,%1,0").arg(noteN)}));
    }

    // A note key held as a question opens answers nothing: the question
    // shows through the key's repeats and takes the key once it has been
    // let go and pressed again. That press is still down as the next
    // question opens, which its repeats do not answer either.
    void aKeyHeldAsAQuestionOpensAnswersNothing_data()
    {
        QTest::addColumn<bool>("addingTrack");
        QTest::addColumn<bool>("close"); // the window's close box, else Stop clicked
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("questions");
        QTest::newRow("adding a track, N held, Stop clicked")
            << true << false << int(Qt::Key_N) << QStringList{"keep"};
        QTest::newRow("recording a new tune, N held, closed")
            << false << true << int(Qt::Key_N) << QStringList{"exit"};
        QTest::newRow("adding a track, Y held, closed")
            << true << true << int(Qt::Key_Y) << QStringList{"exit", "keep", "save"};
    }

    void aKeyHeldAsAQuestionOpensAnswersNothing()
    {
        QFETCH(bool, addingTrack);
        QFETCH(bool, close);
        QFETCH(int, key);
        QFETCH(QStringList, questions);
        const auto held = Qt::Key(key);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("song.mid"));
        if (addingTrack) {
            recordNewTune();
            askSaveAfterPlay = false;
            QVERIFY(w->FinishSaveTune(path));
            addTrack(2, 33);
            countIn();
        } else {
            QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        }
        focusKeyboard();
        X11Keys keys;
        keys.press(w.get(), held);
        QCOMPARE(tuneState, int16_t(addingTrack ? stateRecordingTrack : stateRecording));

        QList<bool> shownThroughRepeats;
        const ModalScript::Step answer = [&](QDialog *box) {
            keys.repeat(box, held);
            keys.repeat(box, held, true);
            keys.repeat(box, held);
            shownThroughRepeats << box->isVisible();
            keys.release(box, held);
            keys.press(box, held);
        };
        bool closed = false;
        QStringList asked;
        {
            ModalScript script({answer, answer, answer});
            if (close)
                closed = w->close();
            else
                QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
            for (qsizetype i = 0; i < script.messages.size(); ++i)
                asked << (script.messages[i] == exitQuestion                    ? "exit"
                          : script.lines[i] == QLatin1String("Keep New Track?") ? "keep"
                          : script.messages[i].startsWith(QLatin1String("Do you want to save"))
                              ? "save"
                              : script.messages[i]);
        }
        QCOMPARE(asked, questions);
        QCOMPARE(shownThroughRepeats, QList<bool>(questions.size(), true));
        keys.release(w.get(), held);

        if (!close) {
            // N, let go and pressed again, answered No.
            QCOMPARE(tuneState, int16_t(stateStopped));
            QVERIFY(lstTrackTimes[2].isEmpty());
        } else if (held == Qt::Key_N) {
            // No: the program stays, and so does the recording.
            QVERIFY(!closed);
            QCOMPARE(tuneState, int16_t(stateRecording));
            QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
            QCOMPARE(tuneState, int16_t(stateStopped));
        } else {
            // Yes to each: the track kept and saved, the program closed.
            QVERIFY(closed);
            QVERIFY(!savedLists(path)[2].isEmpty());
        }
    }

    void stopWhileArmedGivesAnEmptyTuneOfNoLength()
    {
        trackInst[2] = 40;
        QTest::mouseClick(w->cmdStartRecord, Qt::LeftButton);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
        for (int t = 1; t <= 4; ++t)
            QVERIFY(lstTrackTimes[t].isEmpty());
        for (int slot = 1; slot <= 9; ++slot)
            QCOMPARE(trackInst[slot], int16_t(-1));
        QCOMPARE(tuneLen, 0.0);
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("0.0 sec"));
        QVERIFY(!tuneChanged);

        // Playing it: no time passes, the bar stays empty, the empty queue ends it.
        askSaveAfterPlay = false;
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        if (tuneState == statePlaying) {
            setClock(clockNow + 0.4);
            w->tmrProgress_Timer();
            QCOMPARE(w->picPlayProgressBar->width(), 0);
        }
        QTRY_COMPARE(tuneState, int16_t(stateStopped));
    }
};

KANOLU_GUI_TEST_MAIN(RecordingTest)
#include "recording_test.moc"
