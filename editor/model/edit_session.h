#pragma once
// The note editor's state and its edits apart from any window: the notes
// of the tune being edited, each track's selection, the edit mode, the
// time line's length, the playback speed, and the undo log of the edits.
//
// Every edit is a call here: it changes the notes, records one undo action
// with each value before and after, and reports what it changed through a
// signal, once per call, so the window repaints once per command. Undo and
// redo replay an action's records, each record applied as it was or as its
// inverse. The window keeps the questions and messages around an edit and
// turns keys and clicks into these calls.
#include "editor/model/note_model.h"
#include "editor/model/note_steps.h"
#include "editor/model/selection_list.h"
#include "editor/model/tune_length.h"
#include "editor/model/undo_log.h"

#include <QObject>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace kanolu
{

// What the arrow keys do, as F6, F7 and the control panel's headings (or
// Ctrl and Shift) choose.
enum class EditMode : int16_t {
    none,          // the arrows go to the control with the focus
    scrolling,     // the scroll bars
    movingPointer, // the mouse pointer; Space clicks
    movingNotes,   // the selected notes, in time and in pitch
    startTimes,    // the selected notes' start times
    endTimes,      // their end times
    volumes,       // their volumes
};

// Where the view goes once the time line's length changed.
enum class LengthView : int8_t {
    stay,    // where it was
    toStart, // back to the tune's start (space added there)
    toEnd,   // on to the end (space added there)
};

class EditSession : public QObject
{
    Q_OBJECT
public:
    NoteModel notes;
    std::array<TrackSelection, 5> selection;
    EditMode editMode = EditMode::none;
    // The time line's length, tune seconds.
    float editLength = 0;
    // The playback speed's step (-20..20) as the tune will be saved with it.
    int16_t playRateStep = 0;
    // The latest time an undo action may hold: a longer one was not written
    // by this session.
    float latestUndoTime = static_cast<float>(maxRecordSecs);

    // Whether a note is there to be selected: held and not deleted.
    bool notePresent(int track, NoteIndex note) const;

    // ---- Selection ----
    // Each returns the notes whose selected state it changed, in the order
    // it changed them, and emits selectionChanged once when there are any.
    // A deleted note is never selected: an edit of the selection would
    // bring it back to life.
    std::vector<NoteIndex> selectNote(int track, NoteIndex note);
    std::vector<NoteIndex> deselectNote(int track, NoteIndex note);
    // The track's selected notes deselected, its current note and anchor
    // -1: the cost is the notes selected, not the notes of the track.
    std::vector<NoteIndex> deselectAll(int track);
    // The track's present notes selected in index order after those
    // selected so far were deselected; the first is the current note.
    std::vector<NoteIndex> selectAll(int track);
    // The track's notes that `which` accepts selected (or deselected), in
    // index order, as one change.
    std::vector<NoteIndex> selectNotesWhere(int track, bool selected,
                                            const std::function<bool(const EditorNote &)> &which);
    // A click on a present note, by the selection mode (1 one note at a
    // time, 2 add to the selection, 3 a range, 4 a chord); what it did.
    NoteClick clickNote(int track, NoteIndex note, int16_t selectMode);
    // A range's first note has been clicked; the next click ends it.
    bool rangeStarted = false;

    // ---- Edits ----
    // Each records one action, even when no note is changed, and returns the
    // notes it changed. The step edits act on the track's selected notes.
    std::vector<NoteIndex> stepStartTimes(int track, bool earlier, const StepGrid &grid);
    std::vector<NoteIndex> stepEndTimes(int track, bool earlier, const StepGrid &grid);
    std::vector<NoteIndex> moveNotes(int track, bool earlier, const StepGrid &grid);
    std::vector<NoteIndex> stepPitches(int track, bool down, int step);
    std::vector<NoteIndex> stepVolumes(int track, bool higher, int step);
    // A new note, after the track's selection is cleared; its index.
    NoteIndex insertNote(int track, const EditorNote &note);
    // The track's selected notes deleted, then the selection cleared.
    std::vector<NoteIndex> deleteSelected(int track);
    // One note deleted, deselected first.
    void deleteNote(int track, NoteIndex note);
    // Instrument slot 1..9 given an instrument: on a rhythm line, the
    // notes of its old sound take the new one; on a melodic track, the
    // program changes of the track's own channel take the new program (or
    // go, for the drum kit) and its bank selects go, so the whole track
    // sounds as its label says.
    void changeInstrument(int slot, int instrument);
    // The speed the tune is saved with; recorded only when it changes.
    void setPlayRate(int16_t step);
    // Space added at the start or at `from` inside the tune: every note from
    // there on, deleted ones too, moves later by `by`.
    void addSpace(float from, float by, bool atStart);
    void addSpaceAtEnd(float by);
    // The empty space before the first note, or after the last note's end
    // and its track's shortest length, taken out; false when there is none.
    bool removeSpaceFromStart();
    bool removeSpaceFromEnd();
    // The melodic tracks' notes lined up on a grid of interval seconds.
    void lineUp(float interval);
    // Copies of the placed notes appended at their new times, or the notes
    // moved there; the copies' or the moved notes' indexes.
    std::vector<NoteIndex> copyOrMove(int track, const std::vector<PlacedNote> &placed, bool copying);

    // ---- Undo and redo ----
    // Starts an empty log of this session's actions, giving up any so far.
    bool restartUndoLog(QString &error);
    // Closes the log and deletes its file.
    void removeUndoLog();
    // Actions 1 up to actionCount() are in the log; 1 up to lastDone() are
    // done, the rest undone.
    long actionCount() const { return undoLog.actionCount(); }
    long lastDone() const { return m_lastDone; }
    bool canUndo() const { return m_lastDone >= 1; }
    bool canRedo() const { return m_lastDone < actionCount(); }
    // The title of action n as the log holds it; empty (with the error
    // said through undoLogError) when it cannot be read.
    QString actionTitle(long n) const;
    // The titles of the actions an undo and a redo would replay; empty
    // when there is none.
    const QString &undoTitle() const { return m_undoTitle; }
    const QString &redoTitle() const { return m_redoTitle; }
    // Replays the last action done backwards, or the next one undone
    // forwards. The action is read and checked whole first: false, with the
    // reason and nothing changed, when the log does not hold it intact.
    bool undo(QString &error);
    bool redo(QString &error);
    // The log of this session's actions. Only the session writes it; the
    // window reads titles from it and the tests look into it.
    UndoLog undoLog;

signals:
    void selectionChanged(int track, const std::vector<kanolu::NoteIndex> &notes);
    // Notes given other times, pitches or volumes, deleted, brought back or
    // added.
    void notesChanged(int track, const std::vector<kanolu::NoteIndex> &notes);
    // The time line's length changed by `by`; notes may have moved with it.
    void lengthChanged(float by, kanolu::LengthView view);
    // An instrument slot's instrument, by an edit or its undo.
    void instrumentChanged(int slot);
    // The playback speed, by an undo or a redo.
    void playRateChanged(int16_t step);
    // The actions that may be undone or redone changed.
    void historyChanged();
    // The log could not be written or read: the message to show.
    void undoLogError(const QString &message) const;

private:
    // Recording: an action started, its records, then finished. A line the
    // log cannot take is said once for the action.
    void reportLogError(const QString &message);
    void startAction(int type);
    void recordNoteChange(int track, NoteIndex note, const EditorNote &before, const EditorNote &after);
    void recordInts(int value1, int value2);
    void recordSingles(float value1, float value2);
    void finishAction();

    // One note given new times, pitch and volume, and reported.
    void setNote(int track, NoteIndex note, const EditorNote &values);
    void setPresent(int track, NoteIndex note, bool present);
    void applyInstrument(int slot, int instrument);
    void changeLength(float by, LengthView view);
    // One action of `type` over the track's selected notes: each present
    // one takes the values `edit` gives it, or stays as it is for none.
    std::vector<NoteIndex> editSelected(int track, int type,
                                        const std::function<std::optional<EditorNote>(const EditorNote &)> &edit);
    // Notes of every used track from `from` on moved by `by`, recorded.
    void shiftNotes(float from, float by);
    // Reports a change of a track's selection, or holds it while a replay
    // runs.
    void selectionDidChange(int track, const std::vector<NoteIndex> &changed);
    bool m_holdSelectionReports = false;
    std::array<std::vector<NoteIndex>, 5> m_selectionChanged;
    // The notes reported changed since the last flush, by track.
    void flushChanges();

    // Reads action n whole, checks it, and applies each of its records as
    // written (redo) or as its inverse (undoing).
    bool replay(long n, bool undoing, UndoAction &action, QString &error);

    // The lines that are not notes moved by each action that added space
    // at the start or inside or took it from the start, by action number,
    // with their times before and after. The log holds only the notes, and
    // moving the lines again by the amount drifts: 1.1 + 1 - 1 is not 1.1
    // in a Single, and a line left a hair before the point where the space
    // went in is passed over by the redo. Undo and redo put each line at
    // the very time the edit took it from or gave it.
    std::map<long, std::vector<NoteModel::OtherEventShift>> m_lineShifts;
    // The number of the action being recorded, from its start to its end.
    long m_recording = 0;
    long m_lastDone = 0;
    bool m_logErrorSaid = false;
    QString m_undoTitle;
    QString m_redoTitle;
    std::array<std::vector<NoteIndex>, 5> m_changed;
};

} // namespace kanolu
