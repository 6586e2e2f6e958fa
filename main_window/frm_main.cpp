#include "main_window/frm_main.h"

#include "core/numbers.h"
#include "core/program_title.h"
#include "core/recording_logic.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "ui/instrument_lists.h"
#include "ui/loading_gate.h"
#include "ui/window_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

namespace kanolu
{

namespace
{
QPointer<frmMain> theMainForm;

void paintBackground(QWidget *w, unsigned colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colourOf(colour));
    // Lists take the colour as their own background; other controls keep
    // theirs (a text box inside a painted frame stays white).
    if (qobject_cast<QAbstractItemView *>(w))
        p.setColor(QPalette::Base, colourOf(colour));
    // Option buttons and tick boxes fill their background with the button
    // colour; push buttons keep the desktop's.
    if (qobject_cast<QRadioButton *>(w) || qobject_cast<QCheckBox *>(w))
        p.setColor(QPalette::Button, colourOf(colour));
    w->setPalette(p);
    if (!qobject_cast<QAbstractScrollArea *>(w))
        w->setAutoFillBackground(true);
}
} // namespace

frmMain *mainForm()
{
    return theMainForm.data();
}

SectionFrame::SectionFrame(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
    setFont(programFont(9.75, true));
}

void SectionFrame::setBackground(unsigned colour)
{
    paintBackground(this, colour);
}

void SectionFrame::setFKeyLabel(QLabel *label)
{
    fKeyLabel = label;
    fKeyLabel->setParent(this);
    placeFKeyLabel();
    update();
}

namespace
{
// Room between the F-key label and the caption after it.
constexpr int fKeyGapTwips = 60;
} // namespace

QRect SectionFrame::captionRect() const
{
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    QRect rect = style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    if (fKeyLabel)
        rect.translate(fKeyLabel->width() + twipsToPixelsX(fKeyGapTwips), 0);
    return rect;
}

void SectionFrame::placeFKeyLabel()
{
    if (!fKeyLabel)
        return;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect caption =
        style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, this);
    fKeyLabel->move(caption.left(), caption.top() + (caption.height() - fKeyLabel->height()) / 2);
}

void SectionFrame::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    placeFKeyLabel();
}

void SectionFrame::paintEvent(QPaintEvent *event)
{
    if (!fKeyLabel) {
        QGroupBox::paintEvent(event);
        return;
    }
    // The frame as the style draws it, the caption moved past the label
    // (hidden or not, so that captions do not shift with the options).
    QStylePainter painter(this);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.subControls &= ~QStyle::SC_GroupBoxLabel;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
    painter.drawItemText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(),
                         isEnabled(), caption, QPalette::WindowText);
}

// A section's frames of details start under its caption and F-key label,
// where the screen's font makes those taller than their design place, and
// shrink to end where they did.
void keepDetailsUnderCaption(SectionFrame *section)
{
    const int below = section->captionRect().bottom() + 2;
    for (QObject *o : section->children()) {
        auto *details = qobject_cast<QFrame *>(o);
        if (!details || qobject_cast<SectionFrame *>(details) || qobject_cast<QLabel *>(details))
            continue;
        // What stands highest in it, pictures that rise above their row too.
        int highest = 0;
        for (QObject *c : details->children())
            if (auto *w = qobject_cast<QWidget *>(c))
                highest = std::min(highest, w->y());
        const int down = below - (details->y() + highest);
        if (down <= 0)
            continue;
        // It gives up room at its foot only where nothing stands.
        int lowest = 0;
        for (QObject *c : details->children())
            if (auto *w = qobject_cast<QWidget *>(c); w && !w->isHidden())
                lowest = std::max(lowest, w->geometry().bottom() + 1);
        const int room = section->height() - 3 - (details->y() + down);
        details->setGeometry(details->x(), details->y() + down, details->width(),
                             std::max(lowest, std::min(details->height(), room)));
    }
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    theMainForm = this;
    setNoteEditorHost(this);
    setFont(programFont());
    buildFrames();
    buildRecordingSection();
    buildInstrumentsSection();
    buildKeyboardSection();
    buildTimekeepingSection();
    for (SectionFrame *section : {fraInstrument, fraRecording, fraKeyboard, fraKeepingTime})
        keepDetailsUnderCaption(section);
    buildMenus();
    buildSectionKeys();
}

frmMain::~frmMain()
{
    clearNoteEditorHost(this);
    // The sections' event filters reach back into this window; let the
    // controls go while it is still whole, so no filter runs on a window
    // half torn down.
    if (QWidget *focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    QList<QPointer<QWidget>> kids;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        kids << child;
    for (const QPointer<QWidget> &child : kids)
        delete child.data();
}

void frmMain::buildFrames()
{
    auto *client = new QWidget(this);
    setCentralWidget(client);

    fraMainWindow = new QFrame(client);
    setGeometryTwips(fraMainWindow, 90, 0, 11850, 4800);
    fraBasicLayout = new QFrame(fraMainWindow);
    setGeometryTwips(fraBasicLayout, 0, 0, 11835, 4185);

    fraInstrument = new SectionFrame(QStringLiteral("Instrument:"), fraBasicLayout);
    setGeometryTwips(fraInstrument, 0, 0, 7905, 2505);
    fraRecording = new SectionFrame(QStringLiteral("Recording:"), fraBasicLayout);
    setGeometryTwips(fraRecording, 0, 2580, 7905, 1605);
    fraKeepingTime = new SectionFrame(QStringLiteral("Keeping Time:"), fraBasicLayout);
    setGeometryTwips(fraKeepingTime, 7980, 0, 3795, 4185);
    fraPlaybackRate = new SectionFrame(QString(), fraRecording);
    setGeometryTwips(fraPlaybackRate, 4830, 180, 3000, 1335);
    fraPlaybackRate->hide();

    fraScroll = new QFrame(fraMainWindow);
    setGeometryTwips(fraScroll, 0, 4230, 3465, 285);
    paintBackground(fraScroll, 0xC0C0C0);
    lblScrollHdg = new QLabel(QStringLiteral(" To scroll, press F7 then arrow keys."), fraScroll);
    lblScrollHdg->setGeometry(twipsToPixelsX(360), 0, twipsToPixelsX(3100), twipsToPixelsY(285));
    // The Scroll section and its bars are offered only where the layout
    // does not fit (arrangeMainWindow).
    fraScroll->hide();

    vsbMainWindowDown = new QScrollBar(Qt::Vertical, fraMainWindow);
    setGeometryTwips(vsbMainWindowDown, 11790, 0, 255, 4065);
    vsbMainWindowDown->setRange(0, 0);
    vsbMainWindowDown->setSingleStep(250);
    vsbMainWindowDown->setPageStep(1000);
    hsbMainWindowAcross = new QScrollBar(Qt::Horizontal, fraMainWindow);
    setGeometryTwips(hsbMainWindowAcross, 3480, 4230, 8265, 255);
    hsbMainWindowAcross->setRange(0, 0);
    hsbMainWindowAcross->setSingleStep(1000);
    hsbMainWindowAcross->setPageStep(2000);
    vsbMainWindowDown->hide();
    hsbMainWindowAcross->hide();

    fraKeyboard = new SectionFrame(QStringLiteral("Keyboard"), client);
    setGeometryTwips(fraKeyboard, 90, 4590, 11805, 3615);

    // Named as the sections' own code and the colour table reach them.
    for (auto [frame, name] : std::initializer_list<std::pair<QWidget *, const char *>>{
             {fraMainWindow, "fraMainWindow"},
             {fraBasicLayout, "fraBasicLayout"},
             {fraInstrument, "fraInstrument"},
             {fraRecording, "fraRecording"},
             {fraKeepingTime, "fraKeepingTime"},
             {fraPlaybackRate, "fraPlaybackRate"},
             {fraScroll, "fraScroll"},
             {lblScrollHdg, "lblScrollHdg"},
             {vsbMainWindowDown, "vsbMainWindowDown"},
             {hsbMainWindowAcross, "hsbMainWindowAcross"},
             {fraKeyboard, "fraKeyboard"}})
        frame->setObjectName(QLatin1String(name));

    const std::array<QWidget *, 6> fkeyParents{nullptr,     fraInstrument,  fraRecording,
                                               fraKeyboard, fraKeepingTime, fraScroll};
    for (int i = 1; i <= 5; ++i) {
        lblFKey[i] = new QLabel(QStringLiteral("F%1").arg(i + 1), fkeyParents[i]);
        lblFKey[i]->setObjectName(QStringLiteral("lblFKey%1").arg(i));
        lblFKey[i]->setAlignment(Qt::AlignCenter);
        lblFKey[i]->setGeometry(twipsToPixelsX(i == 5 ? 0 : 60), i == 5 ? 0 : twipsToPixelsY(0),
                                twipsToPixelsX(330), twipsToPixelsY(255));
        lblFKey[i]->setAutoFillBackground(true);
    }
    // The keyboard's label stands with its keys (keyboard.cpp), the
    // Scroll section's before its text.
    fraInstrument->setFKeyLabel(lblFKey[1]);
    fraRecording->setFKeyLabel(lblFKey[2]);
    fraKeepingTime->setFKeyLabel(lblFKey[4]);
    lblFKey[5]->hide();
}

void frmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    auto add = [](QMenu *menu, const QString &caption, const QKeySequence &key = {}) {
        QAction *a = menu->addAction(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };

    mnuFile = bar->addMenu(QStringLiteral("&File"));
    mnuFileNewTune = add(mnuFile, QStringLiteral("&New Tune"), QKeySequence(Qt::Key_F11));
    mnuFile->addSeparator();
    mnuFileOpenTune = add(mnuFile, QStringLiteral("Open Recent Tune:"));
    for (int i = 1; i <= 6; ++i)
        mnuOpenRecentTune[i] = add(mnuFile, QStringLiteral("    &%1").arg(i));
    mnuOpenAnyTune = add(mnuFile, QStringLiteral("&Open Any Tune ..."));
    mnuFile->addSeparator();
    mnuFileSaveTune = add(mnuFile, QStringLiteral("&Save Tune"));
    mnuFileSaveAs = add(mnuFile, QStringLiteral("Save Tune &As ..."));
    mnuFile->addSeparator();
    mnuFileConvertToWav = add(mnuFile, QStringLiteral("Convert to &WAV Format ..."));
    mnuFile->addSeparator();
    mnuFileExit = add(mnuFile, QStringLiteral("E&xit"), QKeySequence(Qt::Key_F12));

    mnuTracks = bar->addMenu(QStringLiteral("&Tracks"));
    mnuAddTrack = add(mnuTracks, QStringLiteral("&Add Track ..."));
    mnuDeleteTrack = add(mnuTracks, QStringLiteral("&Delete Track ..."));
    mnuTracks->addSeparator();
    mnuTracksVolumes = add(mnuTracks, QStringLiteral("Set &Volume for Tracks ..."));
    mnuTracks->addSeparator();
    mnuEditNotes = add(mnuTracks, QStringLiteral("&Edit Notes ..."));

    mnuDisplay = bar->addMenu(QStringLiteral("&Display"));
    mnuDisplayRecording = add(mnuDisplay, QStringLiteral("&Recording/Playback Buttons ..."));
    mnuDisplayKeyboard = add(mnuDisplay, QStringLiteral("&Screen Keyboard ..."));
    mnuDisplayTimeKeep = add(mnuDisplay, QStringLiteral("&Keeping Time ..."));
    mnuDisplay->addSeparator();
    mnuDisplayColours = add(mnuDisplay, QStringLiteral("&Colours ..."));
    mnuDisplay->addSeparator();
    mnuDisplayHints = add(mnuDisplay, QStringLiteral("&Hints ..."));

    mnuSetup = bar->addMenu(QStringLiteral("&Setup"));
    mnuSetupMIDIOut = add(mnuSetup, QStringLiteral("&PC Sound (Output Device) ..."));
    mnuSetupMIDIIn = add(mnuSetup, QStringLiteral("&MIDI Instrument (Input Device) ..."));
    mnuSetup->addSeparator();
    mnuSetupMIDIRestart = add(mnuSetup, QStringLiteral("&Restart MIDI"));
    mnuSetup->addSeparator();
    mnuSetupUsers = add(mnuSetup, QStringLiteral("&Users ..."));
    mnuSetup->addSeparator();
    mnuSetupDataDir = add(mnuSetup, QStringLiteral("&Default Folder for Tunes ..."));

    mnuHelp = bar->addMenu(QStringLiteral("&Help (F1)"));
    mnuShowHelp = add(mnuHelp, QStringLiteral("&Show Help Screen ..."), QKeySequence(Qt::Key_F1));
    mnuHelpIndex = add(mnuHelp, QStringLiteral("Help &Index ..."));
    mnuHelp->addSeparator();
    mnuUsingHelp = add(mnuHelp, QStringLiteral("&How to use Help ..."));
    mnuHelp->addSeparator();
    mnuHelpAbout = add(mnuHelp, QStringLiteral("&About ..."));
    mnuHelpContactUs = add(mnuHelp, QStringLiteral("&Contacting Us ..."));

    // Until the load and the tune say otherwise. Every item waits for its
    // command (setMenuCommand) too.
    enableMenuItems({mnuFileNewTune, mnuEditNotes, mnuFileConvertToWav}, false);
    for (QAction *a : mnuFile->actions() + mnuTracks->actions() + mnuDisplay->actions() +
                          mnuSetup->actions() + mnuHelp->actions())
        a->setEnabled(false);
    mnuFileOpenTune->setEnabled(false);
    for (int i = 1; i <= 6; ++i)
        mnuOpenRecentTune[i]->setVisible(false);
    connectTuneFileMenus();
    connectMenuCommands();
    connectTrackCommands();
}

void frmMain::Form_Load()
{
    // The hourglass over this window only: the start-up's dialogs that
    // open over it keep the normal pointer.
    setCursor(Qt::WaitCursor);
    formLoaded = false;
    // Until FinishFormLoad nothing in it is set up to act on a key or a
    // click, and a close would store counters not yet read.
    loadingGate = std::make_unique<LoadingGate>(this);
    setWindowTitle(QLatin1String(programTitle));
    // Where no window manager maximises it, it still fills the screen.
    if (QScreen *s = screen())
        setGeometry(s->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
}

bool frmMain::stopRunningTune()
{
    // What runs is what Stop is offered for.
    const bool running = transportButtonsFor(tuneState).stop;
    if (running)
        cmdStopPlayRecord_Click();
    return running;
}

void frmMain::applyRecordingButtonsOption()
{
    // A recording or playback (a WAV conversion too) cannot go on without
    // the buttons that stop it.
    QPointer<frmMain> self(this);
    if (!showRecordingButtons && stopRunningTune() && !self)
        return;
    fraRecording->setVisible(showRecordingButtons);
    lblFKey[2]->setVisible(showRecordingButtons);
    enableMenuItems({mnuFileNewTune}, showRecordingButtons);
    // The sections hidden until a new tune tell the way to one that can
    // be taken now.
    if (tuneState == stateStopped && !fraInstrumentNoDetail->isHidden())
        lblInstrumentHidden[1]->setText(newTuneHintText(showRecordingButtons));
    if (tuneState == stateStopped && !fraKeyboardNoDetail->isHidden())
        lblKeyboardHidden->setText(keyboardHiddenAfterText(showRecordingButtons));
    if (showRecordingButtons)
        enableOpen();
    else
        disableOpen();
    const bool speedList = enablePlaySpeedChange && tuneState == stateStopped;
    if (speedList && fraPlaybackRate->isHidden() && lstPlayRateTimes &&
        (!lstPlayRateTimes->currentItem() || !lstPlayRateTimes->currentItem()->isSelected())) {
        // The list comes on showing the speed the tune has.
        const QSignalBlocker block(lstPlayRateTimes);
        setListIndex(*lstPlayRateTimes, 20 - playRate);
    }
    fraPlaybackRate->setVisible(speedList);
    // With the list gone the tune plays at its own speed, and says so.
    if (tuneState == stateStopped && showPlayProgress && !lblTotalTime->text().isEmpty())
        lblTotalTime->setText(formatMinSec(playedTuneLength(), false));
    // The speed list turned on or off gives the tune's name less or more room.
    if (!lblFileName->isHidden())
        placeTuneName(lblFileName->x());
}

void frmMain::applyTimeKeepOption()
{
    if (!showTimeKeepButtons && (metroOn || backingOn)) {
        // Nothing may run that the hidden section cannot stop.
        QPointer<frmMain> self(this);
        if (metroOn)
            stopMetro();
        if (self && backingOn)
            stopBacking();
        if (!self)
            return;
    }
    fraKeepingTime->setVisible(showTimeKeepButtons);
    lblFKey[4]->setVisible(showTimeKeepButtons);
    if (!showTimeKeepButtons) {
        timeKeepButtonState = 0;
        return;
    }
    // Start and Stop share one place; the one in front is the only one
    // shown, and a running metronome or backing keeps Stop there.
    const bool running = metroOn || backingOn;
    if (cmdTimeKeepStart && cmdTimeKeepStop) {
        QPushButton *front = running ? cmdTimeKeepStop : cmdTimeKeepStart;
        QPushButton *back = running ? cmdTimeKeepStart : cmdTimeKeepStop;
        back->hide();
        front->show();
        front->raise();
    }
    timeKeepButtonState = running ? 2 : 1;
}

namespace
{

// Gathers the controls a section colour paints: single controls and whole
// control arrays (an array's unused places are left out).
class PaintedControls
{
public:
    template <typename... Controls> explicit PaintedControls(const Controls &...controls)
    {
        (add(controls), ...);
    }
    const std::vector<QWidget *> &widgets() const { return m_widgets; }

private:
    void add(QWidget *control) { m_widgets.push_back(control); }
    template <typename Control, size_t N> void add(const std::array<Control *, N> &controls)
    {
        for (Control *control : controls)
            if (control)
                m_widgets.push_back(control);
    }
    std::vector<QWidget *> m_widgets;
};

} // namespace

std::vector<QWidget *> frmMain::sectionColourControls(int16_t section) const
{
    switch (section) {
    case 1:
        return PaintedControls(fraInstrument, fraInstrumentDetail, fraInstrumentTypeLbls, lblInstrumentTypes,
                               picInstTypeLbl, fraInstrumentNameLbls, lblInstrumentNames, picInstNameLbl,
                               lstInstrumentTypes, lstInstrumentNames, fraInstrumentNoDetail,
                               lblInstChosenHdg, lblInstChosenSubHdg, lblInstChosen, lblInstrumentHidden,
                               lblRhythmNotRecorded)
            .widgets();
    case 2:
        return PaintedControls(fraRecording, fraPlayProgress, lblElapsedTime, lblTuneLengthHdg, lblTotalTime,
                               lblPlayStatus, lblFileName, fraPlaybackRate, picPlayRateHdg, lblPlayRateHdg,
                               lstPlayRateTimes)
            .widgets();
    case 3:
        return PaintedControls(fraKeyboard, lblOctaveChange, fraOctaveChange, picOctaveChangeDown,
                               picOctaveChangeUp, fraKeyboardDetail, fraKeyboardNoDetail, lblKeyboardHidden)
            .widgets();
    case 4:
        return PaintedControls(fraKeepingTime, lblCategoriesHdg, picCategoriesHdg, lstRhythmCategories,
                               lblRhythmTypeHdg, picRhythmTypeHdg, lstRhythms, fraBeatRate, lblBeatRateHdg,
                               picBeatRateHdg, picBeatRateUp, picBeatRateDown, fraRhythmInsts,
                               fraRecordBacking, chkRecordBacking, picRecordBacking, lblRecordBackingHdg,
                               fraRecordBackingOpts, optImmedRecordBacking, optDelayRecordBacking,
                               picImmedRecordBacking, picDelayRecordBacking, fraTimeKeepStart,
                               lblTimeKeepStartStop, fraTimeKeepDetail, fraTimeKeepNoDetail,
                               lblTimeKeepChosenHdg, lblTimeKeepChosen, lblTimeKeepHidden, optNoTimeKeep,
                               picNoTimeKeep, optMetronome, picMetronome, optRhythm, picRhythm, fraMetroBeats,
                               lblMetroBeatHdg, opt4BeatMetro, pic4BeatMetro, opt3BeatMetro, pic3BeatMetro)
            .widgets();
    default:
        return {};
    }
}

void frmMain::applyColours()
{
    const std::array<Colour, 5> sectionColours{Colour{}, instrumentSecColour, recordingSecColour,
                                               keyboardSecColour, timeKeepSecColour};
    for (int16_t section = 1; section <= 4; ++section) {
        const unsigned colour = static_cast<unsigned>(sectionColours[static_cast<size_t>(section)]);
        for (QWidget *control : sectionColourControls(section))
            paintBackground(control, colour);
    }
    // The window's own background is its client area: the menu bar keeps
    // the desktop's colours.
    paintBackground(centralWidget(), static_cast<unsigned>(mainBackgroundColour));
    paintBackground(fraMainWindow, static_cast<unsigned>(mainBackgroundColour));
    paintBackground(fraBasicLayout, static_cast<unsigned>(mainBackgroundColour));

    // A heading whose control has the focus stays lit through a repaint.
    for (HeadingHighlight *heading : findChildren<HeadingHighlight *>())
        heading->relight();
}

void frmMain::fitMainWindow()
{
    // The title bar and frame, and the menu bar: what the window has
    // besides the area the sections are laid out in.
    const int decorationWidth = frameGeometry().width() - width();
    const int decorationHeight = frameGeometry().height() - height();
    const int border = frameGeometry().height() - centralWidget()->height();

    if (layoutScreenWidth() <= 12000) {
        // Where no window manager maximises it, the window still fills the
        // screen rather than keeping no size of its own.
        if (!isVisible() || !isMaximized())
            if (QScreen *s = screen())
                setGeometry(s->availableGeometry());
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    // Each right edge as its frame holds it, within its own container.
    const QRect keyboard = fraKeyboard->geometry();
    const QRect keepingTime = fraKeepingTime->geometry();
    const int keyboardRight = keyboard.x() + keyboard.width();
    const int keepingTimeRight = keepingTime.x() + keepingTime.width();
    const int outerWidth = std::max(keyboardRight, keepingTimeRight) + twipsToPixelsX(300);
    const int outerHeight = keyboard.y() + keyboard.height() + twipsToPixelsY(150) + border;
    resize(outerWidth - decorationWidth, outerHeight - decorationHeight);
    centreForm(this);
}

namespace
{

// A scroll bar's maximum in twips, as a 16-bit whole number and never
// below the designed minimum of 0 (Qt would lower the minimum to it).
int scrollMaximum(double twips)
{
    return std::clamp(static_cast<int>(roundHalfEven(twips)), 0, 32767);
}

} // namespace

void frmMain::arrangeMainWindow()
{
    fraScroll->hide();
    lblFKey[5]->hide();
    vsbMainWindowDown->hide();
    hsbMainWindowAcross->hide();
    if (layoutScreenWidth() >= pixelsToTwipsX(fraBasicLayout->width()))
        return;

    QWidget *client = centralWidget();
    fraMainWindow->resize(client->width() - fraMainWindow->x() - twipsToPixelsX(30), fraMainWindow->height());
    bool vertical = false;
    if (showKeyboard && (showRecordingButtons || showTimeKeepButtons)) {
        fraMainWindow->resize(fraMainWindow->width(),
                              fraKeyboard->y() - fraMainWindow->y() - twipsToPixelsY(150));
        vsbMainWindowDown->move(fraMainWindow->x() + fraMainWindow->width() - vsbMainWindowDown->width() -
                                    twipsToPixelsX(90),
                                vsbMainWindowDown->y());
        vsbMainWindowDown->resize(vsbMainWindowDown->width(),
                                  fraMainWindow->height() - vsbMainWindowDown->y() - twipsToPixelsY(300));
        vsbMainWindowDown->show();
        vsbMainWindowDown->setMaximum(
            scrollMaximum(pixelsToTwipsY(fraBasicLayout->height() - fraMainWindow->height()) + 300));
        vertical = true;
    } else {
        fraMainWindow->resize(fraMainWindow->width(),
                              fraRecording->y() + fraRecording->height() + twipsToPixelsY(330));
    }
    hsbMainWindowAcross->move(hsbMainWindowAcross->x(),
                              fraMainWindow->height() - hsbMainWindowAcross->height());
    hsbMainWindowAcross->resize(fraMainWindow->width() - hsbMainWindowAcross->x() - twipsToPixelsX(300),
                                hsbMainWindowAcross->height());
    hsbMainWindowAcross->setMaximum(
        scrollMaximum(pixelsToTwipsX(fraBasicLayout->width() - fraMainWindow->width()) + 300));
    fraScroll->move(fraScroll->x(), hsbMainWindowAcross->y());
    bool horizontal = false;
    if (showTimeKeepButtons) {
        hsbMainWindowAcross->show();
        horizontal = true;
    }
    if (!vertical && !horizontal)
        return;
    if (horizontal)
        fraScroll->resize(hsbMainWindowAcross->x() - twipsToPixelsX(15), fraScroll->height());
    else
        fraScroll->resize(hsbMainWindowAcross->x() + hsbMainWindowAcross->width(), fraScroll->height());
    fraScroll->show();
    lblFKey[5]->show();
}

} // namespace kanolu
