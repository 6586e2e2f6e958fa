// What the Recording/Playback section tells the user while a tune records
// or plays: the elapsed time, the progress bar, the tune's length, the
// last ten seconds before the recording limit, and the caption naming the
// keys that apply.
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/note_capture.h"
#include "core/recording_logic.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/section_widgets.h"
#include "platform/display.h"

namespace kanolu
{

void frmMain::tmrProgress_Timer()
{
    if (recordStart < 0)
        return;
    const double elapsed = elapsedSince(recordStart, monotonicSeconds());
    const double total = playedTuneLength();
    lblElapsedTime->setText(formatMinSec(elapsed, true));

    if (tuneState == statePlaying || tuneState == stateRecordingTrack) {
        const QRect area = picPlayProgress->contentsRect();
        picPlayProgressBar->setGeometry(area.x(), area.y(), progressBarWidth(area.width(), elapsed, total),
                                        area.height());
    }

    if (tuneState == stateRecording || tuneState == stateRecordingTrack) {
        const RecordingLimitCheck limit = checkRecordingLimit(elapsed, maxRecordSecs);
        if (limit.stop) {
            stopByItself();
        } else if (limit.warn) {
            lblMaxTimeMsg[0]->show();
            lblMaxTimeMsg[1]->setText(secondsLeftText(limit.secondsLeft));
            lblMaxTimeMsg[1]->show();
        }
    }
}

void frmMain::resetPlayProgress()
{
    tmrProgress->stop();
    if (showPlayProgress) {
        lblElapsedTime->clear();
        lblElapsedTime->hide();
        picPlayProgressBar->resize(0, picPlayProgressBar->height());
        picPlayProgress->hide();
    }
}

void frmMain::showTotalTuneLength(double tuneLength)
{
    lblElapsedTime->clear();
    lblElapsedTime->hide();
    picPlayProgressBar->resize(0, picPlayProgressBar->height());
    picPlayProgress->hide();
    lblTuneLengthHdg->show();
    lblTotalTime->setText(formatMinSec(tuneLength, false));
    lblTotalTime->show();
}

void frmMain::resetRecordingCaption()
{
    const int16_t track = curTrack >= 1 && curTrack <= 4 ? curTrack : 1;
    fraRecording->setTitle(recordingCaption(tuneState, activeSection, trackTypeNames[track]));
}

void frmMain::showTuneName(const QString &name)
{
    tuneNameShown = name;
    showTuneNameLabels();
    // In front of the heading, whose room is kept for longer words.
    lblFileName->raise();
}

void frmMain::showTuneNameLabels()
{
    lblPlayStatus->hide();
    lblPlayStatus->setText(QString::fromLatin1(tuneNameStatusText));
    setLabelBackColour(lblPlayStatus, recordingColour());
    lblPlayStatus->move(cmdStartPlay->x(), lblPlayStatus->y());
    lblPlayStatus->show();
    lblFileName->hide();
    setLabelBackColour(lblFileName, recordingColour());
    // Sized in the bold it is shown in.
    QFont f = lblFileName->font();
    f.setBold(true);
    lblFileName->setFont(f);
    placeTuneName(afterStatusHeading(lblPlayStatus, cmdStopPlayRecord->x()));
    lblFileName->show();
}

void frmMain::placeTuneName(int left)
{
    // Up to the speed list where the user has it on, as it stands beside
    // the name whether the tune plays or not; otherwise the section's
    // labels keep clear of its right edge by as much as of its left one.
    const int right = enablePlaySpeedChange ? fraPlaybackRate->x() - twipsToPixelsX(60)
                                            : fraRecording->width() - twipsToPixelsX(120);
    const int room = right - left;
    lblFileName->setText(tuneNameShown);
    lblFileName->adjustSize();
    const bool cut = lblFileName->width() > room;
    if (cut) {
        const QFontMetrics fm(lblFileName->font());
        const int around = lblFileName->width() - fm.horizontalAdvance(tuneNameShown);
        lblFileName->setText(fm.elidedText(tuneNameShown, Qt::ElideRight, room - around));
        lblFileName->adjustSize();
    }
    lblFileName->setToolTip(cut ? tuneNameShown : QString());
    lblFileName->move(left, lblFileName->y());
}

namespace
{
void activateRecordingSection(frmMain &w)
{
    w.activeSection = 2;
    w.resetFrameCaptions();
    w.FKeyOn();
    // The caption of this section follows the active section too.
    w.resetRecordingCaption();
}
} // namespace

void frmMain::cmdStartRecord_GotFocus()
{
    activateRecordingSection(*this);
}

void frmMain::cmdStartPlay_GotFocus()
{
    activateRecordingSection(*this);
}

void frmMain::cmdStopPlayRecord_GotFocus()
{
    activateRecordingSection(*this);
}

} // namespace kanolu
