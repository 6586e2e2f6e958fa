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
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <array>
#include <functional>
#include <memory>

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
    // Builds the section's controls and the speed list; run by the constructor.
    void buildInstrumentsSection();
    // Every instrument slot becomes -1 (none).
    void setDefaultInsts();
    // The type list's 14 items, then type 2 and type 1 chosen in turn (load).
    void fillInstrumentTypes();
    // The speed list's 41 items, none selected (load).
    void fillPlayRateTimes();
    // Rebuilds the Instruments Chosen rows from trackInst; occasion 1 when
    // a recording starts, 2 after it stops or the editor hands a tune back,
    // 3 after a tune is opened, 4 after a track is added or deleted.
    void showInstrumentsChosen(int16_t occasion);

    void lstInstrumentTypes_Click();
    void lstInstrumentNames_Click();
    void cmdHearInstrument_Click();
    void cmdSeeInstrument_Click();
    void picInstTypeLbl_Click();
    void picInstNameLbl_Click();
    void lstPlayRateTimes_Click();
    void picPlayRateHdg_Click();

    QFrame *fraInstrumentDetail = nullptr;
    QFrame *fraInstrumentNoDetail = nullptr;
    QFrame *fraInstrumentTypeLbls = nullptr;
    QFrame *fraInstrumentNameLbls = nullptr;
    std::array<QLabel *, 3> lblInstrumentTypes{}; // "First choose the", "Instrument", "ype:"
    std::array<QLabel *, 3> lblInstrumentNames{}; // "Then choose the", "Instrument", "ame:"
    QLabel *picInstTypeLbl = nullptr;             // boxed T
    QLabel *picInstNameLbl = nullptr;             // boxed N
    QListWidget *lstInstrumentTypes = nullptr;
    QListWidget *lstInstrumentNames = nullptr;    // item data: the program
    QPushButton *cmdHearInstrument = nullptr;
    QPushButton *cmdSeeInstrument = nullptr;
    QLabel *picInstrument = nullptr;
    QLabel *lblInstChosenHdg = nullptr;
    std::array<QLabel *, 5> lblInstChosenSubHdg{}; // 1..4
    std::array<QLabel *, 5> lblInstChosen{};       // 1..4
    QLabel *lblRhythmNotRecorded = nullptr;
    std::array<QLabel *, 2> lblInstrumentHidden{};
    QLabel *picPlayRateHdg = nullptr;              // boxed F
    QLabel *lblPlayRateHdg = nullptr;
    QListWidget *lstPlayRateTimes = nullptr;       // index = 20 - playRate

signals:
    // The speed list's choice changed (by the user, or by code that ran its
    // Click handler): the tune's length shown follows the new speed.
    void playRateTimesChosen();

public:

    // ---- Keyboard section (keyboard.cpp) ----
    // A key of the on-screen keyboard, and a picture that works as a button
    // (main_window/keyboard_keys.h).
    class PianoKey;
    class ArrowPicture;
    struct KeyboardNotes;

    // Creates the section's controls; run by the constructor. The keys stay
    // hidden until buildKeyboard.
    void buildKeyboardSection();
    // Sizes, places and labels the keys from the keyboard options, puts the
    // octave shift back to 0, places the section and shows it with its F4
    // label. Callers resize the window afterwards (fitMainWindow).
    void buildKeyboard();
    // Writes the octave caption ("normal)", "normal +2 octaves)" ...).
    void showOctaveShift(int16_t shift, QLabel *label);
    // One octave up or down, within four octaves either way.
    void resetOctave(bool goingUp);
    // Releases every key and every note still sounding on the current
    // channel (a recording stopped).
    void stopAllKeybNotes();

    // Handlers of the key array (index 0..72, or 255). The key handlers
    // return whether the key was theirs (a note or an octave key).
    void key_GotFocus(int16_t index);
    bool key_KeyDown(int16_t index, QKeyEvent *event);
    bool key_KeyUp(int16_t index, QKeyEvent *event);
    void key_MouseDown(int16_t index);
    void key_MouseUp(int16_t index);
    void picOctaveChangeUp_Click();
    void picOctaveChangeDown_Click();

    QFrame *fraKeyboardDetail = nullptr;
    QFrame *fraKeyboardNoDetail = nullptr;
    QLabel *lblKeyboardHidden = nullptr;
    QFrame *fraKeys = nullptr;
    QFrame *fraNoteValues = nullptr;
    QFrame *fraOctaveChange = nullptr;
    // Keys 0..72 from the lowest C up; key[255] is no key: it holds the
    // focus so that the PC keys reach the key handlers.
    std::array<PianoKey *, 256> key{};
    std::array<QLabel *, 73> lblNoteValue{};
    // 0 "(pitch now:", 1 the octave caption, 2 "Use ... for octave down/up".
    std::array<QLabel *, 3> lblOctaveChange{};
    ArrowPicture *picOctaveChangeDown = nullptr;
    ArrowPicture *picOctaveChangeUp = nullptr;

    // Octaves added to every note played from the keys, -4..+4.
    int16_t octaveShift = 0;
    // Key sizes in twips, as the last rebuild chose them.
    int16_t whiteKeyWidth = 0;
    int16_t whiteKeyHeight = 0;
    int16_t blackKeyHeight = 0;
    int16_t blackKeyWidth = 0;

private:
    void pressScreenKey(bool fromMouse, int16_t n);
    void releaseScreenKey(bool fromMouse, int16_t n);
    void releaseKeysLeftBehind();
    // The note each press started (shared_ptr: the type is complete only
    // in keyboard.cpp).
    std::shared_ptr<KeyboardNotes> keyboardNotes;

public:

    // ---- Sections, F-keys and key commands (sections.cpp) ----
    // Lights the active section's F-key label, sets the help topic and
    // scrolls a window too small for all sections to show it.
    void FKeyOn();
    // Puts out F-key label keyIdx (1..5).
    void FKeyOff(int16_t keyIdx);
    // Every F-key label out and every section caption for the tune state
    // and the active section.
    void resetFrameCaptions();
    // The focus to the natural control of the active section.
    void resetFocus();

    // ---- Recording and playback (recording.cpp, playback.cpp) ----

    // ---- Opening and saving tunes (tune_files.cpp) ----
    // Opens a tune file and sets the window up for it. A file that cannot
    // be read is reported ("Error opening tune: " and why) and leaves a new,
    // empty tune; a missing one is reported and changes nothing.
    void finishOpenTune(const QString &fullFileName);
    // Offers to save a changed tune (only while the recording buttons are
    // shown), msg being the question. False when the user chose to save and
    // the tune is still unsaved (the save failed, its dialog was cancelled
    // or the prompt closed without an answer): the caller should not go on
    // to lose it. True otherwise, also when the user declined.
    bool checkSaveTune(const QString &msg);
    // Saves the tune under that path and makes it the tune's file. True
    // when saved; a failed save is reported and counts for nothing.
    bool FinishSaveTune(const QString &fullFileName);
    // The save prompt's quick save: the next free "tuneNNNN.mid" in the
    // user's folder. True when saved.
    bool quickSaveTune();
    // True when the path (compared exactly) is not on the recent-tune menu.
    bool notOnRecentTuneMenu(const QString &fullName) const;
    // Rebuilds the recent-tune items of the File menu from the settings.
    void refreshRecentTunes();
    // Switch the File menu's open commands off and on, with the
    // Recording/Playback section.
    void enableOpen();
    void disableOpen();

    void mnuOpenRecentTune_Click(int16_t index);
    void mnuOpenAnyTune_Click();
    void mnuFileSaveTune_Click();
    void mnuFileSaveAs_Click();
    // What the two Save handlers do, with whether the tune got saved.
    bool saveTune();
    bool saveTuneAs();

    // The recent-tune menu: folder, file name and full path of item i (1..6).
    std::array<QString, 7> recentTuneFolders;
    std::array<QString, 7> recentTuneNames;
    std::array<QString, 7> recentTunePaths;

    // The open and save dialogs. A test sets chooseTuneFile to answer in
    // the user's place; an empty answer is a cancelled dialog.
    struct TuneFileDialog {
        bool save = false;
        QString title;
        QString folder;
    };
    std::function<QString(const TuneFileDialog &)> chooseTuneFile;
    QString showTuneFileDialog(const TuneFileDialog &request);

    // Steps of opening that the menus and the Timekeeping section carry
    // out, set by their owners when they build them. Without a New Tune
    // step a tune that cannot be opened falls back to newTuneState; without
    // the Timekeeping step that section is left as it is.
    struct TuneFileSteps {
        std::function<void()> newTune; // File > New Tune (mnuFileNewTune_Click)
        // The Timekeeping section's details hidden for an opened tune
        // ("... until you start a new tune."), its beat rate (0 none) shown.
        std::function<void(int16_t beatRate)> showOpenedTuneTimeKeep;
    };
    TuneFileSteps tuneFileSteps;
    // The tune's own state as New Tune leaves it, for when no New Tune
    // step is set.
    void newTuneState();

private:
    void connectTuneFileMenus();

public:

    // ---- Timekeeping (timekeeping.cpp) ----

    // ---- Menus and exit (menus.cpp) ----

private:
    void buildFrames();
    void buildMenus();
};

// The one main window, while it exists.
frmMain *mainForm();

} // namespace kanolu
