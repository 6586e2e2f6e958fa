// The Recording/Playback section's controls and the tune's states:
// arming a new tune, the count-in before an added track, and the end of a
// recording with its track lists put in order.
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/numbers.h"
#include "core/program_title.h"
#include "core/queued_playback.h"
#include "core/recording_logic.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/track_cleanup.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/section_widgets.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/frm_my_msg_box.h"
#include "ui/instrument_lists.h"
#include "ui/window_support.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <algorithm>

namespace kanolu
{

namespace
{

const QColor lightGreen(128, 255, 128);
const QColor lightOrange(255, 192, 128);

QLabel *sectionLabel(QWidget *parent, const QString &name, const QString &text, double left, double top,
                     double width, double height)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    setGeometryTwips(l, left, top, width, height);
    return l;
}

// Focusing a transport button makes the section the active one.
class TransportFocus : public QObject
{
public:
    explicit TransportFocus(frmMain *w) : QObject(w), m_w(w), m_window(w) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window being taken down is hidden first; focus moving among
        // its remains then means nothing.
        if (event->type() == QEvent::FocusIn && m_window && m_window->isVisible()) {
            if (watched == m_w->cmdStartRecord)
                m_w->cmdStartRecord_GotFocus();
            else if (watched == m_w->cmdStartPlay)
                m_w->cmdStartPlay_GotFocus();
            else if (watched == m_w->cmdStopPlayRecord)
                m_w->cmdStopPlayRecord_GotFocus();
        }
        return false;
    }

private:
    frmMain *m_w;
    QPointer<QWidget> m_window;
};

// How the backing is to be recorded, from the Timekeeping section's tick
// box and options: 0 not, 1 from the pattern's start, 2 from the first note.
int16_t recordBackingChoice(const frmMain &w)
{
    if (!w.fraRecordBacking->isVisible() || !w.chkRecordBacking->isChecked())
        return 0;
    if (w.optDelayRecordBacking->isChecked())
        return 2;
    if (w.optImmedRecordBacking->isChecked())
        return 1;
    return 0;
}

QString rhythmTitle(const frmMain &w)
{
    const QListWidgetItem *item = w.lstRhythms->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// While a tune records, the Timekeeping section's details give way to
// what keeps time ("Metronome, at 90 ticks per minute.") and why.
void showTimeKeepChosen(frmMain &w, const QString &chosen, const QString &reason)
{
    w.fraTimeKeepDetail->hide();
    w.lblTimeKeepChosenHdg->show();
    w.lblTimeKeepChosen->setText(chosen);
    w.lblTimeKeepHidden->setText(reason);
    w.fraTimeKeepNoDetail->show();
}

void hideInstrumentDetail(frmMain &w, const QString &line0, const QString &line1)
{
    w.fraInstrumentDetail->hide();
    w.lblInstrumentHidden[0]->setText(line0);
    w.lblInstrumentHidden[1]->setText(line1);
    w.fraInstrumentNoDetail->show();
}

// Shows the keyboard (true) or hides it behind a text.
void showKeyboardDetail(frmMain &w, bool show, const QString &reason)
{
    w.lblKeyboardHidden->setText(reason);
    if (show) {
        w.fraKeyboardNoDetail->hide();
        w.fraKeyboardDetail->show();
    } else {
        w.fraKeyboardDetail->hide();
        w.fraKeyboardNoDetail->show();
    }
}

// Selects an entry of the speed list and runs its Click handler, as a
// user's choice would.
void choosePlayRateItem(frmMain &w, int index)
{
    if (index < 0 || index >= w.lstPlayRateTimes->count())
        return;
    setListIndex(*w.lstPlayRateTimes, index);
    w.lstPlayRateTimes_Click();
}

} // namespace

// The places above were designed for one font at one size; where the
// font on this screen needs more room, the buttons and labels grow to
// show their captions whole and what stands beside them moves along.
void frmMain::fitRecordingCaptions()
{
    const int gap = twipsToPixelsX(90);
    int left = cmdStartRecord->x();
    for (QPushButton *b : {cmdStartRecord, cmdStartPlay, cmdStopPlayRecord}) {
        QStyleOptionButton option;
        option.initFrom(b);
        option.iconSize = b->iconSize();
        const int needed =
            b->style()->sizeFromContents(QStyle::CT_PushButton, &option, b->iconSize(), b).width();
        b->setGeometry(std::max(left, b->x()), b->y(), std::max(b->width(), needed), b->height());
        left = b->x() + b->width() + gap;
    }
    for (QLabel *l : {lblTuneLengthHdg, lblTotalTime})
        l->move(std::max(l->x(), left + gap / 2), l->y());
    lblFileName->move(cmdStopPlayRecord->x(), lblFileName->y());

    const QFontMetrics status(lblPlayStatus->font());
    int statusWidth = lblPlayStatus->width();
    for (const char *text : {recordingStatusText, tuneNameStatusText, nowPlayingText, convertingToWavText})
        statusWidth = std::max(statusWidth,
                               status.horizontalAdvance(QLatin1String(text)) + 2 * status.averageCharWidth());
    lblPlayStatus->resize(statusWidth, std::max(lblPlayStatus->height(), status.height() + 2));
    // The name reads on from the status on its line: as tall, so its words
    // stand on the same baseline, whatever length the name sizes it to.
    lblFileName->setMinimumHeight(lblPlayStatus->height());
    lblFileName->setGeometry(lblFileName->x(), lblPlayStatus->y(), lblFileName->width(), lblPlayStatus->height());

    // The warning wraps in its place; the time left goes below it.
    QLabel *warning = lblMaxTimeMsg[0];
    warning->resize(warning->width(), std::max(warning->height(), warning->heightForWidth(warning->width())));
    keepLastWordsTogether(warning);
    const QFontMetrics timeLeft(lblMaxTimeMsg[1]->font());
    lblMaxTimeMsg[1]->setGeometry(
        lblMaxTimeMsg[1]->x(), std::max(lblMaxTimeMsg[1]->y(), warning->y() + warning->height() + 2),
        lblMaxTimeMsg[1]->width(), std::max(lblMaxTimeMsg[1]->height(), timeLeft.height() + 2));
}

// Layout of the section in twips, inside fraRecording (0, 2580, 7905, 1605):
// the three buttons on the left with the tune's length beside them, the
// status line below, the elapsed time and the progress bar at the bottom;
// the speed list (fraPlaybackRate) and the limit warning share the right.
void frmMain::buildRecordingSection()
{
    const QFont bold = programFont(9.75, true);
    cmdStartRecord = signButton(fraRecording, QStringLiteral("cmdStartRecord"), QStringLiteral("Record"),
                                ButtonSign::RedCircle);
    setGeometryTwips(cmdStartRecord, 120, 300, 975, 465);
    cmdStartPlay = signButton(fraRecording, QStringLiteral("cmdStartPlay"), QStringLiteral("Play"),
                              ButtonSign::GreenTriangle);
    setGeometryTwips(cmdStartPlay, 1185, 300, 975, 465);
    cmdStopPlayRecord = signButton(fraRecording, QStringLiteral("cmdStopPlayRecord"), QStringLiteral("Stop"),
                                   ButtonSign::BlackSquare);
    setGeometryTwips(cmdStopPlayRecord, 2250, 300, 975, 465);

    lblTuneLengthHdg = sectionLabel(fraRecording, QStringLiteral("lblTuneLengthHdg"),
                                    QString::fromLatin1(lengthHeadingText), 3360, 300, 1380, 240);
    lblTuneLengthHdg->setFont(bold);
    lblTuneLengthHdg->hide();
    lblTotalTime =
        sectionLabel(fraRecording, QStringLiteral("lblTotalTime"), QString(), 3360, 540, 1440, 240);
    lblTotalTime->hide();

    lblPlayStatus =
        sectionLabel(fraRecording, QStringLiteral("lblPlayStatus"), QString(), 1185, 900, 1065, 285);
    lblPlayStatus->setFont(bold);
    lblPlayStatus->hide();
    lblFileName = sectionLabel(fraRecording, QStringLiteral("lblFileName"), QString(), 2250, 900, 2520, 285);
    lblFileName->hide();
    lblReadyToRecord =
        sectionLabel(fraRecording, QStringLiteral("lblReadyToRecord"), QString(), 120, 900, 7665, 285);
    lblReadyToRecord->setFont(bold);
    setLabelBackColour(lblReadyToRecord, lightGreen);
    lblReadyToRecord->hide();

    lblMaxTimeMsg[0] = sectionLabel(fraRecording, QStringLiteral("lblMaxTimeMsg0"),
                                    QString::fromLatin1(maxTimeNearlyUpText), 4830, 300, 2955, 480);
    lblMaxTimeMsg[0]->setWordWrap(true);
    lblMaxTimeMsg[1] =
        sectionLabel(fraRecording, QStringLiteral("lblMaxTimeMsg1"), QString(), 4830, 810, 1500, 285);
    for (QLabel *l : lblMaxTimeMsg) {
        l->setFont(bold);
        setLabelBackColour(l, lightOrange);
        l->hide();
    }
    fitRecordingCaptions();

    fraPlayProgress = new QFrame(fraRecording);
    fraPlayProgress->setObjectName(QStringLiteral("fraPlayProgress"));
    setGeometryTwips(fraPlayProgress, 120, 1245, 4650, 285);
    lblElapsedTime =
        sectionLabel(fraPlayProgress, QStringLiteral("lblElapsedTime"), QString(), 0, 15, 1350, 255);
    lblElapsedTime->hide();
    picPlayProgress = new QFrame(fraPlayProgress);
    picPlayProgress->setObjectName(QStringLiteral("picPlayProgress"));
    picPlayProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picPlayProgress->setLineWidth(1);
    setGeometryTwips(picPlayProgress, 1395, 30, 3195, 225);
    QPalette white = picPlayProgress->palette();
    white.setColor(QPalette::Window, Qt::white);
    picPlayProgress->setPalette(white);
    picPlayProgress->setAutoFillBackground(true);
    picPlayProgress->hide();
    picPlayProgressBar = new QWidget(picPlayProgress);
    picPlayProgressBar->setObjectName(QStringLiteral("picPlayProgressBar"));
    QPalette bar = picPlayProgressBar->palette();
    bar.setColor(QPalette::Window, QColor(0, 0, 160));
    picPlayProgressBar->setPalette(bar);
    picPlayProgressBar->setAutoFillBackground(true);
    picPlayProgressBar->setGeometry(picPlayProgress->contentsRect().x(), picPlayProgress->contentsRect().y(),
                                    0, picPlayProgress->contentsRect().height());
    picPlayProgressBar->hide();

    tmrDelay = new QTimer(this);
    tmrDelay->setInterval(200);
    connect(tmrDelay, &QTimer::timeout, this, &frmMain::tmrDelay_Timer);
    tmrProgress = new QTimer(this);
    tmrProgress->setInterval(200);
    connect(tmrProgress, &QTimer::timeout, this, &frmMain::tmrProgress_Timer);
    tmrTimeKeep = new QTimer(this);
    tmrTimeKeep->setInterval(1000);
    connect(tmrTimeKeep, &QTimer::timeout, this, &frmMain::tmrTimeKeep_Timer);

    connect(cmdStartRecord, &QPushButton::clicked, this, &frmMain::cmdStartRecord_Click);
    connect(cmdStartPlay, &QPushButton::clicked, this, &frmMain::cmdStartPlay_Click);
    connect(cmdStopPlayRecord, &QPushButton::clicked, this, &frmMain::cmdStopPlayRecord_Click);
    auto *focus = new TransportFocus(this);
    for (QPushButton *b : {cmdStartRecord, cmdStartPlay, cmdStopPlayRecord})
        b->installEventFilter(focus);
    // As the window loads no tune exists: only Record is offered.
    cmdStartPlay->setEnabled(false);
    cmdStopPlayRecord->setEnabled(false);

    QPointer<frmMain> self(this);
    setRecordingStartedHandler([self] {
        if (self)
            self->recordingClockStarted();
    });
    setQueueEmptyHandler(screenMain, [self] {
        // With the metronome or the backing running, the queue is only
        // topped up; otherwise the tune has played to its end.
        if (continueTimeKeeping())
            return;
        if (self)
            self->stopByItself();
    });
    // The metronome or backing may keep the queue from running empty: the
    // mark at the tune's end ends the playback.
    setTuneEndHandler(screenMain, [self] {
        if (self && tuneState == statePlaying)
            self->stopByItself();
    });
    connect(this, &frmMain::playRateTimesChosen, this, &frmMain::playRateChosen);
}

void frmMain::applyTuneState()
{
    const TransportButtons b = transportButtonsFor(tuneState);
    cmdStartRecord->setEnabled(b.record);
    cmdStartPlay->setEnabled(b.play);
    cmdStopPlayRecord->setEnabled(b.stop);
    const bool menusOpen = !recordingUnderWay(tuneState);
    for (QMenu *m : {mnuFile, mnuTracks, mnuDisplay, mnuSetup})
        if (m)
            m->menuAction()->setEnabled(menusOpen);
    // The captions otherwise follow the focus into a section, which a
    // window under a question does not get: they must not wait for it.
    showSectionCaptions();
}

void frmMain::setLabelBackColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
    label->setAutoFillBackground(true);
}

QColor frmMain::recordingColour() const
{
    return fraRecording->palette().color(QPalette::Window);
}

// A new tune's recording clock started (its first note, or the backing's
// first position): the status line and the elapsed time take over.
void frmMain::recordingClockStarted()
{
    lblReadyToRecord->hide();
    lblPlayStatus->show();
    tmrProgress->start();
    if (showPlayProgress) {
        lblElapsedTime->hide();
        lblElapsedTime->setText(formatMinSec(0, true));
        lblElapsedTime->show();
        picPlayProgress->hide();
        lblTuneLengthHdg->hide();
        lblTotalTime->hide();
    }
}

void frmMain::cmdStartRecord_Click()
{
    if (tuneState != stateEmpty && tuneState != stateTrackSetUp)
        return;
    QPointer<frmMain> self(this);
    const int16_t startState = tuneState;
    isKanoluTune = true;

    if (selectInstInKanolu) {
        if (trackInst[curTrack] < 1)
            trackInst[curTrack] = selectedItemNumber(*lstInstrumentNames);
    } else {
        if (midiProgramIn < 1) {
            myMsgBox(QString::fromLatin1(chooseMidiSoundText), msgOKOnly, programTitle);
            return;
        }
        trackInst[curTrack] = midiProgramIn;
        if (chosenTrack >= 1 && chosenTrack <= 3) {
            curChannel = channelForTrack(trackInst[curTrack], curTrack);
            sendProgramChange(curChannel, trackInst[curTrack], programChangeNow);
            if (!self || tuneState != startState)
                return;
            showInstrumentsChosen(4);
        }
    }
    if (trackInst[curTrack] < 1)
        trackInst[curTrack] = 1;

    if (tuneState == stateTrackSetUp) {
        // The tracks Add Track queued may have been emptied since (a
        // metronome stopped restarts the output): the count-in must have
        // them to start.
        if (MIDIOutput1().queuedMessageCount() == 0 && AnyNotesInTune()) {
            if (!queueExistingTracks() || !self || tuneState != stateTrackSetUp)
                return;
        }
        resetChannelDefaults();
        tuneState = stateCountIn;
        // The backing is never recorded with an added track; a choice left
        // from the tune's own recording must not start a new one.
        recordBacking = 0;
        countInPressTime = monotonicSeconds();
        recordStartAt = countInPressTime + countInSecs;
        lblReadyToRecord->setText(
            countInPressText(trackTypeNames[curTrack], recordStartAt, countInPressTime));
        lblReadyToRecord->show();
        tmrDelay->start();
        applyTuneState();
        cmdStopPlayRecord->setFocus();
        lblFileName->hide();
        resetRecordingCaption();
        lblPlayStatus->hide();
        lblPlayStatus->setText(QString::fromLatin1(recordingStatusText));
        setLabelBackColour(lblPlayStatus, lightGreen);
        lblPlayStatus->move(cmdStopPlayRecord->x(), lblPlayStatus->y());
        if (fraKeyboard->isVisible())
            lblFKey_Click(3);
        fraInstrument->setTitle(QStringLiteral("Instruments:"));
        return;
    }

    tuneState = stateArmed;
    tuneLen = 0;
    recordBacking = recordBackingChoice(*this);
    backingRecordStarted = false;
    // A start position left from an earlier recording would place the
    // rhythm track before this one began.
    backingStartPos = 0;

    hideInstrumentDetail(*this, QString::fromLatin1(hiddenWhileRecordingText), QString());
    showInstrumentsChosen(1);
    showTimeKeepChosen(*this,
                       timeKeepChosenText(metroOn, backingOn,
                                          formatNumber(leadingNumber(txtBeatRate->text())),
                                          rhythmTitle(*this)) +
                           QLatin1Char('.'),
                       QString::fromLatin1(hiddenWhileRecordingText));

    if (!metroOn && !backingOn && MIDIOutput1().outputState() != 1) {
        openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
        if (!self || tuneState != stateArmed)
            return;
    }
    // The channels as a new tune expects them, whatever played before.
    resetChannelDefaults();
    lstTrackTimes.clear();
    playRate = 0;

    applyTuneState();
    cmdStopPlayRecord->setFocus();
    lblTuneLengthHdg->hide();
    lblTotalTime->hide();
    fraPlaybackRate->hide();
    lblFileName->hide();

    lblPlayStatus->hide();
    lblPlayStatus->setText(QString::fromLatin1(recordingStatusText));
    setLabelBackColour(lblPlayStatus, lightGreen);
    lblPlayStatus->move(cmdStopPlayRecord->x(), lblPlayStatus->y());

    lblReadyToRecord->setText(QString::fromLatin1(recordBacking == 1 ? startOnRhythmText : startOnNoteText));
    lblReadyToRecord->show();

    resetRecordingCaption();
    if (fraKeyboard->isVisible())
        lblFKey_Click(3);
    fraInstrument->setTitle(QStringLiteral("Instruments:"));
}

void frmMain::tmrDelay_Timer()
{
    if (tuneState != stateCountIn) {
        tmrDelay->stop();
        return;
    }
    const double now = monotonicSeconds();
    lblReadyToRecord->setText(countInTickText(trackTypeNames[curTrack], recordStartAt, now));
    if (!countInOver(countInPressTime, now))
        return;

    // The recording's time 0 is taken just before the queue starts, so the
    // added track lines up with the tracks that play.
    tmrDelay->stop();
    addedTrackSpeedChange = MIDIOutput1().speedChange();
    MIDIOutput1().startQueue();
    QPointer<frmMain> self(this);
    processPendingEvents();
    if (!self || tuneState != stateCountIn)
        return; // stopped meanwhile

    tuneState = stateRecordingTrack;
    applyTuneState();
    backingRecordStarted = false;
    lblReadyToRecord->hide();
    lblPlayStatus->show();
    tmrProgress->start();
    if (showPlayProgress) {
        lblElapsedTime->setText(formatMinSec(0, true));
        lblElapsedTime->show();
    }
    resetRecordingCaption();
    recordStart = now;
    if (showPlayProgress) {
        lblElapsedTime->show();
        picPlayProgress->show();
        picPlayProgressBar->resize(0, picPlayProgressBar->height());
        picPlayProgressBar->show();
    }
}

void frmMain::cmdStopPlayRecord_Click()
{
    stopTune(Opening::Asked);
}

void frmMain::stopTune(Opening opening)
{
    // A recording's stop lets events run (each release sent, the output's
    // restart, "Keep New Track?"): a second Stop, a key or a limit tick
    // meanwhile must not end it a second time.
    if (stoppingRecording)
        return;
    QPointer<frmMain> self(this);
    const bool recording =
        tuneState == stateArmed || tuneState == stateRecording || tuneState == stateRecordingTrack;
    struct Done {
        QPointer<frmMain> w;
        ~Done()
        {
            if (w)
                w->stoppingRecording = false;
        }
    } done{recording ? self : QPointer<frmMain>()};
    stoppingRecording = recording;
    const RecordingStop takesNoNewNotes(recording);

    // The notes still held end where the user stopped: their releases are
    // recorded while the recording is still on, before stopping the
    // metronome or backing restarts the output and silences them unseen.
    // cmdStopRecord lets go once more, as its own part of the stop.
    if (tuneState == stateRecording || tuneState == stateRecordingTrack) {
        stopAllKeybNotes();
        if (!self)
            return;
    }

    lblMaxTimeMsg[0]->hide();
    lblMaxTimeMsg[1]->hide();

    stopChosenTimeKeeping();
    if (!self)
        return;

    switch (tuneState) {
    case stateArmed:
    case stateRecording:
    case stateRecordingTrack:
        cmdStopRecord(opening);
        break;
    case statePlaying:
        cmdStopPlay(opening);
        break;
    case stateCountIn:
        cancelCountIn();
        break;
    default:
        break;
    }
    if (self && cmdStartPlay->isVisible() && cmdStartPlay->isEnabled())
        cmdStartPlay->setFocus();
}

void frmMain::stopByItself()
{
    QPointer<frmMain> self(this);
    const int16_t state = tuneState;
    stopTune(Opening::ByItself);
    if (!self)
        return;
    // An added track's end asks "Keep New Track?", which guards its own
    // keys; a recording at its time limit asks nothing.
    if (state == stateRecording && tuneState == stateStopped)
        keysAfterStop = std::make_unique<OpeningKeys>(this);
}

bool frmMain::keyHeldBackAfterStop(const QKeyEvent &key)
{
    if (!keysAfterStop)
        return false;
    // Whatever the user started since (with the mouse) takes its keys.
    if (tuneState != stateStopped) {
        keysAfterStop.reset();
        return false;
    }
    const bool heldBack = keysAfterStop->heldBack(key);
    // The first press that counts shows the user is playing no more.
    if (!heldBack && key.type() == QEvent::KeyPress)
        keysAfterStop.reset();
    return heldBack;
}

// Stop during the count-in: no recording, the accompaniment it would have
// started is dropped and queued afresh, and Record is offered again.
void frmMain::stopChosenTimeKeeping()
{
    if (metroChosen)
        stopMetro();
    else if (backingChosen)
        stopBacking();
}

void frmMain::cancelCountIn()
{
    tmrDelay->stop();
    lblReadyToRecord->hide();
    MIDIOutput1().prepareQueue();
    setupNewTrack();
    queueExistingTracks();
}

void frmMain::cmdStopRecord(Opening opening)
{
    QPointer<frmMain> self(this);
    const int16_t state = tuneState;
    recordStop = monotonicSeconds();
    tmrProgress->stop();
    if (state == stateRecordingTrack) {
        // Emptying the queue stops the tracks that played along.
        MIDIOutput1().prepareQueue();
        showTuneNameLabels();
    }
    // Not the same pass as stopTune's, and both are needed: that one kept
    // the releases of the notes held before the output restarted; this is
    // the stop's own release, of whatever is held now (a key pressed while
    // the restart let events run), with every key shown up again.
    stopAllKeybNotes();
    if (!self)
        return;

    for (int t = 1; t <= 3; ++t)
        if (lstTrackTimes[t].isEmpty())
            trackInst[t] = -1;
    if ((state == stateRecordingTrack && lstTrackTimes[4].isEmpty()) ||
        (state != stateRecordingTrack && recordBacking == 0))
        for (int slot = 4; slot <= 9; ++slot)
            trackInst[slot] = -1;

    hideInstrumentDetail(*this, QString::fromLatin1(instrumentsHiddenAfterText),
                         newTuneHintText(showRecordingButtons));
    showInstrumentsChosen(2);
    showKeyboardDetail(*this, false, keyboardHiddenAfterText(showRecordingButtons));
    lblTimeKeepHidden->setText(QString::fromLatin1(instrumentsHiddenAfterText));

    // The added track was played against the tune at the queue's speed:
    // its times are brought into the tune's own time.
    if (state == stateRecordingTrack && curTrack >= 1 && curTrack <= 4) {
        const double factor = addedTrackSpeedChange >= 0 ? 1.0 + addedTrackSpeedChange / 100.0
                                                         : 1.0 / (1.0 - addedTrackSpeedChange / 100.0);
        if (addedTrackSpeedChange != 0)
            lstTrackTimes[curTrack] = toTuneTime(lstTrackTimes[curTrack], factor, maxRecordSecs);
    }

    int16_t answer = msgYes;
    if (state == stateRecordingTrack) {
        answer = myMsgBox(keepNewTrackMessage(), msgYesNo, QString::fromLatin1(keepNewTrackTitle),
                          QString::fromLatin1(keepNewTrackTitle), opening);
        if (!self)
            return;
    }
    if (answer == msgNo) {
        lstTrackTimes[curTrack].clear();
        trackInst[curTrack] = 0;
        showInstrumentsChosen(2);
    } else if (state != stateRecordingTrack) {
        const double trackEnd = trackEndTime(lstTrackTimes, curTrack, trackInst[curTrack]);
        tuneLen = recordedTuneLength(trackEnd, recordBacking, recordStart, recordStop);
        if (showPlayProgress)
            showTotalTuneLength(tuneLen);
    } else {
        // With the metronome or the backing keeping the queue alive, the
        // new track can outlast the tune it was added to.
        const double trackEnd = trackEndTime(lstTrackTimes, curTrack, trackInst[curTrack], tuneLen);
        if (trackEnd > tuneLen) {
            tuneLen = trackEnd;
            if (showPlayProgress)
                showTotalTuneLength(tuneLen);
        }
    }

    if (state != stateRecordingTrack && lstTrackTimes[4].isEmpty())
        listBackingTimes();
    for (int t = 1; t <= 4; ++t)
        if (!lstTrackTimes[t].isEmpty())
            kanolu::sortTrackTimes(lstTrackTimes[t]);

    if (AnyNotesInTune()) {
        // A track not kept leaves the tune as it was saved.
        if (answer != msgNo)
            tuneChanged = true;
        enableMenuItems({mnuEditNotes, mnuAddTrack, mnuDeleteTrack, mnuTracksVolumes}, true);
    }
    enableMenuItems({mnuFileNewTune, mnuFileSaveTune, mnuFileSaveAs, mnuFileConvertToWav}, true);

    if (enablePlaySpeedChange) {
        choosePlayRateItem(*this, normalSpeedItem + 1);
        choosePlayRateItem(*this, normalSpeedItem);
        if (!self)
            return;
    }
    if (state != stateRecordingTrack)
        lblPlayStatus->hide();
    lblReadyToRecord->hide();
    enableStartPlay();
}

void frmMain::setupNewTrack()
{
    tuneState = stateTrackSetUp;
    curTrack = chosenTrack;
    askSaveAfterPlay = true;
    resetPlayProgress();
    fraPlaybackRate->hide();
    showKeyboardDetail(*this, true, QString());
    applyTuneState();
    cmdStartRecord->setFocus();
    lblFileName->hide();
    lblPlayStatus->hide();
    resetRecordingCaption();
}

bool frmMain::queueExistingTracks()
{
    // As Play would play them: without the speed list, at normal speed.
    const int16_t rate = enablePlaySpeedChange ? playRate : int16_t(0);
    return queueTune(lstTrackTimes, static_cast<int16_t>(rate * 25), trackInst, 0, allTracksOn);
}

void frmMain::enableStartPlay()
{
    tuneState = stateStopped;
    applyTuneState();
    fraPlaybackRate->setVisible(enablePlaySpeedChange);
    resetRecordingCaption();
    cmdStartPlay->setFocus();
    processPendingEvents();
}

void frmMain::sortTrackTimes(QStringList &lst)
{
    kanolu::sortTrackTimes(lst);
}

void frmMain::listBackingTimes()
{
    BackingRecording r;
    r.recordBacking = recordBacking;
    r.recordStart = recordStart;
    r.recordStop = recordStop;
    r.backingStartPos = backingStartPos;
    r.backingStartTimer = backingStartTimer;
    r.backingRate = backingRate;
    if (auto lines = backingTrackLines(backingPattern, r))
        lstTrackTimes[4] = *lines;
}

bool frmMain::AnyNotesInTune() const
{
    return kanolu::AnyNotesInTune(lstTrackTimes);
}

} // namespace kanolu
