/*
 * Lets the user set a volume for each of the four tracks and hear the result before accepting it.
 * The scroll bars hold the wanted volumes, and origMax holds the largest volume found in each
 * track, against which notes are scaled. The preview scales notes on their way to the MIDI queue,
 * with tmrQueue topping the queue up, and leaves the tune alone; only cmdOK_Click rewrites the
 * lines in lstTrackTimes. Queueing lets events run, so m_previewing, m_queueing and the QPointer
 * checks must hold whenever control returns.
 */
#include "editor/frm_set_volumes.h"

#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/track_volumes.h"
#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/window_support.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicTrackVolumes = 715;
// The queue is filled two intervals ahead, 0.5 seconds, so a tick that comes late by less than one
// interval still finds events waiting.
constexpr int queueIntervalMs = 250;
// The queue is kept this far ahead of what plays.
constexpr double queueAheadSecs = 2.0 * queueIntervalMs / 1000.0;

// Positions in twips.
constexpr double formWidth = 7320, formHeight = 5250;
// Four frames at this step fill the design width evenly: the last ends at 120 + 3 * 1800 + 1680 =
// 7200, leaving the same 120 on the right as on the left.
constexpr double trackLeft = 120, trackTop = 1200, trackStep = 1800, trackWidth = 1680, trackHeight = 3000;
constexpr double buttonTop = 4440, buttonHeight = 420;

// The first letter is missing because a separate CaptionLabel shows it, taken from trackTypeNames.
// Element 0 is unused, so track numbers index directly.
const std::array<const char *, 5> trackHeadings{nullptr, "elody:", "ccompaniment:", "ass:", "hythm:"};

// A key of the keyboard with an arrow on it.
QPixmap arrowKeyPicture(bool up)
{
    const QSize size(twipsToPixelsX(300), twipsToPixelsY(270));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(236, 236, 236));
    // The half-pixel inset puts the one-pixel outline on whole pixels, which keeps it sharp under
    // antialiasing.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 3, 3);
    const double cx = size.width() / 2.0, h = size.height();
    // The y axis runs downwards, so the up arrow has the smaller tip value. At a height of 20 its
    // tip is at 5 and its base at 14; the down arrow has them at 15 and 6.
    const double tip = up ? h * 0.25 : h * 0.75, base = up ? h * 0.7 : h * 0.3;
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygonF{QPointF(cx, tip), QPointF(cx - h * 0.22, base), QPointF(cx + h * 0.22, base)});
    return pm;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption, double left, double width)
{
    QPushButton *b = makeCaptionButton(caption, 0, parent);
    b->setObjectName(QLatin1String(name));
    // This is the design position; the constructor later moves the buttons down by headingsDown
    // and lines up the row.
    setGeometryTwips(b, left, buttonTop, width, buttonHeight);
    return b;
}

} // namespace

frmSetVolumes::frmSetVolumes(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmSetVolumes"));
    currentScreen = screenTrackVolumes;
    prepareDialogWindow(this, QStringLiteral("Set Volumes for Tracks"));
    helpTopic = helpTopicTrackVolumes;
    // -1 means that no volume box has the focus. eventFilter keeps this up to date, and handleKey
    // uses it to choose the bar for the arrow keys.
    focusedTrack = -1;

    const QFont bold = programFont(9.75, true);
    lblHdg[0] = addLabel(this, QStringLiteral("lblHdg0"),
                         QStringLiteral("Please set the Volume you require for each track:"), bold, 120, 120);
    lblHdg[1] =
        addLabel(this, QStringLiteral("lblHdg1"),
                 QStringLiteral("Either type the volume into the box and press [Enter], or scroll up/down."),
                 programFont(), 120, 450);
    // The arrow keys' pictures stand in the gap of the third line.
    lblHdg[2] = addLabel(this, QStringLiteral("lblHdg2"), QStringLiteral("(If using the keyboard,"),
                         programFont(), 120, 750);
    picUp = new QLabel(this);
    picUp->setObjectName(QStringLiteral("picUp"));
    picUp->setPixmap(arrowKeyPicture(true));
    picUp->adjustSize();
    // The pictures and the rest of the sentence are placed from the real edges of what stands
    // before them, since text widths vary with the font.
    picUp->move(lblHdg[2]->geometry().right() + 6, lblHdg[2]->y() - 2);
    picDown = new QLabel(this);
    picDown->setObjectName(QStringLiteral("picDown"));
    picDown->setPixmap(arrowKeyPicture(false));
    picDown->adjustSize();
    picDown->move(picUp->geometry().right() + 4, picUp->y());
    auto *rest = new QLabel(
        QStringLiteral("will change the volume by 1; [Page Up] and [Page Down] will change it by 10.)"),
        this);
    rest->setFont(programFont());
    rest->adjustSize();
    rest->move(picDown->geometry().right() + 6, lblHdg[2]->y());
    // Where the line runs past the window, its words go on the next line.
    const int lineRight = twipsToPixelsX(formWidth - 120);
    // Wrapping lowers the label's bottom edge, which headingsDown then takes into account, so this
    // has to come before it.
    if (rest->geometry().right() > lineRight)
        rest->move(lblHdg[2]->x(),
                   std::max(lblHdg[2]->geometry().bottom(), picDown->geometry().bottom()) + 1);
    // What the headings take beyond their design room moves the rest down.
    const int headingsDown =
        std::max(0, rest->geometry().bottom() + 1 + twipsToPixelsY(60) - twipsToPixelsY(trackTop));

    // The four frames alike, each wide enough for the widest heading in
    // bold beside its letter, with the margin the letter keeps on its left.
    const QFontMetrics boldMetrics(bold);
    int widestHeading = 0;
    for (size_t i = 1; i <= 4; ++i)
        widestHeading = std::max(widestHeading,
                                 accessCaptionSize(trackTypeNames[i].left(1), 0, bold).width() +
                                     boldMetrics.horizontalAdvance(QLatin1String(trackHeadings[i])));
    // Never shown; it only supplies the border width that the current style gives a styled panel.
    QFrame probe;
    probe.setFrameShape(QFrame::StyledPanel);
    const int frameWidth = std::max(twipsToPixelsX(trackWidth),
                                    2 * (probe.frameWidth() + twipsToPixelsX(90)) + widestHeading + 2);
    // Widening the frames keeps the design gap of 1800 - 1680 = 120 twips between them.
    const int frameStep = frameWidth + twipsToPixelsX(trackStep - trackWidth);
    int framesRight = 0;

    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        auto *frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("fraTrackCtrls%1").arg(t));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setGeometry(twipsToPixelsX(trackLeft) + (t - 1) * frameStep, twipsToPixelsY(trackTop) + headingsDown,
                           frameWidth, twipsToPixelsY(trackHeight));
        // After the loop this is the right edge of the fourth frame, which the window's width must
        // cover.
        framesRight = frame->geometry().right();
        fraTrackCtrls[i] = frame;

        auto *letter = new CaptionLabel(trackTypeNames[i].left(1), 0, frame);
        letter->setObjectName(QStringLiteral("picTrackHdg%1").arg(t));
        letter->setFont(bold);
        letter->resize(letter->sizeHint());
        letter->move(twipsToPixelsX(90), twipsToPixelsY(90));
        letter->setCursor(Qt::PointingHandCursor);
        picTrackHdg[i] = letter;
        lblTrackHdg[i] = addLabel(frame, QStringLiteral("lblTrackHdg%1").arg(t),
                                  QLatin1String(trackHeadings[i]), bold, 0, 0);
        // A heading too wide for its frame in bold is shown plain, and
        // smaller where it still does not fit.
        const int room = frame->width() - frame->frameWidth() - letter->geometry().right() - 1;
        if (lblTrackHdg[i]->width() > room) {
            lblTrackHdg[i]->setFont(programFont());
            shrinkToWidth(lblTrackHdg[i], room);
        }
        // Placed only after the font is settled, because centring on the letter uses the label's
        // final height.
        lblTrackHdg[i]->move(letter->geometry().right() + 1,
                             letter->y() + (letter->height() - lblTrackHdg[i]->height()) / 2);

        auto *scroll = new QFrame(frame);
        scroll->setObjectName(QStringLiteral("fraScroll%1").arg(t));
        setGeometryTwips(scroll, 90, 480, trackWidth - 180, trackHeight - 570);
        fraScroll[i] = scroll;
        lblMax[i] = addLabel(scroll, QStringLiteral("lblMax%1").arg(t), QString::number(maxTrackVolume),
                             programFont(), 0, 0);
        vsbVolume[i] = new QScrollBar(Qt::Vertical, scroll);
        vsbVolume[i]->setObjectName(QStringLiteral("vsbVolume%1").arg(t));
        vsbVolume[i]->setRange(minTrackVolume, maxTrackVolume);
        vsbVolume[i]->setSingleStep(1);
        vsbVolume[i]->setPageStep(10);
        // The loudest at the top.
        vsbVolume[i]->setInvertedAppearance(true);
        // The inverted appearance only turns the drawing round. This makes the bar's own Up key
        // raise the value as well, in step with the loudest being at the top.
        vsbVolume[i]->setInvertedControls(true);
        // The bar is 1890 twips high and runs from 270 to 2160, between the label for the maximum
        // above it and the one for the minimum at 2175.
        setGeometryTwips(vsbVolume[i], 60, 270, 285, trackHeight - 570 - 540);
        lblMin[i] = addLabel(scroll, QStringLiteral("lblMin%1").arg(t), QString::number(minTrackVolume),
                             programFont(), 60, trackHeight - 570 - 255);
        txtVolume[i] = new QLineEdit(scroll);
        txtVolume[i]->setObjectName(QStringLiteral("txtVolume%1").arg(t));
        txtVolume[i]->setMaxLength(3);
        setGeometryTwips(txtVolume[i], 510, 1020, 720, 345);
        // The bar is the value that counts and the box follows it. Text typed into the box reaches
        // the bar only through Enter, in volumeBoxKey.
        connect(vsbVolume[i], &QScrollBar::valueChanged, this,
                [this, i](int value) { txtVolume[i]->setText(QString::number(value)); });

        lblNotUsed[i] = addLabel(frame, QStringLiteral("lblNotUsed%1").arg(t), QStringLiteral("Not Used"),
                                 programFont(), 180, 1200);
    }

    cmdOriginalVolume = button(this, "cmdOriginalVolume", QStringLiteral("Original Volumes"), 120, 1740);
    cmdStartPlay = button(this, "cmdStartPlay", QStringLiteral("Play"), 1950, 900);
    cmdStopPlay = button(this, "cmdStopPlay", QStringLiteral("Stop"), 2940, 900);
    cmdOK = button(this, "cmdOK", QStringLiteral("Exit and use these Volumes"), 3930, 2220);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("Cancel"), 6240, 960);
    for (QPushButton *b : {cmdOriginalVolume, cmdStartPlay, cmdStopPlay, cmdOK, cmdCancel})
        b->move(b->x(), b->y() + headingsDown);
    // Gives the right end of the row, which may pass the design width and then widens the window
    // below.
    const int buttonsRight =
        lineUpButtonRow({cmdOriginalVolume, cmdStartPlay, cmdStopPlay, cmdOK, cmdCancel});
    cmdStopPlay->setEnabled(false);
    connect(cmdOriginalVolume, &QPushButton::clicked, this, &frmSetVolumes::cmdOriginalVolume_Click);
    connect(cmdStartPlay, &QPushButton::clicked, this, &frmSetVolumes::cmdStartPlay_Click);
    connect(cmdStopPlay, &QPushButton::clicked, this, &frmSetVolumes::cmdStopPlay_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmSetVolumes::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetVolumes::cmdCancel_Click);

    tmrQueue = new QTimer(this);
    tmrQueue->setInterval(queueIntervalMs);
    connect(tmrQueue, &QTimer::timeout, this, &frmSetVolumes::tmrQueue_Timer);

    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        // Below 0 the track is not in use and its controls give way to "Not Used"; 0 means it has
        // nothing to scale; above 0 it is the level the bar starts from and notes are scaled
        // against.
        origMax[i] = getMaxVolume(lstTrackTimes[t]);
        lastQueued[i] = -1;
        const bool used = origMax[i] >= 0;
        fraScroll[i]->setVisible(used);
        lblNotUsed[i]->setVisible(!used);
        // A track of no notes (largest 0) cannot be scaled: it shows 0.
        vsbVolume[i]->setValue(used ? origMax[i] : 0);
        // Set directly as well, because the bar sends no valueChanged when the value it is given
        // is the one it already has, and the box would stay empty.
        txtVolume[i]->setText(QString::number(used ? origMax[i] : 0));
        vsbVolume[i]->setEnabled(origMax[i] > 0);
        txtVolume[i]->setEnabled(origMax[i] > 0);
    }

    // The widest of design, buttons and frames wins. The + 1 is there because right() of a QRect
    // is the last pixel inside it, not the edge after it.
    setFixedSize(std::max({twipsToPixelsX(formWidth), buttonsRight + 1 + twipsToPixelsX(120),
                           framesRight + 1 + twipsToPixelsX(120)}),
                 twipsToPixelsY(formHeight) + headingsDown);
    centreForm(this);
    readKeysFirst();
}

frmSetVolumes::~frmSetVolumes()
{
    // Ends a preview still running if the dialog is destroyed without passing through done().
    // After done() the flag is already false.
    if (m_previewing)
        stopPreview();
    currentScreen = screenMain;
}

// ---- Volumes ----

void frmSetVolumes::cmdOriginalVolume_Click()
{
    // Tracks with nothing to scale are left alone. The text boxes follow through valueChanged.
    for (size_t t = 1; t <= 4; ++t)
        if (origMax[t] > 0)
            vsbVolume[t]->setValue(origMax[t]);
}

void frmSetVolumes::resetVolume(int trackNum)
{
    const auto t = static_cast<size_t>(trackNum);
    // A reference, so the tune's own lines are rewritten. origMax keeps the old maximum, so a
    // second call would scale lines already scaled; cmdOK_Click calls this once for each track and
    // then closes.
    QStringList &lines = lstTrackTimes[trackNum];
    for (QString &line : lines)
        line = scaleTrackLine(line, vsbVolume[t]->value(), origMax[t]);
}

// ---- Preview ----

void frmSetVolumes::cmdStartPlay_Click()
{
    if (m_previewing)
        return;
    // Events run during the start-up, and the dialog may be destroyed or the preview stopped
    // meanwhile. Both are checked after each such call before any member is used.
    QPointer<frmSetVolumes> self(this);
    resetMidiOutput();
    m_previewing = true;
    cmdStopPlay->setEnabled(true);
    // Disabled before events run, so that Play cannot start a second preview and OK cannot rewrite
    // the lines while queueUpTo reads them. The bars stay usable.
    for (QPushButton *b : {cmdStartPlay, cmdOK, cmdCancel})
        b->setEnabled(false);
    lastQueued.fill(-1);
    processPendingEvents();
    if (!self || !m_previewing)
        return;
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    // The channels start level, as for every playback: a volume or a pedal
    // the last one left would be heard as this preview's balance.
    resetChannelDefaults();
    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setSpeedChange(0);
    out.setMessageTime(0);
    // Instruments go into the queue ahead of the first notes. The rhythm track has no turn here,
    // and a melodic track is passed over if it is empty, has no instrument above 0 or uses the
    // drum kit.
    for (int t = 1; t <= 3; ++t) {
        const int16_t inst = trackInst[static_cast<size_t>(t)];
        if (!lstTrackTimes[t].isEmpty() && inst > 0 && inst != drumKitProgram)
            sendProgramChange(channelForTrack(inst, static_cast<int16_t>(t)), inst, programChangeQueued);
    }
    // Taken before the first fill, while the queue starts only after it. The measured time
    // therefore runs slightly ahead of the sound, which makes the timer queue a little more rather
    // than too little.
    playStart = monotonicSeconds();
    tmrQueue->start();
    // The first half second is queued before the queue starts. Timer ticks that arrive meanwhile
    // are turned away by m_queueing.
    queueUpTo(queueAheadSecs);
    if (!self || !m_previewing)
        return;
    out.startQueue();
}

void frmSetVolumes::queueUpTo(double endOfQueue)
{
    // Queueing lets events run, and with them the timer: a second queueing
    // inside the first would hand the same events over twice.
    if (m_queueing)
        return;
    QPointer<frmSetVolumes> self(this);
    m_queueing = true;
    // Clears the flag on every way out of the function, including the early return, and leaves it
    // alone if the dialog has been destroyed.
    struct Done {
        QPointer<frmSetVolumes> w;
        ~Done()
        {
            if (w)
                w->m_queueing = false;
        }
    } done{self};
    MidiOutput &out = MIDIOutput1();
    for (int t = 1; t <= 4; ++t) {
        const auto ti = static_cast<size_t>(t);
        const QStringList &lines = lstTrackTimes[t];
        // Takes up after the last line handled, so each call adds only what has newly come within
        // reach.
        for (int i = lastQueued[ti] + 1; i < lines.size(); ++i) {
            const std::optional<TrackEvent> e = parseTrackEvent(lines[i]);
            // Stopping at the first later event relies on the lines being in time order. With
            // endOfQueue at 0.5, events at 0.2 and 0.5 go out, and one at 0.75 waits until a tick
            // at 0.25 seconds or later.
            if (e && e->time > endOfQueue)
                break;
            if (e) {
                int data2 = e->data2;
                // The mask drops the channel, so 0x93 counts as a note-on like 0x90. A note-on
                // with velocity 0 is a note-off in MIDI and must stay 0. The bar is read at this
                // moment, so moving it affects only notes not yet queued.
                if ((e->status & 0xF0) == 0x90 && data2 > 0)
                    data2 = scaledVelocity(data2, vsbVolume[ti]->value(), origMax[ti]);
                out.queueMessage(static_cast<int>(std::lround(e->time * 1000.0)), 0, e->status, e->data1,
                                 data2);
            }
            // A line that could not be parsed is counted too; otherwise allQueued would never
            // become true.
            lastQueued[ti] = i;
            // The keys and the scroll bars stay live while the preview queues;
            // a Stop or a close meanwhile ends this.
            processPendingEvents();
            if (!self || !m_previewing)
                return;
        }
    }
}

bool frmSetVolumes::allQueued() const
{
    // An empty track passes at once: lastQueued is -1 and size() - 1 is also -1.
    for (int t = 1; t <= 4; ++t)
        if (lastQueued[static_cast<size_t>(t)] < lstTrackTimes[t].size() - 1)
            return false;
    return true;
}

void frmSetVolumes::tmrQueue_Timer()
{
    // The tick may arrive while queueUpTo is letting events run, or just after a stop; in either
    // case there is nothing to do.
    if (m_queueing || !m_previewing || !tmrQueue->isActive())
        return;
    QPointer<frmSetVolumes> self(this);
    const double elapsed = monotonicSeconds() - playStart;
    // At 3.0 seconds this queues up to 3.5. The end test below needs both conditions: with all
    // events handed over, some may still be waiting to play, and in a rest longer than half a
    // second the queue runs empty though more events follow.
    queueUpTo(elapsed + queueAheadSecs);
    if (!self)
        return;
    // Everything handed over and played: the preview is over.
    if (m_previewing && allQueued() && MIDIOutput1().queuedMessageCount() == 0)
        cmdStopPlay_Click();
}

void frmSetVolumes::stopPreview()
{
    // Cleared first, so that a queueUpTo waiting further up the call stack stops when control
    // returns to it.
    m_previewing = false;
    tmrQueue->stop();
    // Silences every note the preview started, and takes back the volumes,
    // pedal and bends the tune set, which would go on to the notes the
    // user plays next.
    resetMidiOutput();
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
    resetChannelDefaults();
}

void frmSetVolumes::cmdStopPlay_Click()
{
    if (!m_previewing)
        return;
    // The dialog may stay open after a stop, so its buttons go back to how they were before Play.
    // stopPreview leaves them alone, as the destructor calls it too.
    for (QPushButton *b : {cmdStartPlay, cmdOK, cmdCancel})
        b->setEnabled(true);
    cmdStopPlay->setEnabled(false);
    stopPreview();
}

// ---- Closing ----

void frmSetVolumes::cmdOK_Click()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    for (int t = 1; t <= 4; ++t)
        resetVolume(t);
    // Set on every OK, whether or not a bar was moved.
    tuneChanged = true;
    QApplication::restoreOverrideCursor();
    accept();
}

void frmSetVolumes::cmdCancel_Click()
{
    // There is nothing to undo, since the preview scaled only the messages it sent and not the
    // lines.
    reject();
}

void frmSetVolumes::done(int result)
{
    // However the dialog closes, its preview ends with it.
    if (m_previewing)
        cmdStopPlay_Click();
    currentScreen = screenMain;
    QDialog::done(result);
}

// ---- Keys ----

bool frmSetVolumes::volumeBoxKey(int track, QKeyEvent *event)
{
    const auto t = static_cast<size_t>(track);
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const QString text = txtVolume[t]->text();
        // Empty text, or text that is not a whole number, counts as 0 and then goes through the
        // same range check.
        const int value = text.isEmpty() ? 0 : text.toInt();
        // A volume outside the scroll bar's range is not taken.
        if (value >= minTrackVolume && value <= maxTrackVolume)
            vsbVolume[t]->setValue(value);
        // Written back from the bar in every case. This restores the old volume after a refused
        // entry, and tidies "080" to "80" when the bar already stands at 80 and so sends no
        // signal.
        txtVolume[t]->setText(QString::number(vsbVolume[t]->value()));
        return true;
    }
    const QString text = event->text();
    // Other printable characters are swallowed and digits go on to the box. Keys such as Backspace
    // give no printable text, so they still edit.
    if (text.size() == 1 && text.at(0).isPrint())
        return !text.at(0).isDigit();
    return false;
}

bool frmSetVolumes::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    if (focusedTrack >= 1) {
        QScrollBar *bar = vsbVolume[static_cast<size_t>(focusedTrack)];
        // Up and Down change the volume by 1, Page Up and Page Down by 10. setValue holds the
        // result within the bar's range.
        const int step = key == Qt::Key_Up         ? 1
                         : key == Qt::Key_Down     ? -1
                         : key == Qt::Key_PageUp   ? 10
                         : key == Qt::Key_PageDown ? -10
                                                   : 0;
        if (step != 0) {
            if (shown(bar) && bar->isEnabled())
                bar->setValue(bar->value() + step);
            // Used up even where the bar is disabled, so that the key does nothing else.
            return true;
        }
    }
    // Indexed by track number, with a filler at 0 that the loop never looks at.
    const std::array<Qt::Key, 5> trackKeys{Qt::Key_unknown, Qt::Key_M, Qt::Key_A, Qt::Key_B, Qt::Key_R};
    for (int t = 1; t <= 4; ++t) {
        if (key == trackKeys[static_cast<size_t>(t)]) {
            if (isActionable(txtVolume[static_cast<size_t>(t)]))
                txtVolume[static_cast<size_t>(t)]->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    switch (key) {
    case Qt::Key_O:
        pressIfActionable(cmdOriginalVolume);
        return true;
    case Qt::Key_P:
        pressIfActionable(cmdStartPlay);
        return true;
    case Qt::Key_S:
        pressIfActionable(cmdStopPlay);
        return true;
    case Qt::Key_E:
        pressIfActionable(cmdOK);
        return true;
    case Qt::Key_C:
    case Qt::Key_Escape:
        // Escape is used up here even while Cancel is disabled during a preview, so it does not go
        // on to QDialog, which would close the dialog.
        pressIfActionable(cmdCancel);
        return true;
    default:
        return false;
    }
}

bool frmSetVolumes::eventFilter(QObject *watched, QEvent *event)
{
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        if (watched != txtVolume[i])
            continue;
        // When the focus passes from one box to another, Qt sends FocusOut before FocusIn, so
        // focusedTrack ends at the new track and not at -1.
        if (event->type() == QEvent::FocusIn)
            focusedTrack = t;
        else if (event->type() == QEvent::FocusOut)
            focusedTrack = -1;
    }
    if (event->type() == QEvent::KeyPress && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The dialog's keys come first, so a letter typed in a volume box acts as a shortcut.
        // Enter and digits are not used there, and volumeBoxKey then decides whether the box may
        // have them.
        if (handleKey(key))
            return true;
        for (int t = 1; t <= 4; ++t)
            if (watched == txtVolume[static_cast<size_t>(t)] && volumeBoxKey(t, key))
                return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        for (int t = 1; t <= 4; ++t) {
            const auto i = static_cast<size_t>(t);
            // A click on a track's letter or heading moves the focus to its volume box, as the
            // letter key does. It is used up even if the box cannot take the focus.
            if (watched == picTrackHdg[i] || watched == lblTrackHdg[i]) {
                if (isActionable(txtVolume[i]))
                    txtVolume[i]->setFocus(Qt::MouseFocusReason);
                return true;
            }
        }
    }
    return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace kanolu
