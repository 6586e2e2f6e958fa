#pragma once
// The main window: five sections (Instruments F2, Recording/Playback F3,
// Keyboard F4, Timekeeping F5, Scroll F6) laid out at fixed places given in
// twips, and the menu bar. The window is built in two stages: the
// constructor only names and shows it; FinishFormLoad completes it once the
// start-up procedure knows the user, the folders and the options.
//
// The behaviour of each section lives in its own file beside this one.
#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <array>

namespace kanolu {

// A section or sub-frame: a group box whose caption may be changed at run
// time and whose background is the section's colour.
class SectionFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit SectionFrame(const QString &caption, QWidget *parent);
    void setBackground(unsigned colour);
};

class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: hourglass, caption, maximised, shown.
    void Form_Load();
    // Completes the window; called once, as the start-up procedure's last step.
    void FinishFormLoad();

    // Layout and colours.
    void fitMainWindow();
    void arrangeMainWindow();
    void applyColours();
    void applyRecordingButtonsOption();
    void applyTimeKeepOption();
    void showInstSelectButtons();

    // Open commands follow the Recording/Playback section.
    void enableOpen();
    void disableOpen();

    // Window state.
    bool formLoaded = false;
    bool convertingToWav = false;
    int16_t activeSection = 1;
    // 1 Start in front, 2 Stop in front, 0 the Timekeeping section hidden.
    int16_t timeKeepButtonState = 0;

    // Frames (see the layout table in frm_main.cpp).
    QFrame *fraMainWindow = nullptr;
    QFrame *fraBasicLayout = nullptr;
    SectionFrame *fraInstrument = nullptr;
    SectionFrame *fraRecording = nullptr;
    SectionFrame *fraKeepingTime = nullptr;
    QFrame *fraScroll = nullptr;
    QLabel *lblScrollHdg = nullptr;
    QScrollBar *vsbMainWindowDown = nullptr;
    QScrollBar *hsbMainWindowAcross = nullptr;
    SectionFrame *fraKeyboard = nullptr;
    SectionFrame *fraPlaybackRate = nullptr;
    // F-key labels 1..5 (index 0 unused): F2..F6.
    std::array<QLabel *, 6> lblFKey{};

    // Menu bar.
    QMenu *mnuFile = nullptr;
    QAction *mnuFileNewTune = nullptr;
    QAction *mnuFileOpenTune = nullptr;
    std::array<QAction *, 7> mnuOpenRecentTune{}; // 1..6
    QAction *mnuOpenAnyTune = nullptr;
    QAction *mnuFileSaveTune = nullptr;
    QAction *mnuFileSaveAs = nullptr;
    QAction *mnuFileConvertToWav = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuTracks = nullptr;
    QAction *mnuAddTrack = nullptr;
    QAction *mnuDeleteTrack = nullptr;
    QAction *mnuTracksVolumes = nullptr;
    QAction *mnuEditNotes = nullptr;
    QMenu *mnuDisplay = nullptr;
    QAction *mnuDisplayRecording = nullptr;
    QAction *mnuDisplayKeyboard = nullptr;
    QAction *mnuDisplayTimeKeep = nullptr;
    QAction *mnuDisplayColours = nullptr;
    QAction *mnuDisplayHints = nullptr;
    QMenu *mnuSetup = nullptr;
    QAction *mnuSetupMIDIOut = nullptr;
    QAction *mnuSetupMIDIIn = nullptr;
    QAction *mnuSetupMIDIRestart = nullptr;
    QAction *mnuSetupUsers = nullptr;
    QAction *mnuSetupDataDir = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuShowHelp = nullptr;
    QAction *mnuHelpIndex = nullptr;
    QAction *mnuUsingHelp = nullptr;
    QAction *mnuHelpAbout = nullptr;
    QAction *mnuHelpContactUs = nullptr;

    // ---- Instruments section (instruments.cpp) ----

    // ---- Keyboard section (keyboard.cpp) ----

    // ---- Sections, F-keys and key commands (sections.cpp) ----

    // ---- Recording and playback (recording.cpp, playback.cpp) ----

    // ---- Opening and saving tunes (tune_files.cpp) ----

    // ---- Timekeeping (timekeeping.cpp) ----

    // ---- Menus and exit (menus.cpp) ----

private:
    void buildFrames();
    void buildMenus();
};

// The one main window, while it exists.
frmMain *mainForm();

} // namespace kanolu
