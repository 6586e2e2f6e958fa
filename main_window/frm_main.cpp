#include "main_window/frm_main.h"

#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"

#include <QApplication>
#include <QMenuBar>
#include <QScreen>

namespace kanolu {

namespace {
QPointer<frmMain> theMainForm;

QColor colourOf(unsigned colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

void paintBackground(QWidget *w, unsigned colour)
{
    if (!w)
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colourOf(colour));
    p.setColor(QPalette::Base, colourOf(colour));
    w->setPalette(p);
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

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    theMainForm = this;
    setFont(programFont());
    buildFrames();
    buildInstrumentsSection();
    buildKeyboardSection();
    buildMenus();
}

frmMain::~frmMain() = default;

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

    fraKeyboard = new SectionFrame(QStringLiteral("Keyboard"), client);
    setGeometryTwips(fraKeyboard, 90, 4590, 11805, 3615);

    const std::array<QWidget *, 6> fkeyParents{nullptr, fraInstrument, fraRecording, fraKeyboard, fraKeepingTime,
                                               fraScroll};
    for (int i = 1; i <= 5; ++i) {
        lblFKey[i] = new QLabel(QStringLiteral("F%1").arg(i + 1), fkeyParents[i]);
        lblFKey[i]->setObjectName(QStringLiteral("lblFKey%1").arg(i));
        lblFKey[i]->setAlignment(Qt::AlignCenter);
        lblFKey[i]->setGeometry(twipsToPixelsX(i == 5 ? 0 : 60), i == 5 ? 0 : twipsToPixelsY(0),
                                twipsToPixelsX(330), twipsToPixelsY(255));
        lblFKey[i]->setAutoFillBackground(true);
    }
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
    connect(mnuFileExit, &QAction::triggered, this, &QWidget::close);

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

    // Commands whose windows the program does not have yet stay disabled.
    for (QAction *a : {mnuAddTrack, mnuDeleteTrack, mnuTracksVolumes, mnuEditNotes, mnuDisplayRecording,
                       mnuDisplayKeyboard, mnuDisplayTimeKeep, mnuDisplayColours, mnuDisplayHints,
                       mnuSetupMIDIIn, mnuSetupMIDIRestart, mnuSetupUsers, mnuSetupDataDir, mnuShowHelp,
                       mnuHelpIndex, mnuUsingHelp, mnuHelpContactUs, mnuFileNewTune, mnuFileConvertToWav})
        a->setEnabled(false);
    mnuFileOpenTune->setEnabled(false);
    for (int i = 1; i <= 6; ++i)
        mnuOpenRecentTune[i]->setVisible(false);
    connectTuneFileMenus();
}

void frmMain::Form_Load()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    formLoaded = false;
    setWindowTitle(QStringLiteral("Kanolu Music"));
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
}

void frmMain::applyRecordingButtonsOption()
{
    fraRecording->setVisible(showRecordingButtons);
    lblFKey[2]->setVisible(showRecordingButtons);
    if (showRecordingButtons)
        enableOpen();
    else
        disableOpen();
    fraPlaybackRate->setVisible(enablePlaySpeedChange && tuneState == 3);
}

void frmMain::applyTimeKeepOption()
{
    fraKeepingTime->setVisible(showTimeKeepButtons);
    lblFKey[4]->setVisible(showTimeKeepButtons);
    timeKeepButtonState = showTimeKeepButtons ? 1 : 0;
}

void frmMain::applyColours()
{
    fraInstrument->setBackground(static_cast<unsigned>(instrumentSecColour));
    fraRecording->setBackground(static_cast<unsigned>(recordingSecColour));
    fraPlaybackRate->setBackground(static_cast<unsigned>(recordingSecColour));
    fraKeyboard->setBackground(static_cast<unsigned>(keyboardSecColour));
    fraKeepingTime->setBackground(static_cast<unsigned>(timeKeepSecColour));
    paintBackground(centralWidget(), static_cast<unsigned>(mainBackgroundColour));
    paintBackground(fraMainWindow, static_cast<unsigned>(mainBackgroundColour));
    paintBackground(fraBasicLayout, static_cast<unsigned>(mainBackgroundColour));
}

void frmMain::fitMainWindow()
{
    if (screenWidthTwips() <= 12000) {
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        return;
    }
    setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized));
    const int border = frameGeometry().height() - height() + (menuBar() ? menuBar()->height() : 0);
    const QRect kb = fraKeyboard->geometry();
    const QRect kt = fraKeepingTime->geometry();
    const int keyboardRight = kb.x() + kb.width();
    const int keepRight = kt.x() + kt.width();
    const int width = (keepRight < keyboardRight ? keyboardRight : keepRight) + twipsToPixelsX(300);
    const int height = kb.y() + kb.height() + twipsToPixelsY(150) + border;
    resize(width, height);
    centreForm(this);
}

void frmMain::arrangeMainWindow()
{
    fraScroll->hide();
    lblFKey[5]->hide();
    vsbMainWindowDown->hide();
    hsbMainWindowAcross->hide();
    QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const int screenWidth = s ? s->geometry().width() : 0;
    if (screenWidth >= fraBasicLayout->width())
        return;

    QWidget *client = centralWidget();
    fraMainWindow->resize(client->width() - fraMainWindow->x() - twipsToPixelsX(30), fraMainWindow->height());
    bool vertical = false;
    if (showKeyboard && (showRecordingButtons || showTimeKeepButtons)) {
        fraMainWindow->resize(fraMainWindow->width(), fraKeyboard->y() - fraMainWindow->y() - twipsToPixelsY(150));
        vsbMainWindowDown->move(fraMainWindow->x() + fraMainWindow->width() - vsbMainWindowDown->width() -
                                    twipsToPixelsX(90),
                                vsbMainWindowDown->y());
        vsbMainWindowDown->resize(vsbMainWindowDown->width(),
                                  fraMainWindow->height() - vsbMainWindowDown->y() - twipsToPixelsY(300));
        vsbMainWindowDown->setMaximum(static_cast<int16_t>(
            pixelsToTwipsY(fraBasicLayout->height() - fraMainWindow->height()) + 300));
        vsbMainWindowDown->show();
        vertical = true;
    } else {
        fraMainWindow->resize(fraMainWindow->width(),
                              fraRecording->y() + fraRecording->height() + twipsToPixelsY(330));
    }
    hsbMainWindowAcross->move(hsbMainWindowAcross->x(), fraMainWindow->height() - hsbMainWindowAcross->height());
    hsbMainWindowAcross->resize(fraMainWindow->width() - hsbMainWindowAcross->x() - twipsToPixelsX(300),
                                hsbMainWindowAcross->height());
    hsbMainWindowAcross->setMaximum(
        static_cast<int16_t>(pixelsToTwipsX(fraBasicLayout->width() - fraMainWindow->width()) + 300));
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
