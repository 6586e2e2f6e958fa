#pragma once
// The main window: five sections (Instruments F2, Recording/Playback F3,
// Keyboard F4, Timekeeping F5, Scroll F6) laid out at fixed places given in
// twips, and the menu bar. The window is loaded in two stages: the load
// handler names it and shows it, inert, as the start-up begins;
// FinishFormLoad completes it once the start-up procedure knows the user,
// the folders and the options.
//
// The behaviour of each section lives in its own file beside this one.
#include "core/tune_store.h"
#include "editor/note_editor_host.h"
#include "main_window/section_widgets.h"
#include "setup/running_user_host.h"
#include "ui/key_first_dialog.h"
#include "ui/opening_keys.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <array>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kanolu
{

class LoadingGate;

// A section or sub-frame: a group box whose caption may be changed at run
// time and whose background is the section's colour.
class SectionFrame : public QGroupBox
{
    Q_OBJECT
public:
    explicit SectionFrame(const QString &caption, QWidget *parent);
    void setBackground(unsigned colour);
    // The section's F-key label: it stands where the caption begins, and
    // the caption follows it, so neither covers the other.
    void setFKeyLabel(QLabel *label);
    // Where the caption's text is drawn, in the frame's coordinates.
    QRect captionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeFKeyLabel();
    QPointer<QLabel> fKeyLabel;
};

// A section's frames of details start under its caption and F-key label.
void keepDetailsUnderCaption(SectionFrame *section);

class frmMain : public QMainWindow, public NoteEditorHost, public RunningUserHost
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: caption, maximised and shown under the hourglass,
    // so the start-up's dialogs open over it. It takes no input until
    // FinishFormLoad has completed it.
    void Form_Load();
    // Completes the window; called once, as the start-up procedure's last step.
    void FinishFormLoad();

    // Layout and colours.
    void fitMainWindow();
    void arrangeMainWindow();
    void applyColours();
    // The controls that take a section's colour (1 Instruments, 2
    // Recording/Playback, 3 Keyboard, 4 Timekeeping), its frame first.
    std::vector<QWidget *> sectionColourControls(int16_t section) const;
    void applyRecordingButtonsOption();
    // The running user renamed (the tune folder moved with the name): the
    // folders, the open tune's name and the recent tunes follow.
    void renameRunningUser(const QString &oldName, const QString &newName) override;
    // Another user takes over: his folders, options, colours, hint counters
    // and recent tunes, shown at once.
    void switchToUser(const QString &name, const QString &settingsUser) override;
    void showRunningUserTitle(const QString &caption) override;
    // Stops a recording, count-in or playback (a WAV conversion too);
    // true when one was running. Events run meanwhile.
    bool stopRunningTune();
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
    QListWidget *lstInstrumentNames = nullptr; // item data: the program
    QPushButton *cmdHearInstrument = nullptr;
    QPushButton *cmdSeeInstrument = nullptr;
    QLabel *picInstrument = nullptr;
    QLabel *lblInstChosenHdg = nullptr;
    std::array<QLabel *, 5> lblInstChosenSubHdg{}; // 1..4
    std::array<QLabel *, 5> lblInstChosen{};       // 1..4
    QLabel *lblRhythmNotRecorded = nullptr;
    std::array<QLabel *, 2> lblInstrumentHidden{};
    QLabel *picPlayRateHdg = nullptr; // boxed F
    QLabel *lblPlayRateHdg = nullptr;
    QListWidget *lstPlayRateTimes = nullptr; // index = 20 - playRate

signals:
    // The speed list's choice changed (by the user, or by code that ran its
    // Click handler): the tune's length shown follows the new speed.
    void playRateTimesChosen();

public:
    // ---- Keyboard section (keyboard.cpp) ----
    // A key of the on-screen keyboard, and pictures that work as buttons
    // (main_window/keyboard_keys.h).
    class PianoKey;
    class ClickPicture;
    class ArrowPicture;
    class KeyPicture;
    struct KeyboardNotes;

    // Creates the section's controls; run by the constructor. The keys stay
    // hidden until buildKeyboard.
    void buildKeyboardSection();
    // Sizes, places and labels the keys from the keyboard options, puts the
    // octave shift back to 0, places the section and shows it with its F4
    // label. Callers resize the window afterwards (fitMainWindow).
    void buildKeyboard();
    // Builds the keyboard afresh where the options show it, or hides it
    // and its F4 label. Callers resize the window afterwards.
    void applyKeyboardOption();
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
    // The - and + keys, in the gap of "Use ... for".
    KeyPicture *picOctaveChangeDown = nullptr;
    KeyPicture *picOctaveChangeUp = nullptr;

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
    // The active section's help topic; the Scroll section keeps the one before.
    void setSectionHelpTopic();
    // Puts out F-key label keyIdx (1..5).
    void FKeyOff(int16_t keyIdx);
    // Every F-key label out and every section caption for the tune state
    // and the active section.
    void resetFrameCaptions();
    // The section captions alone, the F-key labels left as they are.
    void showSectionCaptions();
    // The focus to the natural control of the active section.
    void resetFocus();
    // Makes a section (1..5) the active one: captions, optionally the
    // focus, the lit F-key label. Handlers that already have the focus
    // where they want it pass moveFocus false.
    void activateSection(int16_t section, bool moveFocus);
    // A click on F-key label index (1..5); also how code makes a section
    // active with the focus in it.
    void lblFKey_Click(int16_t index);
    // The window's key preview: every key pressed in the window comes here
    // first (key: a Qt::Key). True when the key ran a command, which spends
    // it; any other key still reaches the control with the focus. Held
    // keys' repeats are ignored here, bar the arrows.
    bool Form_KeyDown(int key, Qt::KeyboardModifiers shift);
    // Arrow keys on the scroll bars: each arrow moves the layout its own
    // way, an arrow across a bar through the other bar (which takes the
    // focus). True when the key was used up here.
    bool hsbMainWindowAcross_KeyDown(int key);
    bool vsbMainWindowDown_KeyDown(int key);

    // The screen width in twips that fitMainWindow and arrangeMainWindow
    // fit the window to: the screen's own unless set here (tests).
    std::optional<double> screenWidthOverride;
    double layoutScreenWidth() const;

private:
    // Wires the key preview, the F-key labels, the scroll bars and the
    // focus headings; run by the constructor.
    void buildSectionKeys();
    class SectionEvents;
    // Undone as the window starts to go, before any of its controls: focus
    // moves while they are deleted must not reach this window's handlers.
    struct SectionWiring {
        QMetaObject::Connection focusChanged;
        QPointer<QObject> events;
        SectionWiring() = default;
        SectionWiring(const SectionWiring &) = delete;
        SectionWiring &operator=(const SectionWiring &) = delete;
        ~SectionWiring();
    };
    SectionWiring sectionWiring;

public:
    // ---- Recording and playback (recording.cpp, playback.cpp) ----
    // Builds the section's buttons, labels, progress bar and timers, and
    // tells the core what a recording starting and the queue running empty
    // mean on this window; run by the constructor.
    void buildRecordingSection();
    // Widens the section's buttons and labels where the screen's font needs
    // more room than designed, so every caption shows whole.
    void fitRecordingCaptions();

    // Tune states (TuneStateValue, core/tune_store.h). Record arms a new
    // tune (state 1) or starts the count-in of an added track (5 -> 6);
    // the count-in's end starts the queued tracks and the recording (7).
    void cmdStartRecord_Click();
    // Stop: ends a recording (1, 2, 7 -> 3), a playback (4 -> 3) or
    // cancels a count-in (6 -> 5, nothing recorded); also stops a chosen
    // metronome or backing. The notes still held when a recording stops
    // are recorded as let go then. The queue running empty and the
    // recording limit press it too.
    void cmdStopPlayRecord_Click();
    // Stop pressed by the tune's end or the recording limit, not by the
    // user: what it asks ("Keep New Track?", the save question) opens by
    // itself, while the user may still be playing notes on the PC keys.
    void stopByItself();
    // The end of a recording, run by Stop, which keeps a second stop out
    // while this one lets events run.
    void cmdStopRecord(Opening opening = Opening::Asked);
    // State 5 for the track in chosenTrack. Add Track calls it, sets the
    // new track's instrument, and then queueExistingTracks.
    void setupNewTrack();
    // Queues (without starting) the tune's tracks at the speed of
    // playRate, for an added track's count-in to start.
    bool queueExistingTracks();
    // State 3: Play offered.
    void enableStartPlay();
    void tmrDelay_Timer();

    // Playback at the speed chosen in lstPlayRateTimes.
    void cmdStartPlay_Click();
    // Opening says how the save question after playing opens.
    void cmdStopPlay(Opening opening = Opening::Asked);
    // How long aTime seconds of tune last at the speed the list shows.
    double getScaledTime(double aTime) const;
    // How long the tune plays for: at the speed the list shows while the
    // list is offered, else at its own speed.
    double playedTuneLength() const;
    // Keeps a running metronome or backing queued about six seconds ahead
    // (the Timekeeping section starts and stops tmrTimeKeep, 1000 ms).
    void tmrTimeKeep_Timer();

    // The track lists after a recording (core/track_cleanup.h).
    void sortTrackTimes(QStringList &lst);
    void listBackingTimes();
    bool AnyNotesInTune() const;

    // Time displays, the recording limit and the section caption.
    void tmrProgress_Timer();
    void resetPlayProgress();
    void showTotalTuneLength(double tuneLength);
    void resetRecordingCaption();
    // "Tune name: " and the name, after a tune was opened or saved.
    void showTuneName(const QString &name);
    // The same for the name the label holds, in the status colours of now.
    void showTuneNameLabels();
    // The tune's name from that left edge, cut short with "..." where the
    // section has no room for all of it; the whole name is then its tip.
    void placeTuneName(int left);
    void cmdStartRecord_GotFocus();
    void cmdStartPlay_GotFocus();
    void cmdStopPlayRecord_GotFocus();
    // A speed chosen in the list: the length shown follows it.
    void playRateChosen();

    QPushButton *cmdStartRecord = nullptr;
    QPushButton *cmdStartPlay = nullptr;
    QPushButton *cmdStopPlayRecord = nullptr;
    QLabel *lblReadyToRecord = nullptr;
    QLabel *lblPlayStatus = nullptr;
    QLabel *lblFileName = nullptr;
    // The whole name lblFileName stands for, however much of it shows.
    QString tuneNameShown;
    QLabel *lblTuneLengthHdg = nullptr;
    QLabel *lblTotalTime = nullptr;
    // 0 "Maximum recording time nearly up: ", 1 "N sec left".
    std::array<QLabel *, 2> lblMaxTimeMsg{};
    QFrame *fraPlayProgress = nullptr;
    QLabel *lblElapsedTime = nullptr;
    QFrame *picPlayProgress = nullptr;
    // The bar inside picPlayProgress: its width is the part played.
    QWidget *picPlayProgressBar = nullptr;
    QTimer *tmrDelay = nullptr;    // 200 ms, the count-in
    QTimer *tmrProgress = nullptr; // 200 ms, elapsed time and limit
    QTimer *tmrTimeKeep = nullptr; // 1000 ms, metronome and backing top-up

    // Monotonic clock readings: the Record press of a count-in, its end,
    // and the end of the last recording.
    double countInPressTime = 0;
    double recordStartAt = 0;
    double recordStop = 0;
    // The queue's speed change while an added track recorded.
    int addedTrackSpeedChange = 0;

private:
    bool stoppingRecording = false;
    // After a recording stopped by itself, the notes the user goes on
    // playing must not run the section's letters (P that plays, S that
    // saves): no key counts until the keyboard has been quiet a moment.
    std::unique_ptr<OpeningKeys> keysAfterStop;
    bool keyHeldBackAfterStop(const QKeyEvent &key);
    // What Stop does; opening says how the questions it asks open.
    void stopTune(Opening opening);
    void recordingClockStarted();
    // Stops the metronome when its option is chosen, else the backing when
    // its option is.
    void stopChosenTimeKeeping();
    void cancelCountIn();
    // What the tune state decides on its own: the transport buttons, the
    // menus a recording closes and the sections' captions. Every procedure
    // that changes tuneState calls it once the state is set.
    void applyTuneState();
    void setLabelBackColour(QLabel *label, const QColor &colour);
    QColor recordingColour() const;

public:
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
    // evenWhenHidden: asked also while the Recording/Playback section is
    // hidden (the exit, where a tune recorded before it was hidden would
    // otherwise be lost).
    // opening: how the question opens (see KeyFirstDialog::guardKeysOnOpening).
    bool checkSaveTune(const QString &msg, bool evenWhenHidden = false, Opening opening = Opening::Asked);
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
    // Makes an edited tune the main window's own: its lists, instruments
    // and speed, with the speed list and the Instruments Chosen labels
    // showing them. The caller saves it with saveTune or saveTuneAs.
    void takeEditedTune(const EditedTune &tune) override;
    // What the two Save handlers do, with whether the tune got saved.
    bool saveTune() override;
    bool saveTuneAs() override;

    // The rest of what the note editor asks of the window it opens over.
    QColor editorBackColour() const override;
    QIcon editorIcon() const override;
    SpeedChoices editorSpeedChoices() const override;
    void reopenForEditing(const QString &fileName) override;
    // Shows the length of the tune the editor left and shows this window
    // again.
    void noteEditorClosed(double tuneLength) override;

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

private:
    void connectTuneFileMenus();

public:
    // ---- Timekeeping (timekeeping.cpp) ----
    // Builds the section's controls and the three rows of beat lights, and
    // has the scheduler's beat lights drawn on them; run by the constructor.
    void buildTimekeepingSection();
    // The load's steps: the categories of types.txt in backingFolder, the
    // first one selected with its Click handler run (which lists its
    // styles); an empty list when the file is missing.
    void fillRhythmCategories();
    // The styles of a category into lstRhythms, the first selected; with
    // titles.txt missing the list stays as it was.
    void getRhythmTitles(int16_t reqdRhythmCategory);
    // Reads the style selected in lstRhythms into backingPattern and the
    // rhythm slots; a style that cannot be read is reported and the
    // default pattern takes its place.
    void getRhythmDetails();
    // Start and stop with the rate in txtBeatRate (20..240; an empty box
    // starts at 90). Both stops restart the MIDI devices, whether or not
    // anything runs.
    void startMetro();
    void startBacking();
    void stopMetro();
    void stopBacking();
    // The rate 10 up or down (90 from an empty box); changing the text
    // stops what runs.
    void resetTimeKeepRate(bool goingUp);
    // Shows light litLight (1..4) of every row in the highlight colour and
    // hides the others; 0 hides them all.
    void drawBeatLights(int16_t litLight);
    // The Timekeeping section of an opened tune: details hidden, the
    // tune's beat rate (0 none) shown.
    void showOpenedTuneTimeKeep(int16_t beatRate);

    void cmdTimeKeepStart_Click();
    void cmdTimeKeepStop_Click();
    void optNoTimeKeep_Click();
    void optMetronome_Click();
    void optRhythm_Click();
    void chkRecordBacking_Click();
    void optImmedRecordBacking_Click();
    void optDelayRecordBacking_Click();
    void lstRhythmCategories_Click();
    void txtBeatRate_Change();
    // A click on one of the section's boxed-letter or arrow pictures: what
    // its letter key does.
    void timeKeepPicture_Click(QWidget *picture);

    QFrame *fraTimeKeepDetail = nullptr;
    QFrame *fraTimeKeepNoDetail = nullptr;
    CaptionOption *optNoTimeKeep = nullptr;
    CaptionOption *optMetronome = nullptr;
    CaptionOption *optRhythm = nullptr;
    QLabel *picNoTimeKeep = nullptr; // boxed N
    QLabel *picMetronome = nullptr;  // boxed M
    QLabel *picRhythm = nullptr;     // boxed B
    QFrame *fraMetroBeats = nullptr;
    QLabel *lblMetroBeatHdg = nullptr;
    CaptionOption *opt4BeatMetro = nullptr;
    CaptionOption *opt3BeatMetro = nullptr;
    QLabel *pic4BeatMetro = nullptr; // boxed F
    QLabel *pic3BeatMetro = nullptr; // boxed T
    QFrame *fraRhythmInsts = nullptr;
    QLabel *lblCategoriesHdg = nullptr;
    QLabel *picCategoriesHdg = nullptr;         // boxed C
    QListWidget *lstRhythmCategories = nullptr; // item data: the category
    QLabel *lblRhythmTypeHdg = nullptr;
    QLabel *picRhythmTypeHdg = nullptr; // boxed R
    QListWidget *lstRhythms = nullptr;  // item data: the style
    // The styles of every category listed, read with the categories: the
    // style list is made wide and long enough for any of them, so the two
    // lists keep their places as the category changes.
    QStringList rhythmTitlesOfAllCategories;
    int mostRhythmTitles = 0;
    QFrame *fraBeatRate = nullptr;
    QLineEdit *txtBeatRate = nullptr;
    // 0 "Type the", 1 "ticks" or "beats", 2 "    er minute (20 to 240):", 3 "or use".
    std::array<QLabel *, 4> lblBeatRateHdg{};
    QLabel *picBeatRateHdg = nullptr; // boxed P
    QWidget *picBeatRateUp = nullptr;
    QWidget *picBeatRateDown = nullptr;
    QFrame *fraTimeKeepStart = nullptr;
    QPushButton *cmdTimeKeepStart = nullptr;
    QPushButton *cmdTimeKeepStop = nullptr;
    QLabel *lblTimeKeepStartStop = nullptr;
    QFrame *fraRecordBacking = nullptr;
    CaptionTickBox *chkRecordBacking = nullptr;
    QLabel *picRecordBacking = nullptr; // boxed D
    QFrame *fraRecordBackingOpts = nullptr;
    QLabel *lblRecordBackingHdg = nullptr;
    CaptionOption *optImmedRecordBacking = nullptr;
    CaptionOption *optDelayRecordBacking = nullptr;
    QLabel *picImmedRecordBacking = nullptr; // boxed W
    QLabel *picDelayRecordBacking = nullptr; // boxed U
    QLabel *lblTimeKeepChosenHdg = nullptr;
    QLabel *lblTimeKeepChosen = nullptr;
    QLabel *lblTimeKeepHidden = nullptr;
    // The beat lights 1..4 (index 0 unused): row 1 beside the rate box,
    // row 2 with the hidden-details text, row 3 in the Keyboard section.
    std::array<QWidget *, 5> shpMetroLight1{};
    std::array<QWidget *, 5> shpMetroLight2{};
    std::array<QWidget *, 5> shpMetroLight3{};

private:
    // The rate in txtBeatRate, or nothing after telling the user; the
    // stored rate of the kind being started is put back in the box.
    std::optional<int16_t> readTimeKeepRate(int16_t &storedRate);
    // Start or Stop in front (the other one hidden), and the state line.
    void showTimeKeepButton(bool startInFront, const QString &state);
    void setTimeKeepListsEnabled(bool enabled);
    // The one way of starting and stopping the metronome (false) or the
    // backing (true). The stop restarts the MIDI devices unless the
    // caller has just done so.
    void startTimeKeeping(bool backing);
    void stopTimeKeeping(bool backing, bool restartMidi);
    // The rate, Start/Stop and record-backing frames below whichever of
    // the metronome's beats and the backing lists is shown.
    void arrangeTimeKeepDetail();
    // Its steps: each part sized to its lines, the backing's lists given
    // the height left over and the width each needs, then the frames
    // under the choices stacked.
    void arrangeMetroBeats();
    void arrangeBeatRate();
    void arrangeRecordBacking();
    void placeRhythmLists(int top, int height);
    void shareRhythmListsWidth();
    void stackTimeKeepFrames(int choicesTop, int listsHeight);
    // The rate heading's pieces side by side after "ticks" or "beats" changed.
    void arrangeBeatRateHeading();
    void placeKeyboardBeatLights();
    class TimekeepingEvents;

public:
    // ---- Menus and exit (menus.cpp) ----
    // File > New Tune (F11): an empty tune, the sections back to their
    // full detail and Record ready. A playback still running is stopped
    // first.
    void mnuFileNewTune_Click();
    // File > Convert to WAV Format: once the tune is saved and the user
    // agrees, plays it back while its sound is recorded (wav_conversion.cpp).
    void mnuFileConvertToWav_Click();
    // File > Exit (F12): closes the window, which asks first (Form_Unload).
    void mnuFileExit_Click();
    // Display > Screen Keyboard: the keyboard's set-up dialog, then the
    // keyboard rebuilt or hidden and the window fitted to it.
    void mnuDisplayKeyboard_Click();
    // Display > Recording/Playback Buttons and Display > Keeping Time: the
    // sections' set-up dialogs, which apply their own choices.
    void mnuDisplayRecording_Click();
    void mnuDisplayTimeKeep_Click();
    // Display > Colours: the sections' colours, applied by the dialog.
    void mnuDisplayColours_Click();
    // Display > Hints: whether hints are shown from now on.
    void mnuDisplayHints_Click();
    // Help > Show Help Screen (F1) and Help > Help Index.
    void mnuShowHelp_Click();
    void mnuHelpIndex_Click();
    // Help > How to use Help and Help > Contacting Us.
    void mnuUsingHelp_Click();
    void mnuHelpContactUs_Click();
    // Setup > PC Sound (Output Device).
    void mnuSetupMIDIOut_Click();
    // Setup > MIDI Instrument (Input Device).
    void mnuSetupMIDIIn_Click();
    // Setup > Users and Setup > Default Folder for Tunes.
    void mnuSetupUsers_Click();
    void mnuSetupDataDir_Click();
    // Setup > Restart MIDI: tells what it is for, then restarts the devices.
    void mnuSetupMIDIRestart_Click();
    // Closes and reopens the MIDI devices (playback.cpp). A playback or
    // WAV conversion running ends first as Stop ends it, since an emptied
    // queue never reports its end; a metronome or backing whose queue the
    // restart emptied is shown stopped; every channel is back to its
    // defaults afterwards.
    void MIDIRestart();
    // Help > About.
    void mnuHelpAbout_Click();
    // Tracks > Edit Notes: once the tune is saved, the note editor opens on
    // it and this window hides until the editor closes.
    void mnuEditNotes_Click();

    // ---- The Tracks menu's track commands (track_commands.cpp) ----
    // Tracks > Add Track: once the tune is saved, asks which empty track
    // to add and, with instruments chosen in the program, its instrument;
    // then the track is set up for recording with the tune's tracks queued.
    void mnuAddTrack_Click();
    // Tracks > Delete Track: once the tune is saved, asks which used track
    // to delete and empties it.
    void mnuDeleteTrack_Click();
    // Tracks > Set Volume for Tracks: the track-volume dialog.
    void mnuTracksVolumes_Click();

    // Stands in for the screen keyboard's set-up dialog in Display >
    // Screen Keyboard (which then rebuilds the keyboard as after Finish).
    void setKeyboardSetupDialog(std::function<void()> showDialog);

    // Gives a menu item the command it runs (none takes it away). An item
    // without a command stays disabled whatever the tune allows, so a
    // command whose window the program lacks is never offered; once given
    // one, the item follows what the tune allows (enableMenuItems).
    void setMenuCommand(QAction *item, std::function<void()> command);
    bool hasMenuCommand(const QAction *item) const;
    // What the tune allows of these items now; each is enabled only while
    // it also has a command.
    void enableMenuItems(std::initializer_list<QAction *> items, bool allowed);

    // The exit: asks, offers to save a changed tune, stores the user's
    // counters, closes the MIDI devices and every other window. Sets
    // cancel (the window stays open) when the user answers No, or chose to
    // save and the tune did not get saved.
    void Form_Unload(int16_t &cancel);

    // Conversion to WAV (wav_conversion.cpp). startRecordWav starts
    // recording the built-in synthesizer into the WAV file beside the tune
    // file, lending it the tune's playback when another output is chosen;
    // false (and the user told) when it cannot. stopRecordWav is the end of
    // a conversion's playback, however it ended: it finishes the file,
    // gives the output back, clears convertingToWav and tells the user
    // whether the whole tune was converted, the conversion was stopped
    // early, or the file could not be written.
    bool startRecordWav();
    void stopRecordWav();
    // The WAV file of the conversion running or last run.
    QString wavFileName() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void connectMenuCommands();
    void connectTrackCommands();
    // The question the track commands ask before they work on a tune
    // without a file or with unsaved changes; true once the tune has a file.
    bool saveBeforeTrackCommand(const QString &firstLine, const QString &beforeWhat);
    // Ends a conversion whose playback never started.
    void abandonWavConversion();
    void lendOutputForWav();
    void giveBackWavOutput();
    struct WavConversion;
    std::shared_ptr<WavConversion> wavConversion;
    std::function<void()> keyboardSetupDialog;
    struct MenuItemCommand {
        std::function<void()> command;
        bool allowed = true; // by the tune; items without a rule always are
        bool connected = false;
    };
    std::map<const QAction *, MenuItemCommand> menuItemCommands;
    bool unloading = false;

private:
    void buildFrames();
    // Keeps the window inert from its load handler until FinishFormLoad
    // has completed it.
    std::unique_ptr<LoadingGate> loadingGate;
    void buildMenus();
};

// The one main window, while it exists.
frmMain *mainForm();

} // namespace kanolu
