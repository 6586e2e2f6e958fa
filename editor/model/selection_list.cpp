#include "editor/model/selection_list.h"

#include <algorithm>

namespace kanolu
{

bool isSelectedEntry(const std::vector<NoteIndex> &list, NoteIndex note)
{
    return std::find(list.begin(), list.end(), note) != list.end();
}

void addNoteSelectedEntry(std::vector<NoteIndex> &list, NoteIndex note, bool &first)
{
    list.push_back(note);
    first = list.size() == 1;
}

void deleteNoteSelectedEntry(std::vector<NoteIndex> &list, NoteIndex note, NoteIndex &currentNote,
                             NoteIndex &rangeAnchor)
{
    const auto at = std::find(list.begin(), list.end(), note);
    if (at != list.end())
        list.erase(at);
    if (list.empty()) {
        currentNote = -1;
        rangeAnchor = -1;
    } else if (note == currentNote) {
        currentNote = list.front();
    }
}

std::vector<NoteIndex> rangeIndexes(NoteIndex anchor, NoteIndex note)
{
    std::vector<NoteIndex> indexes;
    if (anchor < 1 || note < 1 || anchor == note)
        return indexes;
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
