// Playing the edited tune from any point with a moving play line, the
// speed list, and which tracks sound.
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/numbers.h"
#include "core/program_title.h"
#include "core/queued_playback.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/note_pane.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QEvent>
#include <QKeyEvent>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

const QString title = QLatin1String(programTitle);
// Passed to lblFKey_Click when the speed list takes the focus and when Play or Stop runs, so these
// all choose the same section.
constexpr int playbackSection = 2;
// A tick asks for a repaint and may scroll. The line's place comes from the clock in
// positionLineTime(), not from counting ticks, so a late tick makes the line jerk but never lag
// behind.
constexpr int playLineIntervalMs = 100;

// The speed list: digits and N move to an entry (the list's own search),
// Enter plays, other characters do nothing. Its heading's boxed F lights
// while it has the focus.
class SpeedListWatch : public QObject
{
public:
    SpeedListWatch(frmEditNotes *editor, QObject *parent) : QObject(parent), m_editor(editor) {}

protected:
    // One filter serves three widgets. The two heading labels are dealt with first and return
    // early, so the switch below sees events of the list alone. Returning true consumes an event;
    // returning false lets the widget handle it as usual.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_editor->picPlayRateHdg || watched == m_editor->lblPlayRateHdg) {
            if (event->type() == QEvent::MouseButtonPress) {
                m_editor->picPlayRateHdg_Click();
                return true;
            }
            return false;
        }
        switch (event->type()) {
        // The focus cases break out to the final return false, so the list still does its own
        // focus handling after the heading has changed colour.
        case QEvent::FocusIn:
            m_editor->lblFKey_Click(playbackSection);
            lightHeading(true);
            break;
        case QEvent::FocusOut:
            lightHeading(false);
            break;
        case QEvent::KeyPress: {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter is consumed even while Play is disabled, so during a playback it does nothing
            // here and does not reach the list.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                if (m_editor->cmdStartPlay->isEnabled())
                    m_editor->cmdStartPlay_Click();
                return true;
            }
            const QString text = key->text();
            if (text.size() != 1 || !text.at(0).isPrint() || (key->modifiers() & Qt::ControlModifier))
                return false; // arrows, page keys, F-keys, Tab: the list's own
            const QChar c = text.at(0);
            // True means swallowed. A typed 7 gives false and goes on to the list's search, while
            // x or a space gives true and ends here.
            return !(c.isDigit() || c == QLatin1Char('N') || c == QLatin1Char('n'));
        }
        default:
            break;
        }
        return false;
    }

private:
    void lightHeading(bool on)
    {
        const QColor back =
            on ? m_editor->onColour : m_editor->fraPlayback->palette().color(QPalette::Window);
        m_editor->picPlayRateHdg->setStyleSheet(QStringLiteral("background-color: %1;").arg(back.name()));
    }

    frmEditNotes *m_editor;
};

void updatePanes(frmEditNotes &editor)
{
    // Tracks count from 1, and slot 0 of these arrays is not used. update() merely schedules a
    // paint, so the line is drawn where it stands when the paint happens, and several calls in a
    // row may merge into one.
    for (size_t t = 1; t <= 4; ++t)
        if (editor.notes.trackUsed[t] && editor.fraExternal[t])
            editor.fraExternal[t]->update();
}

// The horizontal scroll value that puts picture x (twips) in the middle of
// a viewport w twips wide, within the bar's range.
int centredScroll(const QScrollBar &bar, double x, double w, float scrollUnit)
{
    // With x at 9000, w at 6000 and a scrollUnit of 15 this is (9000 - 3000) / 15 = 400, and a bar
    // that ends at 300 gives 300. The clamp works on the 64-bit value before the cast, so a
    // far-off x cannot wrap round.
    const auto value = roundHalfEven((x - w / 2) / static_cast<double>(scrollUnit));
    return static_cast<int>(std::clamp<int64_t>(value, bar.minimum(), bar.maximum()));
}

} // namespace

// ---- Building ----

void frmEditNotes::buildPlaybackMenu()
{
    // This entry and mnuPlaybackWhat are connected to nothing here; they stand as headings over
    // the indented choices that follow them.
    mnuPlaybackFrom = mnuPlayback->addAction(QStringLiteral("Where to start playback?"));
    mnuPlaybackBeginning = mnuPlayback->addAction(QStringLiteral("    &Beginning of Tune"));
    mnuPlaybackTime = mnuPlayback->addAction(QStringLiteral("    &From Time/Beat Number ..."));
    mnuPlaybackMouse = mnuPlayback->addAction(QStringLiteral("    &Mouse Position"));
    mnuPlayback->addSeparator();
    mnuRemovePosInd = mnuPlayback->addAction(QStringLiteral("&Remove/Reset Green 'Position Indicator' Line"));
    mnuPlayback->addSeparator();
    mnuPlaybackWhat = mnuPlayback->addAction(QStringLiteral("Which tracks to hear?"));
    mnuPlaybackAllTracks = mnuPlayback->addAction(QStringLiteral("    &All Tracks"));
    mnuPlaybackSelectedTracks = mnuPlayback->addAction(QStringLiteral("    &Selected Tracks ..."));

    connect(mnuPlaybackBeginning, &QAction::triggered, this, &frmEditNotes::mnuPlaybackBeginning_Click);
    connect(mnuPlaybackTime, &QAction::triggered, this, &frmEditNotes::mnuPlaybackTime_Click);
    connect(mnuPlaybackMouse, &QAction::triggered, this, &frmEditNotes::mnuPlaybackMouse_Click);
    connect(mnuRemovePosInd, &QAction::triggered, this, &frmEditNotes::mnuRemovePosInd_Click);
    connect(mnuPlaybackAllTracks, &QAction::triggered, this, &frmEditNotes::mnuPlaybackAllTracks_Click);
    connect(mnuPlaybackSelectedTracks, &QAction::triggered, this, &frmEditNotes::mnuSelectTracks_Click);

    // The output's queue running empty while the editor owns playback.
    QPointer<frmEditNotes> self(this);
    // The handler can outlive the editor, hence the guarded pointer in place of a bare this. The
    // isPlaying test drops an end that is reported when the playback has already been stopped.
    setEditorStopPlaybackHandler([self] {
        if (self && self->isPlaying)
            self->cmdStopPlay_Click();
    });
}

void frmEditNotes::buildPlaybackControls()
{
    cmdStartPlay = makeCaptionButton(QStringLiteral("Play"), 0, fraPlayback);
    cmdStartPlay->setObjectName(QStringLiteral("cmdStartPlay"));
    setGeometryTwips(cmdStartPlay, 540, 240, 1035, 345);
    cmdStopPlay = makeCaptionButton(QStringLiteral("Stop"), 0, fraPlayback);
    cmdStopPlay->setObjectName(QStringLiteral("cmdStopPlay"));
    setGeometryTwips(cmdStopPlay, 1590, 240, 1035, 345);
    // Play and Stop are never both enabled by this code: cmdPlay_Click and cmdStopPlay_Click swap
    // them, and the editor starts out stopped.
    cmdStopPlay->setEnabled(false);
    connect(cmdStartPlay, &QPushButton::clicked, this, &frmEditNotes::cmdPlay_Click);
    connect(cmdStopPlay, &QPushButton::clicked, this, &frmEditNotes::cmdStopPlay_Click);

    setGeometryTwips(fraPlaybackRate, 2700, 15, 5040, 645);
    picPlayRateHdg = new QLabel(fraPlaybackRate);
    picPlayRateHdg->setObjectName(QStringLiteral("picPlayRateHdg"));
    picPlayRateHdg->setPixmap(accessCaptionPixmap(QStringLiteral("F"), 0, programFont(9.75, true)));
    setGeometryTwips(picPlayRateHdg, 0, 60, 240, 270);
    lblPlayRateHdg = new QLabel(QStringLiteral("aster/Slower\nPlayback:"), fraPlaybackRate);
    lblPlayRateHdg->setObjectName(QStringLiteral("lblPlayRateHdg"));
    lblPlayRateHdg->setFont(programFont(9.75, true));
    setGeometryTwips(lblPlayRateHdg, 240, 60, 1110, 540);
    lblPlayRateHdg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The boxed F stands against the rest of its word, on the first line.
    picPlayRateHdg->resize(picPlayRateHdg->pixmap().size());
    picPlayRateHdg->move(
        picPlayRateHdg->x(),
        std::max(0, lblPlayRateHdg->y() +
                        (QFontMetrics(lblPlayRateHdg->font()).height() - picPlayRateHdg->height()) / 2));
    // QRect::right() is the last column inside the rectangle, so adding 1 puts the rest of the
    // word directly against the boxed letter.
    lblPlayRateHdg->move(picPlayRateHdg->geometry().right() + 1, lblPlayRateHdg->y());
    // The heading's two lines whole, the list beside them.
    const QSize headingNeeds =
        QFontMetrics(lblPlayRateHdg->font()).boundingRect(QRect(), 0, lblPlayRateHdg->text()).size();
    lblPlayRateHdg->resize(std::max(lblPlayRateHdg->width(), headingNeeds.width()),
                           std::max(lblPlayRateHdg->height(), headingNeeds.height()));
    setGeometryTwips(lstPlayRateTimes, 1350, 60, 1980, 540);
    // How far the widened heading, plus a gap of 60 twips, reaches into the list. If the heading's
    // last column is 99, the gap 4 pixels and the list's x 90, the shift is 99 + 1 + 4 - 90 = 14.
    // A heading that fits gives 0 and the list stays put.
    const int listShift =
        std::max(0, lblPlayRateHdg->geometry().right() + 1 + twipsToPixelsX(60) - lstPlayRateTimes->x());
    // The list gives up the room at its left; the button beside it stays.
    lstPlayRateTimes->setGeometry(lstPlayRateTimes->x() + listShift, lstPlayRateTimes->y(),
                                  lstPlayRateTimes->width() - listShift, lstPlayRateTimes->height());

    // A picture button like the others, its R boxed.
    cmdRedrawNotes->setText(QString());
    const QPixmap face = accessCaptionPixmap(QStringLiteral("Redraw Times"), 0, programFont());
    cmdRedrawNotes->setIcon(QIcon(face));
    // The pixmap's size is in device pixels and the icon size in logical ones. On a screen with
    // ratio 2, a face 200 pixels wide needs an icon size of 100, or it would be asked for at twice
    // its size.
    cmdRedrawNotes->setIconSize(face.size() / face.devicePixelRatio());
    // The caption is a picture and the button's text is empty, so a screen reader would have
    // nothing to read without this name.
    cmdRedrawNotes->setAccessibleName(QStringLiteral("Redraw Times"));
    cmdRedrawNotes->setAutoDefault(false);
    setGeometryTwips(cmdRedrawNotes, 3390, 90, 1560, 345);
    cmdRedrawNotes->setEnabled(true);
    connect(cmdRedrawNotes, &QPushButton::clicked, this, &frmEditNotes::cmdRedrawNotes_Click);

    // The list is the filter's parent, so the filter is deleted along with it and needs no
    // clean-up elsewhere.
    auto *watch = new SpeedListWatch(this, lstPlayRateTimes);
    lstPlayRateTimes->installEventFilter(watch);
    picPlayRateHdg->installEventFilter(watch);
    lblPlayRateHdg->installEventFilter(watch);

    tmrPlayTime = new QTimer(this);
    tmrPlayTime->setInterval(playLineIntervalMs);
    connect(tmrPlayTime, &QTimer::timeout, this, &frmEditNotes::tmrPlayTime_Timer);
}

// ---- The speed ----

int16_t frmEditNotes::playbackStep() const
{
    // Step 0 is normal speed. Code that sets playFactor passes this result to setPlaybackFactor,
    // not playRateStep itself, so a speed stored with the tune has no effect while the speed
    // choice is off.
    return enablePlaySpeedChange ? playRateStep : int16_t(0);
}

// Returns true when a speed is settled and false after asking the user to pick one. The message
// box runs its own event loop, in which the editor can be destroyed, so after a false result a
// caller must leave at once or check a guarded pointer before touching members.
bool frmEditNotes::resetPlayRate()
{
    if (takeOverChosenSpeed())
        return true;
    QPointer<frmEditNotes> self(this);
    myMsgBox(QStringLiteral("Please select how fast you want the playback to be."), msgOKOnly, title);
    if (self && lstPlayRateTimes->isEnabled() && lstPlayRateTimes->isVisible())
        lstPlayRateTimes->setFocus();
    return false;
}

bool frmEditNotes::takeOverChosenSpeed()
{
    // Without the speed choice the tune plays at normal speed, and the
    // speed stored with it stays as it is: playing is not an edit.
    if (!enablePlaySpeedChange)
        return true;
    // In a Qt list the current row need not be selected, so a row that merely has the focus mark
    // does not count as a choice and gives -1.
    const QListWidgetItem *item = lstPlayRateTimes->currentItem();
    const int index = item && item->isSelected() ? lstPlayRateTimes->currentRow() : -1;
    if (index < 0)
        return false;
    // Rows run from fast to slow: row 0 is step 20, row 20 is step 0, which is normal speed, and
    // row 24 is step -4. showPlayRate uses the same sum the other way round, so the two must
    // change together.
    const auto step = static_cast<int16_t>(20 - index);
    session.setPlayRate(step);
    // Choosing the speed the tune already has is no edit. The flag is only ever raised here, so an
    // earlier change stays recorded.
    if (playRateStep != playRate)
        tuneChanged = true;
    return true;
}

void frmEditNotes::showPlayRate(int16_t step)
{
    // The argument does no more than pick the row. The factor on the next line comes from
    // playbackStep(), so playRateStep has to be up to date before this is called.
    if (lstPlayRateTimes->count() > 0)
        lstPlayRateTimes->setCurrentRow(20 - step);
    playFactor = setPlaybackFactor(playbackStep());
    // Typed times are scaled by playFactor and beat numbers are not, so a new speed matters to the
    // lines in time mode alone. The factor is set before the redraw.
    if (!beatMode)
        redrawTimeLines();
}

void frmEditNotes::picPlayRateHdg_Click()
{
    if (lstPlayRateTimes->isEnabled() && lstPlayRateTimes->isVisible())
        lstPlayRateTimes->setFocus();
}

void frmEditNotes::cmdRedrawNotes_Click()
{
    picPlayRateHdg_Click();
    if (!resetPlayRate())
        return;
    playFactor = setPlaybackFactor(playbackStep());
    redrawTimeLines();
}

// ---- Play and Stop ----

float frmEditNotes::positionLineTime() const
{
    // While stopped, the line stands at positionTime. While playing, its place is worked out from
    // the clock: started at 10 seconds with a factor of 1.5, it stands at 10 + 4 * 1.5 = 16 after
    // 4 seconds. playingFactor is kept apart from playFactor so that a speed chosen during
    // playback does not make the line jump.
    if (!isPlaying)
        return positionTime;
    const double elapsed = std::max(0.0, monotonicSeconds() - playStartTimer);
    return playStartTime + static_cast<float>(elapsed) * playingFactor;
}

// Settles the speed, notes which tracks to hear, switches the buttons and shows the line, then
// resets the output, queues the tune and starts the queue. Several of these calls can let other
// handlers run, so each is followed by a check that the editor still exists and that this run is
// still the current one.
void frmEditNotes::cmdPlay_Click()
{
    QPointer<frmEditNotes> self(this);
    if (!resetPlayRate() || !self)
        return;

    // A copy made at the start and handed to queueTune later. Silencing a track during playback
    // therefore takes effect at the next Play. Slot 0 stays false.
    TrackSwitches heard{};
    for (size_t t = 1; t <= 4; ++t)
        heard[t] = !trackSilent[t];

    lblFKey_Click(playbackSection);
    if (tmrSelNoteFlash)
        tmrSelNoteFlash->stop();
    // The flash may have stopped in its unlit half, so each current note gets the selected colour
    // back. Note numbers count from 1 and lblNote from 0, hence the minus 1; a number past the end
    // is passed over.
    for (size_t t = 1; t <= 4; ++t) {
        const NoteIndex current = selection[t].currentNote;
        if (current > 0 && current <= static_cast<int>(lblNote[t].size()))
            lblNote[t][static_cast<size_t>(current - 1)].backColour = selectedColour;
    }

    if (tuneChanged)
        for (int t = 1; t <= 4; ++t)
            repopulateListBox(t);

    // The place the line marks, moving or not, before the line restarts.
    if (positionShown)
        positionTime = positionLineTime();

    // Gives this playback its own number. Stop and a newer Play both raise playRun, so a mismatch
    // further down tells this call that it has been overtaken, even if isPlaying is true again by
    // then.
    const uint32_t run = ++playRun;
    // Must be read before the button is disabled, as Qt takes the focus away from a disabled
    // widget. Stop is enabled first because a disabled button cannot accept the focus that is
    // passed to it.
    const bool playFocused = cmdStartPlay->hasFocus();
    isPlaying = true;
    cmdStopPlay->setEnabled(true);
    cmdStartPlay->setEnabled(false);
    if (playFocused)
        cmdStopPlay->setFocus();

    playFactor = setPlaybackFactor(playbackStep());
    playingFactor = playFactor;
    if (!beatMode)
        redrawTimeLines();

    // Stays at the minimum when the bar is hidden, since then there is nothing to scroll.
    // Otherwise the start of the playback is brought to the middle of the view.
    int scroll = hsbAcross->minimum();
    if (!hsbAcross->isHidden()) {
        const int16_t track = activeTrack > 0 ? activeTrack : notes.focusTrack;
        const double w =
            pixelsToTwipsX(fraExternal[static_cast<size_t>(std::max<int16_t>(track, 1))]->width());
        const auto x =
            static_cast<double>(roundHalfEven(static_cast<double>(timeToX(positionTime, twipsPerSec))));
        scroll = centredScroll(*hsbAcross, x, w, scrollUnit);
    }
    hsbAcross->setValue(scroll);

    // Shows the line at its starting place while the output is still being prepared. The clock is
    // set a second time once the queue runs.
    playStartTime = positionTime;
    playStartTimer = monotonicSeconds();
    positionShown = true;
    updatePanes(*this);

    resetMidiOutput();
    processPendingEvents();
    // A Stop or another Play handled just now has taken the output over;
    // going on would start a tune that nothing then stops.
    if (!self || run != playRun || !isPlaying)
        return;
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    if (!self || run != playRun || !isPlaying)
        return;
    // A playback stopped in a bend or with the pedal down must not leave
    // them on the channels for this one: the tune sets what it uses.
    resetChannelDefaults();

    // Seconds to whole milliseconds: 12.3456 becomes 12346.
    const auto startMs = static_cast<int32_t>(roundHalfEven(static_cast<double>(positionTime) * 1000.0));
    // Read afresh, since events have been handled since the first reading. The line's factor and
    // the queue both use this one value, which keeps the line in step with the sound.
    const int16_t step = playbackStep();
    playingFactor = setPlaybackFactor(step);
    const bool queued =
        queueTune(notes.lstTrackTimes, static_cast<int16_t>(step * 25), notes.editTrackInst, startMs, heard);
    if (!self || run != playRun || !isPlaying)
        return;
    if (!queued) {
        // Nothing will report an end: the playback is over at once.
        cmdStopPlay_Click();
        return;
    }
    MIDIOutput1().startQueue();

    // The clock restarts now that the queue is running. Otherwise half a second spent opening the
    // device and queueing would put the line half a second ahead of the sound at normal speed.
    playStartTimer = monotonicSeconds();
    tmrPlayTime->start(playLineIntervalMs);
    // Mode 1 lets the line cross a still picture, 2 scrolls to keep it in the middle, and 3
    // scrolls no more. tmrPlayTime_Timer moves from one to the next; with the bar hidden it begins
    // at 3.
    playScrollMode = hsbAcross->isHidden() ? 3 : 1;
}

// Runs for the Stop button, for the queue running empty and for a Play that queued nothing.
// isPlaying goes false before the output is reset, so an end reported during the reset does not
// start a second stop.
void frmEditNotes::cmdStopPlay_Click()
{
    QPointer<frmEditNotes> self(this);
    // Makes a cmdPlay_Click that is still waiting further up the call stack give up at its next
    // check.
    ++playRun;
    const bool stopFocused = cmdStopPlay->hasFocus();
    isPlaying = false;
    cmdStartPlay->setEnabled(true);
    cmdStopPlay->setEnabled(false);
    if (stopFocused)
        cmdStartPlay->setFocus();
    tmrPlayTime->stop();
    lblFKey_Click(playbackSection);

    // Ends every note still sounding, on every channel, and the queue; the
    // notes the user then auditions sound without the tune's bend or pedal.
    resetMidiOutput();
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    if (!self)
        return;
    resetChannelDefaults();

    hidePlayLine();
    // Slot 0 is skipped. The flash that Play stopped is started again only if some track has a
    // current note to flash.
    const bool anyCurrent = std::any_of(selection.begin() + 1, selection.end(),
                                        [](const TrackSelection &s) { return s.currentNote > 0; });
    if (anyCurrent && tmrSelNoteFlash)
        tmrSelNoteFlash->start();
}

void frmEditNotes::tmrPlayTime_Timer()
{
    if (!isPlaying)
        return;
    updatePanes(*this);
    // The repaint above still happens in mode 3; it is just the scrolling that is over. Below this
    // line focusTrack is at least 1 and can index the panes.
    if (playScrollMode == 3 || notes.focusTrack < 1)
        return;
    const auto x = static_cast<double>(timeToX(positionLineTime(), twipsPerSec));
    const double viewport = pixelsToTwipsX(fraExternal[static_cast<size_t>(notes.focusTrack)]->width());
    if (playScrollMode == 1) {
        // In a view 6000 twips wide, a tune played from its start begins to scroll when the line
        // reaches 3000. That x is kept because the end test below measures from it.
        if (x >= viewport / 2) {
            followStartX = static_cast<int32_t>(roundHalfEven(x));
            playScrollMode = 2;
        }
        return;
    }
    // With a picture of 30000, a view of 6000 and following begun at 3000, this is 27000: half a
    // view before the end, where the picture can scroll no further and the line has to cross the
    // rest by itself.
    if (x >= paneWidths.pictureWidth - viewport + followStartX) {
        playScrollMode = 3;
        hsbAcross->setValue(hsbAcross->maximum());
        return;
    }
    const int16_t track = activeTrack > 0 ? activeTrack : notes.focusTrack;
    const double w = pixelsToTwipsX(fraExternal[static_cast<size_t>(track)]->width());
    hsbAcross->setValue(centredScroll(*hsbAcross, static_cast<double>(roundHalfEven(x)), w, scrollUnit));
}

// ---- Where to start ----

void frmEditNotes::playFromBeginning(bool showTip)
{
    // A place within a hundredth of a second of 0 counts as the beginning. The line has to be
    // hidden because cmdPlay_Click starts from a line that is still shown, which would override
    // the 0 set below.
    if (positionShown || std::fabs(positionTime) > 0.01f) {
        hidePlayLine();
    } else if (showTip) {
        QPointer<frmEditNotes> self(this);
        myMsgBox(
            QStringLiteral("Tip: \n\nYou only need to choose this option if the green 'position indicator' "
                           "line is visible.\n(Because the position indicator line is not visible, you could "
                           "just click the 'Play' button at the bottom of the screen.)"),
            msgOKOnly, title, QStringLiteral("Press OK to start playback from the beginning of the tune."));
        if (!self)
            return;
    }
    positionTime = 0;
    cmdPlay_Click();
}

// For callers that need just the number. The value is left as it was when the user cancels.
bool frmEditNotes::getTimeOrBeatNumber(const QString &purpose, float &value)
{
    QString text;
    return getTimeOrBeatNumber(purpose, value, text);
}

void frmEditNotes::mnuPlaybackBeginning_Click()
{
    playFromBeginning(true);
}

void frmEditNotes::mnuPlaybackTime_Click()
{
    float value = 0;
    if (!getTimeOrBeatNumber(QStringLiteral("playback to start from"), value))
        return;
    // A typed time is in playing time: 20 at a factor of 1.5 means second 30 of the tune. For
    // beats, QString::number rounds to six digits, so the float nearest to 5.4 becomes the text
    // 5.4 again before its eighths are read.
    if (beatMode)
        positionTime =
            std::max(0.0f, convertBeatToTime(QString::number(static_cast<double>(value)), tuneBeatRate));
    else
        positionTime = value * playFactor;
    // The typed place is the one to play from, wherever the line stood.
    hidePlayLine();
    cmdPlay_Click();
}

void frmEditNotes::mnuPlaybackMouse_Click()
{
    QPointer<frmEditNotes> self(this);
    if (positionShown) {
        myMsgBox(
            QStringLiteral("Tip: \n\nBecause the green 'position indicator' line is visible, you didn't need "
                           "to choose this option. (You could just click the 'Play' button at the "
                           "bottom of the screen.)"),
            msgOKOnly, title, QStringLiteral("Press OK to start playback from the position indicator line."));
        if (!self)
            return;
        // Read after the box has closed, because a tune playing meanwhile has carried the line
        // further on.
        positionTime = positionLineTime();
        cmdPlay_Click();
        return;
    }
    myMsgBox(
        QStringLiteral("You need to return to  the 'Edit Notes' screen, so that you can click where you want "
                       "the playback to start. To do this:\n\n1. If necessary, scroll to the part of the "
                       "tune you require.\n2. Click in any track at the appropriate position. (If using the "
                       "keyboard, press the spacebar instead of clicking). Make sure that you don't click "
                       "on a note.\n3. When the green 'position indicator' line is shown, press the "
                       "'Play' button."),
        msgOKOnly, title, QStringLiteral("Press OK to return to the 'Edit Notes' screen."));
}

void frmEditNotes::mnuRemovePosInd_Click()
{
    hidePlayLine();
    positionTime = 0;
}

// ---- Which tracks sound ----

void frmEditNotes::setTrackSilent(int track, bool silent)
{
    // The right-click items below pass popupTrack without testing it, so a number that is no track
    // has to end here.
    if (track < 1 || track > 4)
        return;
    const auto t = static_cast<size_t>(track);
    trackSilent[t] = silent;
    lblSilentPlay[t]->setVisible(silent);
}

bool frmEditNotes::anyTrackSilent() const
{
    return std::any_of(trackSilent.begin() + 1, trackSilent.end(), [](bool s) { return s; });
}

void frmEditNotes::mnuPlaybackAllTracks_Click()
{
    for (int t = 1; t <= 4; ++t)
        setTrackSilent(t, false);
}

void frmEditNotes::mnuSelectTracks_Click()
{
    QPointer<frmEditNotes> self(this);
    trackDialogMode = 4;
    // The dialog and this method exchange the choice through these shared arrays. They are cleared
    // first so that nothing from an earlier use remains for a track the tune lacks.
    trackChosen.fill(false);
    trackInstNames.fill(QString());
    for (size_t t = 1; t <= 3; ++t) {
        if (notes.trackUsed[t]) {
            trackChosen[t] = true;
            trackInstNames[t] = instNameText(static_cast<int>(t));
        }
    }
    if (notes.trackUsed[4])
        trackChosen[4] = true;

    // The dialog is a child of the editor. If the editor is destroyed while exec() runs, the
    // dialog goes too and the pointer turns null, so the delete does nothing instead of freeing it
    // twice.
    QPointer<frmSelectTracks> dialog = new frmSelectTracks(this);
    dialog->exec();
    delete dialog;
    if (!self)
        return;
    // The dialog answers every offered track, heard or not, also when it
    // was left without OK; a track the tune does not use has nothing to
    // silence.
    for (int t = 1; t <= 4; ++t)
        if (notes.trackUsed[static_cast<size_t>(t)])
            setTrackSilent(t, !trackChosen[static_cast<size_t>(t)]);
}

// ---- The right-click menu's playback items ----

void frmEditNotes::mnuPopupPlayFromBegin_Click()
{
    playFromBeginning(false);
}

void frmEditNotes::mnuPopupPlayFromTime_Click()
{
    mnuPlaybackTime_Click();
}

void frmEditNotes::mnuPopupPlayFromHere_Click()
{
    if (popupTrack < 1 || popupTrack > 4)
        return;
    // Acts as a click at the place where the menu was opened, and Play then starts from there.
    picInternalClick(popupX, popupTrack);
    cmdPlay_Click();
}

void frmEditNotes::mnuPopupHearAllTracks_Click()
{
    mnuPlaybackAllTracks_Click();
}

void frmEditNotes::mnuPopupHearThisTrack_Click()
{
    setTrackSilent(popupTrack, false);
}

void frmEditNotes::mnuPopupSilenceThisTrack_Click()
{
    setTrackSilent(popupTrack, true);
}

} // namespace kanolu
