#pragma once
// The rules of a track's list of selected notes, apart from any window:
// the list holds note indexes (1 up) in the order they were selected, each
// at most once; its first entry becomes the track's current note when the
// current note leaves the list.
#include <QPointF>
#include <QRectF>

#include "editor/model/note_index.h"

#include <cstdint>
#include <vector>

namespace kanolu
{

// Whether the note index stands in the list.
bool isSelectedEntry(const std::vector<NoteIndex> &list, NoteIndex note);

// Appends the note index as the list's last entry; first tells whether it
// is now the list's only entry. It does not look for the index among the
// entries already there: callers that may hold it already ask
// isSelectedEntry first.
void addNoteSelectedEntry(std::vector<NoteIndex> &list, NoteIndex note, bool &first);

// Removes the first entry that equals the note index (none when it is
// absent). While entries remain, a current note that left the list is
// replaced by the oldest entry; once the list is empty the current note
// and the range anchor are -1.
void deleteNoteSelectedEntry(std::vector<NoteIndex> &list, NoteIndex note, NoteIndex &currentNote,
                             NoteIndex &rangeAnchor);

// The note indexes that a range from the anchor to the note adds, in
// ascending order: those after the anchor up to and including the note,
// or from the note up to the one before the anchor when the note lies
// below it. None when the anchor is not a note or is the note itself.
std::vector<NoteIndex> rangeIndexes(NoteIndex anchor, NoteIndex note);

// Whether two notes sound together: neither starts after the other ends
// (notes that only touch count).
bool notesOverlap(float startA, float endA, float startB, float endB);

// The box spanned by its anchor corner and the pointer, whichever way it
// was drawn.
QRectF boxFromCorners(QPointF anchor, QPointF pointer);

// Whether a note's rectangle lies in the box or touches it on both axes,
// so a note partly inside the box counts.
bool boxTouches(const QRectF &box, const QRectF &note);

// Selection modes.
enum SelectMode : int16_t {
    selectOneNote = 1,
    selectAddNotes = 2,
    selectRange = 3,
    selectChord = 4,
};

// What a click on a note does to its track's selection.
enum class NoteClick {
    Nothing,
    Deselect,    // takes the note out
    SelectOnly,  // clears the track, anchors and selects the note, sounds it
    Add,         // adds the note and sounds it
    StartRange,  // clears the track, anchors and selects the note, awaits the range's end
    FinishRange, // adds the notes from the anchor to the note
    Chord,       // clears the track, selects the note and the notes sounding with it
};

// The click's effect by the mode, whether the note is selected, whether a
// range waits for its end, and the track's range anchor (-1 none).
NoteClick noteClickFor(int16_t mode, bool selected, bool rangeStarted, NoteIndex rangeAnchor);

} // namespace kanolu
