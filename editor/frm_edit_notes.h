#pragma once
// The note editor: a saved tune edited note by note on a copy of its own.
// One pane per used track shows the notes as rectangles on a pitch/time
// plane (the rhythm track as one line per sound) over a time or beat grid,
// with a ruler above them. Nothing reaches the main window until the user
// saves from here (startSave), and closing asks whether unsaved edits are
// to be kept.
//
// The window spans several files by concern: opening, hand-back and
// closing here (frm_edit_notes.cpp), the panes and their layout
// (panes.cpp), the grid (grid_lines.cpp), and one file for each section
// below. The notes, their selections, every edit and its undo belong to
// the edit session (editor/model/edit_session.h): the window asks questions
// and gives messages around an edit, asks the session to make it, and
// repaints on the session's signals. The scales are plain code in
// editor/model/ as well.
#include "editor/model/edit_session.h"
#include "editor/model/grid.h"
#include "editor/model/layout.h"
#include "editor/model/note_model.h"
#include "editor/model/note_steps.h"
#include "editor/model/scales.h"
#include "editor/model/undo_log.h"

#include <QAction>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStringList>
#include <QTimer>
#include <array>
#include <vector>

namespace kanolu
{

class NotePane;
class RulerStrip;
class KeyboardStrip;

// What a note rectangle shows: drawing state, one per note.
struct NoteLabel {
    QRectF rect; // twips on the track's picture
    bool border = false;
    bool visible = true;
    QColor backColour{255, 255, 255};
};

class frmEditNotes : public QMainWindow
{
    Q_OBJECT
public:
    frmEditNotes();
    ~frmEditNotes() override;

    // The opening: copies the main window's tune, lays the window out,
    // draws the notes and the grid, and shows it maximised.
    void Form_Load();
    // Each time the window becomes active: the help topic, and the
    // first-use help the first time a user has the editor open.
    void Form_Activate();

    // ---- The working copy of the tune and the note rectangles ----
    // The notes and the selections; the window shows them.
    EditSession session;
    NoteModel &notes = session.notes;
    // Each track's selected notes in the order selected; the first is the
    // track's current note, which flashes.
    std::array<TrackSelection, 5> &selection = session.selection;
    // One rectangle per note of each track (index = note index - 1).
    std::array<std::vector<NoteLabel>, 5> lblNote;
    float &editLength = session.editLength;

    // ---- Opening, hand-back and closing (frm_edit_notes.cpp) ----
    // Hands the instruments, the rebuilt track lists and the speed to the
    // host as one edited tune, when anything was changed.
    void startSave();
    // Rebuilds track t's list from its notes.
    void repopulateListBox(int track);
    int16_t rhythmNoteValue(int noteValue) const { return notes.rhythmNoteValue(noteValue); }

    void mnuFileReopen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFileExit_Click();
    void mnuShowHelp_Click();
    void mnuHelpIndex_Click();
    void mnuUsingHelp_Click();

    // ---- Panes, layout and scales (panes.cpp) ----
    void initWidths();
    void initCtrlSizes();
    void resetScreenNum(int16_t newScreenNum);
    // A note's rectangle for its times and its shown pitch (the rhythm
    // track's row); positionNote repaints the pane as well.
    void setNoteRect(int track, NoteIndex note, float startTime, float endTime, int shownValue);
    void positionNote(int aTrackNum, int aNoteIdx, float aStartTime, float aEndTime, int aNoteValue);
    // The session changed these notes: each is placed and drawn again, and
    // the pane repainted where they were and where they are.
    void placeNotes(int track, const std::vector<NoteIndex> &changed);
    // Reads track t's notes and gives each its rectangle; the first note's
    // value, 64 when there is none.
    int16_t drawNotes(int track, bool firstDraw);
    // The screen pixel of the top-left corner of a track's visible notes.
    void picInternalPosPix(int track, int32_t &x, int32_t &y) const;
    // The used track whose pane on the screen shown lies under the mouse
    // pointer; -1 for none.
    int16_t WhichTrackIsCursorOver() const;
    // The position line at a screen x (pixels) on track idx's pane.
    void picInternalClick(int32_t mouseX, int idx);
    float calculateTimeFromPlayLine() const;
    void hidePlayLine();
    void showInstName(int slot);
    // The whole name of slot's instrument or rhythm sound, however its
    // label has to shorten it.
    QString instNameText(int slot) const;
    void showInstructionLbls();
    void hsbAcross_Change();
    void vsbDown_Change(int track);
    // Makes track t the active one.
    void picTrackHdg_Click(int track);

    // ---- The grid (grid_lines.cpp) ----
    void mnuShowTimeLines_Click();
    void mnuShowBeatLines_Click();
    void mnuShowDetailedInstrucs_Click();
    void drawTimeLines();
    void drawBeatLines();
    void unloadTimeLines();
    void unloadBeatLines();
    void redrawTimeLines();

    // ---- Note selection (selection.cpp) ----
    // 1 one note at a time, 2 add to selection, 3 range, 4 chord.
    int16_t selectMode = 1;
    bool &rangeStarted = session.rangeStarted;
    QTimer *tmrSelNoteFlash = nullptr;
    void buildSelectionMenu();
    void selectNote(int track, int noteIdx);
    // Draws a note as selected (its border by its length) or not.
    void showSelected(int track, NoteIndex noteIdx, bool selected);
    // Repaints the part of a track's pane where the notes lie.
    void repaintNotes(int track, const std::vector<NoteIndex> &changed);
    // The session selected or deselected these notes: each is drawn as it
    // now is, once per call.
    void showSelection(int track, const std::vector<NoteIndex> &changed);
    void deselectNote(int track, int noteIdx);
    void deselectAllNotesInTrack(int track);
    void deselectAllNotes();
    // Clears the track's selection, then selects every note it shows.
    void selectAllNotesInTrack(int track);
    // A click (or a new note) on track's note noteIdx, by selectMode.
    void noteLblClick(int track, int noteIdx);
    // The note whose rectangle lies under a point of track's pane (pixels
    // of the pane), -1 for none.
    NoteIndex noteAt(int track, QPoint panePos) const;
    // Whether a note is there to be seen and selected: neither deleted
    // nor hidden.
    bool noteShown(int track, int noteIdx) const;
    // Stops or restarts the flashing of the current notes. Stopped, every
    // current note shows as selected; restarted only while a track has a
    // selection.
    void setSelectionFlashing(bool on);
    void tmrSelNoteFlash_Timer();
    // The mouse on a pane (pixels of the pane; button as Qt gives it).
    void picInternal_MouseDown(int track, Qt::MouseButton button, QPoint panePos, QPoint globalPos);
    void picInternal_MouseUp(int track, Qt::MouseButton button);
    void picInternal_MouseMove(int track, QPoint panePos);
    // The Selection menu's commands.
    void mnuSelectOne_Click();
    void mnuSelectChord_Click();
    void mnuSelectAdd_Click();
    void mnuSelectRange_Click();
    void mnuSelectBox_Click();
    void mnuSelectAllCurr_Click();
    void mnuSelectAllOther_Click();
    void mnuDeselectAllCurr_Click();
    void mnuDeselectAllOther_Click();
    // Fills the Select Tracks dialog, shows it, and selects (trackDialogMode
    // 1) or deselects (0) the notes of the tracks and sounds ticked.
    void selectDeselectAll();
    // The "Active track" items name the active track.
    void showActiveTrackInSelectionMenu();
    QAction *mnuSelectOne = nullptr;
    QAction *mnuSelectChord = nullptr;
    QAction *mnuSelectAdd = nullptr;
    QAction *mnuSelectRange = nullptr;
    QAction *mnuSelectBox = nullptr;
    QAction *mnuSelectAllCurr = nullptr;
    QAction *mnuSelectAllOther = nullptr;
    QAction *mnuDeselectAllCurr = nullptr;
    QAction *mnuDeselectAllOther = nullptr;
    // A box around notes: drawn from F5 until a click in a pane of its
    // track while that track is active (boxDrawing 1 meanwhile).
    int16_t boxDrawing = 0;
    int16_t boxTrack = -1;
    // The box's starting corner, twips on the track's picture.
    float boxAnchorX = 0;
    float boxAnchorY = 0;
    // The box as each pane shows it (twips on the picture).
    struct LassooShape {
        QRectF rect;
        bool visible = false;
    };
    std::array<LassooShape, 5> shpLassoo{};

    // ---- Hearing notes as they are touched (auditions.cpp) ----
    // Each sounds on the track's own channel (the drum kit's and the rhythm
    // track's on channel 10) and returns at once: the notes are released
    // later, or when the next audition starts.
    // A note of a track's instrument; the drum kit (129) as hearRhythmNote.
    void hearNote(int track, int instrument, int note, int velocity, float seconds);
    void hearRhythmNote(int slot, int note, int velocity);
    // The listed notes of the track together, each with the one velocity.
    void hearChord(int track, const std::vector<NoteIndex> &noteIdxs, int velocity, float seconds);
    void hearRhythmChord(int track, const std::vector<NoteIndex> &noteIdxs, int velocity);

    // ---- Playback and the speed (editor_playback.cpp) ----
    void buildPlaybackMenu();
    void cmdPlay_Click();
    void cmdStopPlay_Click();
    void playFromBeginning(bool showTip);
    // Takes over the speed chosen in the list, recording it for undo;
    // false, and the user told, when the list shows none.
    bool resetPlayRate();
    // The same without a word, for a save.
    bool takeOverChosenSpeed();
    // Shows the speed an undo or a redo gave the tune.
    void showPlayRate(int16_t step);
    void cmdRedrawNotes_Click();
    // Tracks silenced for playback (the red X beside their headings).
    std::array<bool, 5> trackSilent{};
    void mnuSelectTracks_Click();
    // Play, Stop, the speed heading and the speed list's keys, inside
    // fraPlayback; built before the control panel.
    void buildPlaybackControls();
    void cmdStartPlay_Click() { cmdPlay_Click(); }
    void picPlayRateHdg_Click();
    void tmrPlayTime_Timer();
    // The step the output plays at: the chosen one, or normal speed while
    // speed changes are switched off (the tune keeps its own step).
    int16_t playbackStep() const;
    // Where the green line stands: moving with the music while playing.
    float positionLineTime() const;
    void setTrackSilent(int track, bool silent);
    bool anyTrackSilent() const;
    // Asks for a beat number or a time in playback seconds; false when
    // the user gives none.
    bool getTimeOrBeatNumber(const QString &purpose, float &value);
    void mnuPlaybackBeginning_Click();
    void mnuPlaybackTime_Click();
    void mnuPlaybackMouse_Click();
    void mnuRemovePosInd_Click();
    void mnuPlaybackAllTracks_Click();
    // The right-click menu's playback and silence items.
    void mnuPopupPlayFromBegin_Click();
    void mnuPopupPlayFromTime_Click();
    void mnuPopupPlayFromHere_Click();
    void mnuPopupHearAllTracks_Click();
    void mnuPopupHearThisTrack_Click();
    void mnuPopupSilenceThisTrack_Click();
    QPushButton *cmdStartPlay = nullptr;
    QPushButton *cmdStopPlay = nullptr;
    QLabel *picPlayRateHdg = nullptr;
    QLabel *lblPlayRateHdg = nullptr;
    QTimer *tmrPlayTime = nullptr;
    QAction *mnuPlaybackFrom = nullptr;
    QAction *mnuPlaybackBeginning = nullptr;
    QAction *mnuPlaybackTime = nullptr;
    QAction *mnuPlaybackMouse = nullptr;
    QAction *mnuRemovePosInd = nullptr;
    QAction *mnuPlaybackWhat = nullptr;
    QAction *mnuPlaybackAllTracks = nullptr;
    QAction *mnuPlaybackSelectedTracks = nullptr;
    // 1 waiting for the line to reach the middle, 2 following it, 3 not
    // scrolling.
    int16_t playScrollMode = 3;
    int32_t followStartX = 0;
    // Monotonic seconds when the queue started, and the tune time it
    // started from.
    double playStartTimer = 0;
    float playStartTime = 0;
    // The factor the running playback was queued at: an undo or a choice
    // in the list while it plays changes the speed shown, not the music.
    float playingFactor = 1;
    // Counts the plays and stops, so that a Play that let events run can
    // tell a Stop or another Play came in meanwhile.
    uint32_t playRun = 0;

    // ---- The undo log, undo and redo (undo.cpp) ----
    void buildUndoMenuItems();
    void restartUndoList();
    void removeUndoList();
    // The undo menu items name the actions an undo and a redo would replay.
    void showUndoState();
    void mnuUndo_Click();
    void mnuRedo_Click();
    void mnuUndoSeveral_Click();
    void mnuRedoSeveral_Click();
    QAction *mnuUndo = nullptr;
    QAction *mnuUndoSeveral = nullptr;
    QAction *mnuRedo = nullptr;
    QAction *mnuRedoSeveral = nullptr;

    // ---- Note edits, step edits and instruments (edits.cpp) ----
    // Builds the Edit menu's editing items (after the undo items) and the
    // Tidy up menu, connecting the length and lining-up items to
    // tune_length.cpp.
    void buildEditMenuItems();
    void insertNote(int track, int32_t mouseX, int32_t mouseY);
    void deleteSelNotes(int track);
    void moveNotesLeftOrRight(bool left);
    void moveNotesUpOrDown(bool down);
    void changeNotesStartTime(bool earlier);
    void changeNotesEndTime(bool earlier);
    void changeNotesVolume(bool higher);
    void changeInst(int track);
    void lblInstChosen_Click(int slot);
    void mnuInsertNote_Click();
    void mnuDeleteNotes_Click();
    void mnuGoTo_Click();
    void mnuPopupInsertNote_Click();
    void mnuPopupDeleteNote_Click();
    // One step for one track's selected notes, as one undo action, heard
    // when asked and the notes stepped sound alike.
    void stepNotesPitch(int track, bool down, bool hear);
    void changeSelectedNotesVolume(int track, bool higher, bool hear);
    void cmdChangeInst_Click(int track);
    // Asks for a beat number (beat grid) or a time in playback seconds
    // (time grid) "where you would like " purpose; false on an empty
    // answer. text is the answer as typed (a beat text on the beat grid).
    bool getTimeOrBeatNumber(const QString &purpose, float &value, QString &text);
    // Wires the panes' instrument buttons and names, and puts Go To last
    // in the Options menu, once every control exists.
    void connectEditControls();
    QAction *mnuEditCut = nullptr;
    QAction *mnuEditCopy = nullptr;
    QAction *mnuInsertNote = nullptr;
    QAction *mnuDeleteNotes = nullptr;
    QAction *mnuExtendStart = nullptr;
    QAction *mnuExtendMiddle = nullptr;
    QAction *mnuExtendEnd = nullptr;
    QAction *mnuTidyLineUpNotes = nullptr;
    QAction *mnuTidyRemoveSpaceStart = nullptr;
    QAction *mnuTidyRemoveSpaceEnd = nullptr;

    // ---- Tune length, lining up, copying and moving (tune_length.cpp) ----
    // Space added at the start or at `from`: the position line goes, as
    // the times after it have moved.
    void addSpace(float from, float by, bool atStart);
    // Seconds to add as the user answers, -1 for none.
    float ExtendTuneBy(const QString &where);
    void lineUpNotes(float interval);
    void CopyOrMoveToMousePos(bool copying);
    void mnuEditCut_Click();
    void mnuEditCopy_Click();
    void mnuExtendStart_Click();
    void mnuExtendMiddle_Click();
    void mnuExtendEnd_Click();
    void mnuTidyLineUpNotes_Click();
    void mnuTidyRemoveSpaceStart_Click();
    void mnuTidyRemoveSpaceEnd_Click();
    void mnuPopupCut_Click();
    void mnuPopupCopy_Click();
    // The session changed the time line's length: the panes, the scale,
    // the scroll bar and the grid are made to fit it, every note placed
    // again, and the view moved as asked.
    void lengthChanged(LengthView view);
    // Every note of every used track placed again at the scale now in use.
    void placeAllNotes();
    void redrawGrid();
    // Where the view goes once the length changed: back to the start, on
    // to the end, or where it was.
    void scrollAfterLengthChange(bool toStart, bool toEnd);

    // ---- Keyboard, control panel and headings (editor_keys.cpp) ----
    void buildControlPanel();
    void lblFKey_Click(int section);
    void allArrowHdgsOff();
    void allSectionHdgsOff();
    void startMoving();
    void startChangeStartTime();
    void startChangeEndTime();
    void startChangeVolume();
    void showQuickKeyboardTip();
    int16_t editorActiveSection = 1;
    // Whether an edit applies to every track with a selection, not only
    // the active one.
    bool allTracksChosen() const;
    // The window's key handler, run before the focused control sees the
    // key; true when the key is spent.
    bool Form_KeyDown(int key);
    bool keyDown(int key);
    bool editsNotes(int key) const;
    // An edit started from a key or an arrow picture is still running.
    bool editRunning = false;
    void mnuChangeSpeed_Click(int index);
    void cmdOtherTracks_Click();
    // One step of an arrow picture of a heading: the heading's mode is
    // chosen, then the step made.
    void picArrow_Click(EditMode mode, Qt::ArrowType direction);
    // Where the keyboard keeps the mouse pointer (pointer mode), screen
    // pixels.
    int32_t pointerX = 0;
    int32_t pointerY = 0;
    bool arrowTipShown = false;
    QColor arrowModeColour{128, 255, 128};
    std::array<QLabel *, 4> lblFKey{};
    QLabel *lblPlaybackHdg = nullptr;
    QFrame *fraNormalEdit = nullptr;
    QLabel *picMoveHdg = nullptr;
    QLabel *lblMoveHdg = nullptr;
    QLabel *picBasStartHdg = nullptr;
    QLabel *picBasEndHdg = nullptr;
    QLabel *picBasVolumeHdg = nullptr;
    std::array<QLabel *, 2> lblBasStartHdg{};
    std::array<QLabel *, 2> lblBasEndHdg{};
    std::array<QLabel *, 2> lblBasVolumeHdg{};
    // Arrow pictures by heading: 0 Move, 1 Start time, 2 End time, 3 Volume.
    std::array<QWidget *, 3> picArrowLeft{};
    std::array<QWidget *, 3> picArrowRight{};
    std::array<QWidget *, 4> picArrowUp{};
    std::array<QWidget *, 4> picArrowDown{};
    QLabel *lblApplyTracksHdg = nullptr;
    QRadioButton *optActiveTrack = nullptr;
    QRadioButton *optAllTracks = nullptr;
    std::array<QLabel *, 3> lblScrollInstructions{};
    std::array<QLabel *, 4> lblMoveInstructions{};
    std::array<QWidget *, 2> picArrowKeys{};
    QAction *mnuEditSpeed = nullptr;
    std::array<QAction *, 3> mnuChangeSpeed{};

    // ---- The right-click menu (popup_menu.cpp) ----
    void buildPopupMenu();
    void showPopupMenu(int track, int noteIdx);
    QMenu *mnuPopup = nullptr;
    QAction *mnuPopupCut = nullptr;
    QAction *mnuPopupCopy = nullptr;
    QAction *mnuPopupInsertNote = nullptr;
    QAction *mnuPopupDeleteNote = nullptr;
    QAction *mnuPopupSelectAllNotes = nullptr;
    QAction *mnuPopupDeselectAllNotes = nullptr;
    QAction *mnuPopupPlayFromBegin = nullptr;
    QAction *mnuPopupPlayFromTime = nullptr;
    QAction *mnuPopupPlayFromHere = nullptr;
    QAction *mnuPopupHearAllTracks = nullptr;
    QAction *mnuPopupHearThisTrack = nullptr;
    QAction *mnuPopupSilenceThisTrack = nullptr;
    void mnuPopupSelectAllNotes_Click();
    void mnuPopupDeselectAllNotes_Click();
    int16_t popupTrack = -1;
    NoteIndex popupNote = -1;
    int32_t popupX = 0;
    int32_t popupY = 0;

    // ---- Window state ----
    std::array<int16_t, 5> trackScreen{-1, -1, -1, -1, -1};
    int16_t paneScreenShown = 1;
    float baseTwipsPerSec = 0;
    float twipsPerSec = 0;
    float noteHeight = 0;
    float scrollUnit = 1;
    int16_t numTimeLines = 0;
    int16_t numBeatLines = 0;
    float lastBeatPos = 0;
    bool beatMode = false;
    bool detailedInstrucs = true;
    int16_t &playRateStep = session.playRateStep;
    float playFactor = 1;
    bool isPlaying = false;
    float positionTime = 0;
    bool positionShown = false;
    int16_t activeTrack = -1;
    int16_t editSpeed = 0;
    int16_t tipCount = 0;
    bool firstUseHelpShown = false;
    std::array<float, 3> timeStep{0.01f, 0.1f, 0.5f};
    std::array<int16_t, 3> pitchStep{1, 6, 12};
    std::array<int16_t, 3> volumeStep{1, 5, 10};
    std::array<int16_t, 3> beatStep{1, 4, 8};
    QColor selectedColour{255, 128, 255};
    QColor noteColour{255, 255, 255};
    QColor onColour{128, 255, 128};
    QColor offColour{255, 128, 128};
    // The grid now drawn, for painting.
    Grid grid;
    // The layout as initCtrlSizes left it.
    PaneLayout paneLayout;
    PaneWidths paneWidths;

    // ---- Controls ----
    QMenu *mnuFile = nullptr;
    QAction *mnuFileReopen = nullptr;
    QAction *mnuFileSave = nullptr;
    QAction *mnuFileSaveAs = nullptr;
    QAction *mnuFileExit = nullptr;
    QMenu *mnuEdit = nullptr;
    QAction *mnuGoTo = nullptr;
    QMenu *mnuSelection = nullptr;
    QMenu *mnuPlayback = nullptr;
    QMenu *mnuTidyUp = nullptr;
    QMenu *mnuOptions = nullptr;
    QAction *mnuShowDetailedInstrucs = nullptr;
    QAction *mnuOptionsSep2 = nullptr;
    QAction *mnuShowTimeLines = nullptr;
    QAction *mnuShowBeatLines = nullptr;
    QMenu *mnuHelp = nullptr;
    QAction *mnuShowHelp = nullptr;
    QAction *mnuHelpIndex = nullptr;
    QAction *mnuUsingHelp = nullptr;

    QWidget *client = nullptr;
    QFrame *fraTracksHdg = nullptr;
    std::array<QLabel *, 2> lblTracksHdg{};
    QFrame *fraEdit = nullptr;
    std::array<QLabel *, 2> lblEditHdg{};
    QFrame *fraApplyTracks = nullptr;
    std::array<QFrame *, 2> fraKeybInstructions{};
    QFrame *fraPlayback = nullptr;
    QFrame *fraPlaybackRate = nullptr;
    QListWidget *lstPlayRateTimes = nullptr;
    QPushButton *cmdRedrawNotes = nullptr;
    QPushButton *cmdOtherTracks = nullptr;
    QLabel *lblTimeBeatHdg = nullptr;
    QFrame *fraRuler = nullptr; // fraExternal (0), the ruler's viewport
    RulerStrip *picTime = nullptr;
    QScrollBar *hsbAcross = nullptr;
    // Per track 1..4 (index 0 unused).
    std::array<QFrame *, 5> fraTrack{};
    std::array<QLabel *, 5> picTrackHdg{};
    std::array<QLabel *, 5> lblTrackHdg{};
    std::array<QLabel *, 5> lblSilentPlay{};
    std::array<QPushButton *, 5> cmdChangeInst{};
    std::array<QFrame *, 5> fraKeybExternal{};
    std::array<KeyboardStrip *, 5> picKeybInternal{};
    std::array<NotePane *, 5> fraExternal{}; // the pane's viewport onto its notes
    std::array<QScrollBar *, 5> vsbDown{};
    // Instrument names by slot 1..9.
    std::array<QLabel *, 10> lblInstChosen{};

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The keyboard's focus on a track's notes; where the screen shows no
    // pane for it, on the Move heading, which does nothing with keys.
    void focusNotes(int track);
    void buildMenus();
    void buildControls();
    void buildTrackPane(int track);
    void applyColours();
    // The back colour of the window the editor opened over (its own when
    // there is none), which the editor's plain areas take.
    QColor hostBackColour() const;
    void showCaption();
    void placeVerticalScroll(int track, int16_t firstNote);
    void Form_Unload();
    bool unloading = false;
    // Whether the main window's tune differs from its file: as the editor
    // found it, then after each hand-back and save. Closing leaves
    // tuneChanged at this, so only a save that succeeded clears it.
    bool mainTuneChanged = false;
    // A hand-back happened: the main window's lists are the editor's.
    bool handedBack = false;
};

// The editor while it is open, else null.
frmEditNotes *editNotesForm();

// Opens the editor on the main window's tune (the main window hides
// itself afterwards). What the editor needs from that window it asks the
// registered NoteEditorHost.
frmEditNotes *openNoteEditor();

} // namespace kanolu
