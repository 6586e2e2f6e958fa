#pragma once
// The rules of a track's list of selected notes, apart from any window:
// the list holds note indexes (1 up) in the order they were selected, each
// at most once; its first entry becomes the track's current note when the
// current note leaves the list. Also what a click or a box selects.
#include <QPointF>
#include <QRectF>

#include "editor/model/note_index.h"

#include <cstdint>
#include <vector>

namespace kanolu
{

// One track's selected notes: the note indexes in the order they were
// selected, each at most once; the track's current note (the one that
// flashes) and the note a range runs from. Whether a note is selected is
// answered without a search, so selecting every note of a long track costs
// no more than its notes.
class TrackSelection
{
public:
    const std::vector<NoteIndex> &entries() const { return m_entries; }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    bool contains(NoteIndex note) const;
    // Appends the note unless it is there already (false then). The first
    // entry of an empty selection becomes the current note.
    bool add(NoteIndex note);
    // Takes the note out (nothing when it is absent). While entries remain,
    // a current note that left is replaced by the oldest entry; once none
    // remain the current note and the anchor are -1.
    void remove(NoteIndex note);
    // Empties the selection; the current note and the anchor become -1.
    void clear();
    // The selection becomes these entries in this order, the first the
    // current note.
    void assign(const std::vector<NoteIndex> &notes);

    NoteIndex currentNote = -1;
    NoteIndex rangeAnchor = -1;

private:
    std::vector<NoteIndex> m_entries;
    // By note index: whether it stands among the entries.
    std::vector<bool> m_member;
};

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
