// Playing the tune, or another MIDI file, at the speed chosen in the speed
// list, through the MIDI output's queue; and the timer that keeps a running
// metronome or backing queued ahead.
#include "core/clock.h"
#include "core/common_routines.h"
#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_restart.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/program_title.h"
#include "core/queued_playback.h"
#include "core/recording_logic.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_file_names.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "ui/frm_my_msg_box.h"

#include <QApplication>

namespace kanolu
{

namespace
{
const QColor lightGreen(128, 255, 128);
// A queued message of this status sends nothing; it only marks a time.
constexpr int metaEventStatus = 255;
} // namespace

void frmMain::cmdStartPlay_Click()
{
    if (tuneState != stateStopped)
        return;
    QPointer<frmMain> self(this);
    const TrackSwitches on = allTracksOn;

    // Another program's file is played from the MIDI file component, which
    // a restart of MIDI empties (stopping the metronome or backing restarts
    // it too): such a file must be opened again before it plays.
    if (!isKanoluTune && Midifile1().fileName().isEmpty()) {
        myMsgBox(QStringLiteral("The file '") + tuneDisplayName(tuneFileName) +
                     QStringLiteral("' is no longer loaded. Please open it again to play it."),
                 msgOKOnly, programTitle);
        return;
    }

    QListWidget *speeds = lstPlayRateTimes;
    if (enablePlaySpeedChange) {
        const int index =
            speeds->currentItem() && speeds->currentItem()->isSelected() ? speeds->currentRow() : -1;
        if (index < 0) {
            myMsgBox(QString::fromLatin1(chooseSpeedText), msgOKOnly, programTitle);
            if (self)
                speeds->setFocus();
            return;
        }
        playRate = static_cast<int16_t>(20 - index);
    } else {
        playRate = 0;
    }

    if (isKanoluTune) {
        stopChosenTimeKeeping();
        if (!self || tuneState != stateStopped)
            return;
    }

    tuneState = statePlaying;
    applyTuneState();
    cmdStopPlayRecord->setFocus();
    if (enablePlaySpeedChange)
        speeds->setEnabled(false);

    lblFileName->hide();
    setLabelBackColour(lblFileName, lightGreen);
    if (tuneFileName.trimmed().isEmpty())
        tuneNameShown = QString::fromLatin1(unsavedTuneText);
    placeTuneName(cmdStopPlayRecord->x());
    lblFileName->show();

    lblPlayStatus->hide();
    lblPlayStatus->setText(QString::fromLatin1(convertingToWav ? convertingToWavText : nowPlayingText));
    lblPlayStatus->move(lblFileName->x() - lblPlayStatus->width(), lblPlayStatus->y());
    setLabelBackColour(lblPlayStatus, lightGreen);
    lblPlayStatus->show();

    resetRecordingCaption();

    resetMidiOutput();
    processPendingEvents();
    if (!self || tuneState != statePlaying)
        return;
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    if (!self || tuneState != statePlaying)
        return;
    // Whatever the last tune left on the channels (a fade, a bend) must not
    // carry over into this one.
    resetChannelDefaults();

    const auto speedChange = static_cast<int16_t>(playRate * 25);
    bool queued;
    if (isKanoluTune) {
        queued = queueTune(lstTrackTimes, speedChange, trackInst, 0, on);
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        queued = queueMidiFile(speedChange);
        QApplication::restoreOverrideCursor();
    }
    if (!self || tuneState != statePlaying)
        return; // stopped while the tune was being queued
    // A file that could not be queued (none loaded any more) plays an
    // empty queue, whose end stops the playback at once; beside a running
    // metronome or backing, which keep the queue from running empty, its
    // end is marked.
    if (queued || MIDIOutput1().queuedMessageCount() == 0) {
        if (MIDIOutput1().queuedMessageCount() == 0 && (metroOn || backingOn))
            MIDIOutput1().queueMessage(0, tuneEndTag, metaEventStatus, 0, 0);
        // A metronome or backing left running keeps time in the tune's queue.
        startQueueWithTimeKeeping();
    }
    recordStart = monotonicSeconds();

    if (showPlayProgress) {
        tmrProgress->start();
        lblElapsedTime->show();
        picPlayProgress->show();
        picPlayProgressBar->resize(0, picPlayProgressBar->height());
        picPlayProgressBar->show();
    }
}

void frmMain::cmdStopPlay(Opening opening)
{
    QPointer<frmMain> self(this);
    tuneState = stateStopped;
    resetPlayProgress();

    applyTuneState();
    cmdStartPlay->setFocus();
    if (enablePlaySpeedChange)
        lstPlayRateTimes->setEnabled(true);

    if (!tuneFileName.trimmed().isEmpty()) {
        // The name goes back after "Tune name: ": on larger text that
        // heading reaches past where the name stood while playing.
        showTuneNameLabels();
    } else {
        lblPlayStatus->hide();
        lblFileName->hide();
        setLabelBackColour(lblFileName, recordingColour());
        lblFileName->show();
    }

    resetRecordingCaption();

    resetMidiOutput();
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    if (!self)
        return;
    // Another program's file may have faded its channels out or bent them:
    // the user's own playing must sound as before it.
    resetChannelDefaults();

    if (askSaveAfterPlay) {
        checkSaveTune(QString::fromLatin1(saveAfterPlayQuestion), false, opening);
        if (!self)
            return;
        askSaveAfterPlay = false;
    }

    if (convertingToWav) {
        stopRecordWav();
        if (self)
            convertingToWav = false;
    }
}

double frmMain::getScaledTime(double aTime) const
{
    int index = -1;
    if (lstPlayRateTimes->currentItem() && lstPlayRateTimes->currentItem()->isSelected())
        index = lstPlayRateTimes->currentRow();
    return scaledTime(aTime, index);
}

double frmMain::playedTuneLength() const
{
    return enablePlaySpeedChange ? getScaledTime(tuneLen) : tuneLen;
}

void frmMain::MIDIRestart()
{
    QPointer<frmMain> self(this);
    // The restart empties the queue, which then never reports its end: a
    // playback (or a conversion, which is told it stopped early) ends the
    // way Stop ends it.
    if (tuneState == statePlaying) {
        cmdStopPlayRecord_Click();
        if (!self)
            return;
    }
    kanolu::MIDIRestart();
    if (!self)
        return;
    resetChannelDefaults();
    // Its queued ticks are gone: what ran is shown stopped, never left
    // saying it has started while it is silent.
    if (metroOn)
        stopTimeKeeping(false, false);
    else if (backingOn)
        stopTimeKeeping(true, false);
}

void frmMain::tmrTimeKeep_Timer()
{
    topUpTimeKeeping();
}

void frmMain::playRateChosen()
{
    if (!lblTotalTime->text().isEmpty() && showPlayProgress)
        showTotalTuneLength(getScaledTime(tuneLen));
}

} // namespace kanolu
