// Playing the tune in the note editor: from the beginning, a typed time or
// beat and the green line, at each of the 41 speeds, with silenced tracks,
// the moving line, the end of the tune, and Stop arriving in the middle of
// Play. The output is the capture backend on a clock the test steps; the
// real queue and scheduler run.
#include "box_test_support.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/track_cleanup.h"
#include "core/tune_store.h"
#include "dialogs_test_support.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "platform/display.h"
#include "support/file_contents.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

struct NoteOn {
    double ms;
    int channel;
    int note;
};

std::vector<NoteOn> noteOns(const CaptureBackend &capture)
{
    std::vector<NoteOn> found;
    for (const CapturedMessage &m : capture.messages()) {
        if (m.bytes.size() == 3 && (static_cast<uint8_t>(m.bytes[0]) & 0xF0) == 0x90 && m.bytes[2] != 0)
            found.push_back(
                {m.timeMs, static_cast<uint8_t>(m.bytes[0]) & 0x0F, static_cast<int>(m.bytes[1])});
    }
    return found;
}

// A melody note every 2 s, each a whole tone above the last (note
// 60 + k at k seconds), and a drum with each.
TrackLists twentySecondTune()
{
    TrackLists lists;
    for (int k = 0; k <= 18; k += 2) {
        const QString on = QString::asprintf("%07.2f", k * 1.0);
        const QString melodyOff = QString::asprintf("%07.2f", k + 0.5);
        const QString drumOff = QString::asprintf("%07.2f", k + 0.1);
        lists[1] << on + QStringLiteral("|1|144,%1,99").arg(60 + k)
                 << melodyOff + QStringLiteral("|2|144,%1,0").arg(60 + k);
        lists[4] << on + QStringLiteral("|1|153,38,99") << drumOff + QStringLiteral("|2|153,38,0");
    }
    return lists;
}

// Answers the next input box with text.
void answerInputBox(const QString &text)
{
    whenBoxOpens([text](QDialog *box) {
        auto *input = box->findChild<QLineEdit *>();
        QVERIFY(input);
        input->setText(text);
        QTest::keyClick(keyTarget(box), Qt::Key_Return);
    });
}

} // namespace

class EditorPlaybackTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    frmEditNotes *editor = nullptr;

    void openTune(int16_t beatRate = 0)
    {
        InstrumentSlots insts;
        insts.fill(-1);
        insts[1] = 1;
        insts[4] = 38;
        fx.openTune(twentySecondTune(), insts, beatRate, 18.5);
    }

    void openEditor()
    {
        editor = fx.editNotes();
        QVERIFY(editor);
        QVERIFY(fx.firstHelpShown());
    }

    // Plays as a user starting from wherever: the first note heard, the
    // queue stepped on a little.
    int firstNoteHeard()
    {
        fx.capture->advanceBy(1);
        const auto ons = noteOns(*fx.capture);
        return ons.empty() ? -1 : ons.front().note;
    }

    // A left click on track 1's pane, away from any note, at tune time t.
    void clickLineAt(float t)
    {
        NotePane *pane = editor->fraExternal[1];
        // Scrolled into view first, as a user would.
        const double at = static_cast<double>(timeToX(t, editor->twipsPerSec));
        const double w = pixelsToTwipsX(pane->width());
        editor->hsbAcross->setValue(static_cast<int>((at - w / 2) / static_cast<double>(editor->scrollUnit)));
        const double x = (static_cast<double>(timeToX(t, editor->twipsPerSec)) + pane->picInternal.left) /
                         twipsPerPixelX();
        QTest::mouseClick(pane, Qt::LeftButton, {}, QPoint(static_cast<int>(std::lround(x)), 2));
    }

    void chooseSpeed(int step) { editor->lstPlayRateTimes->setCurrentRow(20 - step); }

    void stop()
    {
        QTest::mouseClick(editor->cmdStopPlay, Qt::LeftButton);
        QVERIFY(!editor->isPlaying);
        fx.capture->clearMessages();
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup()
    {
        setPendingEventsProcessor({});
        setMonotonicSource({});
        editor = nullptr;
        fx.tearDown();
    }

    void everySpeedPlaysAtItsFactor()
    {
        openTune();
        openEditor();
        QCOMPARE(editor->lstPlayRateTimes->count(), 41);
        for (int step = 20; step >= -20; --step) {
            chooseSpeed(step);
            fx.capture->clearMessages();
            // Enter in the speed list plays.
            QTest::keyClick(editor->lstPlayRateTimes, Qt::Key_Return);
            QVERIFY2(editor->isPlaying, qPrintable(QString::number(step)));
            const double factor = step >= 0 ? 1 + 0.25 * step : 1 / (1 + 0.25 * -step);
            QCOMPARE(editor->playRateStep, int16_t(step));
            QVERIFY(std::fabs(editor->playFactor - factor) < 1e-5);
            QCOMPARE(MIDIOutput1().speedChange(), step * 25);
            // The second melody note, 2 s into the tune, comes 2 s of
            // playback at this speed after the first.
            fx.capture->advanceBy(2000 / factor + 5);
            std::vector<NoteOn> melody;
            for (const NoteOn &n : noteOns(*fx.capture))
                if (n.channel == 0)
                    melody.push_back(n);
            QCOMPARE(melody.size(), size_t(2));
            QCOMPARE(melody[0].note, 60);
            QCOMPARE(melody[1].note, 62);
            QVERIFY2(std::fabs(melody[1].ms - melody[0].ms - 2000 / factor) < 1.5,
                     qPrintable(QString::number(step)));
            stop();
        }
        // Each change of speed is one undoable action; playing again at
        // the same speed records nothing.
        QVERIFY(tuneChanged);
        QCOMPARE(editor->session.actionCount(), 41L);
        QVERIFY(editor->mnuUndo->text().contains(QStringLiteral("(Change Playback Rate)")));
        QTest::keyClick(editor->lstPlayRateTimes, Qt::Key_Return);
        stop();
        QCOMPARE(editor->session.actionCount(), 41L);
        editor->mnuUndo->trigger();
        QCOMPARE(editor->playRateStep, int16_t(-19));
        QCOMPARE(editor->lstPlayRateTimes->currentRow(), 39);
    }

    void noSpeedChosenAsksForOne()
    {
        openTune();
        openEditor();
        editor->lstPlayRateTimes->clearSelection();
        QString said;
        whenBoxOpens([&said](QDialog *box) {
            for (QLabel *l : box->findChildren<QLabel *>())
                said += l->text();
            box->accept();
        });
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(said.contains(QStringLiteral("Please select how fast you want the playback to be.")));
        QVERIFY(!editor->isPlaying);
        QVERIFY(editor->cmdStartPlay->isEnabled());
        QVERIFY(noteOns(*fx.capture).empty());
    }

    void startsFromTheLineATypedTimeATypedBeatAndTheBeginning()
    {
        openTune(60); // a beat a second: beat b is at b - 1 seconds
        openEditor();
        QVERIFY(editor->beatMode);

        // The green line at 4 s, then Play.
        clickLineAt(4.0f);
        QVERIFY(editor->positionShown);
        fx.capture->clearMessages();
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(firstNoteHeard(), 64);
        stop();
        // Stop hides the line and keeps its place for the next Play.
        QVERIFY(!editor->positionShown);
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(firstNoteHeard(), 64);
        stop();

        // A typed beat wins over the line shown elsewhere.
        clickLineAt(4.0f);
        answerInputBox(QStringLiteral("7"));
        editor->mnuPlaybackTime->trigger();
        QVERIFY(editor->isPlaying);
        QVERIFY(std::fabs(editor->positionTime - 6.0f) < 1e-4f);
        QCOMPARE(firstNoteHeard(), 66);
        stop();

        // On the time grid at twice the speed, the grid label 5 stands at
        // tune time 10 s.
        editor->mnuShowTimeLines->trigger();
        QVERIFY(!editor->beatMode);
        chooseSpeed(4);
        QTest::mouseClick(editor->cmdRedrawNotes, Qt::LeftButton);
        QCOMPARE(editor->playFactor, 2.0f);
        clickLineAt(4.0f);
        answerInputBox(QStringLiteral("5"));
        editor->mnuPlaybackTime->trigger();
        QVERIFY(std::fabs(editor->positionTime - 10.0f) < 1e-4f);
        QCOMPARE(firstNoteHeard(), 70);
        stop();

        // From the beginning, wherever the line was.
        clickLineAt(8.0f);
        editor->mnuPlaybackBeginning->trigger();
        QCOMPARE(editor->positionTime, 0.0f);
        QCOMPARE(firstNoteHeard(), 60);
        stop();

        // Remove/Reset puts the start back to the beginning.
        clickLineAt(8.0f);
        editor->mnuRemovePosInd->trigger();
        QVERIFY(!editor->positionShown);
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(firstNoteHeard(), 60);
        stop();

        // Already at the beginning: a tip says Play alone would do, then it plays.
        {
            MessageBoxAnswerer answerer;
            editor->mnuPlaybackBeginning->trigger();
            QCOMPARE(answerer.messages,
                     QStringList{"Tip: \n\nYou only need to choose this option if the green 'position "
                                 "indicator' line is visible.\n(Because the position indicator line is not "
                                 "visible, you could just click the 'Play' button at the bottom of the "
                                 "screen.)"});
            QCOMPARE(answerer.lines,
                     QStringList{"Press OK to start playback from the beginning of the tune."});
        }
        QCOMPARE(firstNoteHeard(), 60);
        stop();
    }

    void theLineMovesWithTheMusicAndTheViewFollows()
    {
        double now = 1000.0;
        setMonotonicSource([&now] { return now; });
        openTune();
        openEditor();
        QVERIFY(!editor->hsbAcross->isHidden());
        chooseSpeed(4);
        clickLineAt(10.0f);
        const float start = editor->positionTime;
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        QVERIFY(editor->positionShown);

        QSignalSpy ticks(editor->tmrPlayTime, &QTimer::timeout);
        now += 1.0;
        QVERIFY(ticks.wait(2000));
        // One second in at twice the speed: two seconds further on.
        QVERIFY(std::fabs(editor->positionLineTime() - (start + 2.0f)) < 1e-3f);
        QVERIFY(ticks.wait(2000));
        const double x = static_cast<double>(timeToX(editor->positionLineTime(), editor->twipsPerSec));
        const double w = pixelsToTwipsX(editor->fraExternal[1]->width());
        const auto centred =
            static_cast<int>(std::lround((std::round(x) - w / 2) / static_cast<double>(editor->scrollUnit)));
        QVERIFY(std::abs(editor->hsbAcross->value() - std::min(centred, editor->hsbAcross->maximum())) <= 1);

        // Past the end the view rests at the end of the tune.
        now += 10.0;
        QVERIFY(ticks.wait(2000));
        QVERIFY(ticks.wait(2000));
        QCOMPARE(editor->hsbAcross->value(), editor->hsbAcross->maximum());
    }

    void anUndoWhilePlayingLeavesTheLineWithTheMusic()
    {
        double now = 1000.0;
        setMonotonicSource([&now] { return now; });
        openTune();
        openEditor();
        chooseSpeed(4);
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        const float start = editor->playStartTime;

        // The speed change is undone while the tune plays on at twice
        // the speed: the list shows Normal Speed, the music does not.
        whenBoxOpens([](QDialog *box) { box->accept(); });
        editor->mnuUndo->trigger();
        QCOMPARE(editor->lstPlayRateTimes->currentRow(), 20);
        QVERIFY(editor->isPlaying);

        QSignalSpy ticks(editor->tmrPlayTime, &QTimer::timeout);
        now += 1.0;
        QVERIFY(ticks.wait(2000));
        QVERIFY(std::fabs(editor->positionLineTime() - (start + 2.0f)) < 1e-3f);
        stop();
    }

    void endsByItselfAtTheEndOfTheTune()
    {
        openTune();
        openEditor();
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        QSignalSpy ended(&MIDIOutput1(), &MidiOutput::queueEmpty);
        fx.capture->advanceBy(19000);
        QVERIFY(ended.count() > 0 || ended.wait(2000));
        QTRY_VERIFY_WITH_TIMEOUT(!editor->isPlaying, 2000);
        QVERIFY(editor->cmdStartPlay->isEnabled());
        QVERIFY(!editor->cmdStopPlay->isEnabled());
        QVERIFY(!editor->tmrPlayTime->isActive());
        QVERIFY(!editor->positionShown);
        QCOMPARE(noteOns(*fx.capture).size(), size_t(20));
    }

    void closingTheEditorLetsItsPlaybackPlayOn()
    {
        openTune();
        openEditor();
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        fx.capture->advanceBy(3000);
        const size_t heardBeforeClose = noteOns(*fx.capture).size();
        QVERIFY(heardBeforeClose > 0 && heardBeforeClose < 20);

        QTest::keyClick(editor, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editor = nullptr;
        QVERIFY(!editNotesForm());
        QVERIFY(fx.w->isVisible());

        // The rest of the tune is still heard, to its end.
        QSignalSpy ended(&MIDIOutput1(), &MidiOutput::queueEmpty);
        fx.capture->advanceBy(19000);
        QVERIFY(ended.count() > 0 || ended.wait(2000));
        QCOMPARE(noteOns(*fx.capture).size(), size_t(20));
    }

    void silencedTracksSendNothing()
    {
        openTune();
        openEditor();

        // Playback > Selected Tracks: untick Melody.
        bool rhythmTicked = false;
        whenBoxOpens([&rhythmTicked](QDialog *box) {
            auto *dialog = qobject_cast<frmSelectTracks *>(box);
            QVERIFY(dialog);
            QVERIFY(dialog->cmdCancel->isHidden());
            QVERIFY(dialog->chkTrack[1]->isChecked());
            rhythmTicked = dialog->chkTrack[frmSelectTracks::rhythmBox]->isChecked();
            QTest::keyClick(keyTarget(box), Qt::Key_M);
            QTest::keyClick(keyTarget(box), Qt::Key_O);
        });
        editor->mnuPlaybackSelectedTracks->trigger();
        QVERIFY(rhythmTicked);
        QVERIFY(editor->trackSilent[1]);
        QVERIFY(editor->lblSilentPlay[1]->isVisible());
        QVERIFY(!editor->lblSilentPlay[4]->isVisible());

        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        fx.capture->advanceBy(19000);
        const auto ons = noteOns(*fx.capture);
        QCOMPARE(ons.size(), size_t(10));
        for (const NoteOn &n : ons)
            QCOMPARE(n.channel, 9);
        stop();

        // Playback > All Tracks: every track heard again.
        editor->mnuPlaybackAllTracks->trigger();
        QVERIFY(!editor->lblSilentPlay[1]->isVisible());
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        fx.capture->advanceBy(19000);
        QCOMPARE(noteOns(*fx.capture).size(), size_t(20));
    }

    void leavingTheTrackChoiceKeepsTheSilence_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("C") << 0;
        QTest::newRow("Esc") << 1;
        QTest::newRow("close") << 2;
    }

    void leavingTheTrackChoiceKeepsTheSilence()
    {
        QFETCH(int, how);
        openTune();
        openEditor();
        // The rhythm track silenced, as the right-click menu does it.
        editor->popupTrack = 4;
        editor->mnuPopupSilenceThisTrack_Click();
        QVERIFY(editor->lblSilentPlay[4]->isVisible());

        bool rhythmTicked = true;
        whenBoxOpens([how, &rhythmTicked](QDialog *box) {
            auto *dialog = qobject_cast<frmSelectTracks *>(box);
            QVERIFY(dialog);
            rhythmTicked = dialog->chkTrack[frmSelectTracks::rhythmBox]->isChecked();
            QTest::keyClick(keyTarget(box), Qt::Key_R);
            QTest::keyClick(keyTarget(box), Qt::Key_M);
            if (how == 0)
                QTest::keyClick(keyTarget(box), Qt::Key_C);
            else if (how == 1)
                QTest::keyClick(keyTarget(box), Qt::Key_Escape);
            else
                box->close();
        });
        editor->mnuPlaybackSelectedTracks->trigger();
        // The box started from the silent mark, and nothing changed.
        QVERIFY(!rhythmTicked);
        QVERIFY(!editor->trackSilent[1]);
        QVERIFY(editor->trackSilent[4]);
        QVERIFY(editor->lblSilentPlay[4]->isVisible());
    }

    void stopArrivingInsidePlayLeavesNothingSounding()
    {
        openTune();
        openEditor();
        // The user's Stop click is waiting when Play lets events run.
        bool clicked = false;
        setPendingEventsProcessor([this, &clicked] {
            if (!std::exchange(clicked, true))
                editor->cmdStopPlay->click();
        });
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        setPendingEventsProcessor({});
        QVERIFY(clicked);
        QVERIFY(!editor->isPlaying);
        QVERIFY(editor->cmdStartPlay->isEnabled());
        fx.capture->clearMessages();
        fx.capture->advanceBy(19000);
        QVERIFY(noteOns(*fx.capture).empty());
        QVERIFY(MIDIOutput1().outputState() != 2);
    }

    // A playback stopped in a bend with the pedal down leaves neither on
    // the channel: the next playback starts level, before its first note.
    void aPlaybackStoppedInABendStartsTheNextOneLevel()
    {
        TrackLists lists = twentySecondTune();
        lists[1] << QStringLiteral("0000.50|4|176,64,127") << QStringLiteral("0000.50|4|224,0,96");
        sortTrackTimes(lists[1]);
        InstrumentSlots insts;
        insts.fill(-1);
        insts[1] = 1;
        insts[4] = 38;
        fx.openTune(lists, insts, 0, 18.5);
        openEditor();
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        fx.capture->advanceBy(1000);
        stop();

        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        fx.capture->advanceBy(1);
        bool level = false;
        bool pedalUp = false;
        for (const CapturedMessage &m : fx.capture->messages()) {
            const auto byte = [&m](int i) { return static_cast<uint8_t>(m.bytes.at(i)); };
            if (byte(0) == 0x90 && m.bytes.size() == 3 && byte(2) > 0)
                break; // the tune's first note
            level = level || (m.bytes.size() == 3 && byte(0) == 0xE0 && byte(1) == 0 && byte(2) == 64);
            pedalUp = pedalUp || (m.bytes.size() == 3 && byte(0) == 0xB0 && byte(1) == 64 && byte(2) == 0);
        }
        QVERIFY(level);
        QVERIFY(pedalUp);
        stop();
    }

    // The speed the editor's list shows when the tune is saved is the one
    // saved and shown by the main window, played or not.
    void theSpeedChosenIsTheSpeedSaved_data()
    {
        QTest::addColumn<int>("playedStep");
        QTest::addColumn<int>("chosenStep");
        QTest::newRow("6 times faster played, then Normal Speed chosen") << 20 << 0;
        QTest::newRow("nothing played, 2 times faster chosen") << 0 << 4;
        QTest::newRow("2 times slower played, then 3 times faster chosen") << -4 << 8;
    }

    void theSpeedChosenIsTheSpeedSaved()
    {
        QFETCH(int, playedStep);
        QFETCH(int, chosenStep);
        openTune();
        openEditor();
        if (playedStep != 0) {
            chooseSpeed(playedStep);
            QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
            QCOMPARE(MIDIOutput1().speedChange(), playedStep * 25);
            stop();
        }
        chooseSpeed(chosenStep);
        editor->mnuFileSave->trigger();
        QCOMPARE(savedPlayRate(fx.tunePath), QByteArray::number(chosenStep));
        QVERIFY(!tuneChanged);
        QCOMPARE(fx.w->lstPlayRateTimes->currentRow(), 20 - chosenStep);

        // The editor's time grid is drawn for it, and it plays on at it.
        QCOMPARE(editor->playFactor, chosenStep >= 0 ? 1 + 0.25f * chosenStep : 1 / (1 - 0.25f * chosenStep));
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(MIDIOutput1().speedChange(), chosenStep * 25);
        stop();

        // Back in the main window the tune plays at the speed saved.
        QTest::keyClick(editor, Qt::Key_F12);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        editor = nullptr;
        QCOMPARE(fx.w->lstPlayRateTimes->currentRow(), 20 - chosenStep);
        QTest::mouseClick(fx.w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(MIDIOutput1().speedChange(), chosenStep * 25);
        QTest::mouseClick(fx.w->cmdStopPlayRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }

    void withoutSpeedChangesATuneKeepsItsStoredSpeed()
    {
        openTune();
        enablePlaySpeedChange = false;
        playRate = 8;
        openEditor();
        QVERIFY(editor->fraPlaybackRate->isHidden());
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        QCOMPARE(MIDIOutput1().speedChange(), 0);
        QCOMPARE(editor->playFactor, 1.0f);
        fx.capture->advanceBy(2005);
        const auto ons = noteOns(*fx.capture);
        QCOMPARE(ons.size(), size_t(4));
        QCOMPARE(ons[2].note, 62);
        QVERIFY(std::fabs(ons[2].ms - ons[0].ms - 2000) < 1.5);
        stop();
        QVERIFY(!tuneChanged);
        QCOMPARE(editor->playRateStep, int16_t(8));
        editor->close();
        QCOMPARE(playRate, int16_t(8));
    }
};

QTEST_MAIN(EditorPlaybackTest)
#include "editor_playback_test.moc"
