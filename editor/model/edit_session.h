#pragma once
// The note editor's state apart from any window: the notes of the tune
// being edited and each track's selection. The window paints what the
// session holds and turns keys and clicks into its calls; a call reports
// the notes it changed in one go, so the window repaints once per command.
#include "editor/model/note_model.h"
#include "editor/model/selection_list.h"

#include <QObject>

#include <array>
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

class EditSession : public QObject
{
    Q_OBJECT
public:
    NoteModel notes;
    std::array<TrackSelection, 5> selection;
    EditMode editMode = EditMode::none;

    // Whether a note is there to be selected: held and not deleted.
    bool notePresent(int track, NoteIndex note) const;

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

signals:
    void selectionChanged(int track, const std::vector<kanolu::NoteIndex> &notes);
};

} // namespace kanolu
