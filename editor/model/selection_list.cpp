/*
 * Keeps a track's selected notes and decides what clicks, ranges and boxes pick. TrackSelection
 * holds the same set twice, as an ordered list and as flags by index, and its methods must change
 * both together. The free functions hold no state and only compute an answer for the caller to
 * apply.
 */
#include "editor/model/selection_list.h"

#include <algorithm>

namespace kanolu
{

bool TrackSelection::contains(NoteIndex note) const
{
    // The lower bound is tested first because a negative index would turn into a huge size in the
    // cast.
    return note >= 1 && static_cast<size_t>(note) < m_member.size() && m_member[static_cast<size_t>(note)];
}

bool TrackSelection::add(NoteIndex note)
{
    if (note < 1 || contains(note))
        return false;
    // The flags grow to the highest index seen and aren't shrunk here; slot 0 stays unused.
    if (static_cast<size_t>(note) >= m_member.size())
        m_member.resize(static_cast<size_t>(note) + 1, false);
    m_member[static_cast<size_t>(note)] = true;
    m_entries.push_back(note);
    if (m_entries.size() == 1)
        currentNote = note;
    return true;
}

void TrackSelection::remove(NoteIndex note)
{
    if (contains(note)) {
        m_member[static_cast<size_t>(note)] = false;
        m_entries.erase(std::find(m_entries.begin(), m_entries.end(), note));
    }
    // These checks run even if the note wasn't listed. Erasing keeps the order, so front() is the
    // oldest remaining entry.
    if (m_entries.empty()) {
        currentNote = -1;
        rangeAnchor = -1;
    } else if (note == currentNote) {
        currentNote = m_entries.front();
    }
}

void TrackSelection::clear()
{
    // Must run before the list is emptied, as the list tells which flags to reset.
    for (const NoteIndex n : m_entries)
        m_member[static_cast<size_t>(n)] = false;
    m_entries.clear();
    currentNote = -1;
    rangeAnchor = -1;
}

void TrackSelection::assign(const std::vector<NoteIndex> &notes)
{
    // The argument must not be this selection's own entries(), which this call empties before the
    // loop reads them. add() then drops repeats and indexes below 1.
    clear();
    for (const NoteIndex n : notes)
        add(n);
}

std::vector<NoteIndex> rangeIndexes(NoteIndex anchor, NoteIndex note)
{
    std::vector<NoteIndex> indexes;
    if (anchor < 1 || note < 1 || anchor == note)
        return indexes;
    // The anchor itself is left out: from 5 to 8 gives 6, 7, 8, and from 5 to 2 gives 2, 3, 4.
    const int from = note < anchor ? note : anchor + 1;
    const int to = note < anchor ? anchor - 1 : note;
    for (int i = from; i <= to; ++i)
        indexes.push_back(i);
    return indexes;
}

bool notesOverlap(float startA, float endA, float startB, float endB)
{
    return startB <= endA && endB >= startA;
}

QRectF boxFromCorners(QPointF anchor, QPointF pointer)
{
    // Width and height are never negative, which boxTouches needs because it adds them to left and
    // top to find the far edges.
    return {std::min(anchor.x(), pointer.x()), std::min(anchor.y(), pointer.y()),
            std::abs(pointer.x() - anchor.x()), std::abs(pointer.y() - anchor.y())};
}

bool boxTouches(const QRectF &box, const QRectF &note)
{
    // QRectF::intersects leaves out rectangles that only share an edge.
    return box.left() + box.width() >= note.left() && note.left() + note.width() >= box.left() &&
           box.top() + box.height() >= note.top() && note.top() + note.height() >= box.top();
}

NoteClick noteClickFor(int16_t mode, bool selected, bool rangeStarted, NoteIndex rangeAnchor)
{
    if (selected) {
        if (mode == selectAddNotes)
            return NoteClick::Deselect;
        if (mode == selectRange && !rangeStarted)
            return NoteClick::StartRange;
        // Reached also when the second click of a range lands on a selected note: the range keeps
        // waiting for its end.
        return NoteClick::Nothing;
    }
    switch (mode) {
    case selectOneNote:
        return NoteClick::SelectOnly;
    case selectAddNotes:
        return NoteClick::Add;
    case selectRange:
        // A range whose anchor has gone (the track was cleared meanwhile)
        // has nothing to run from: the click starts a new one.
        return rangeStarted && rangeAnchor > 0 ? NoteClick::FinishRange : NoteClick::StartRange;
    case selectChord:
        return NoteClick::Chord;
    default:
        return NoteClick::Nothing;
    }
}

} // namespace kanolu
