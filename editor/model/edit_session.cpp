#include "editor/model/edit_session.h"

namespace kanolu
{

namespace
{

bool validTrack(int track)
{
    return track >= 1 && track <= 4;
}

} // namespace

bool EditSession::notePresent(int track, NoteIndex note) const
{
    return validTrack(track) && note >= 1 && note <= notes.numNotes(track) && notes.note(track, note).present;
}

std::vector<NoteIndex> EditSession::selectNote(int track, NoteIndex note)
{
    if (!notePresent(track, note) || !selection[static_cast<size_t>(track)].add(note))
        return {};
    std::vector<NoteIndex> changed{note};
    emit selectionChanged(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::deselectNote(int track, NoteIndex note)
{
    if (!validTrack(track) || note < 1)
        return {};
    TrackSelection &s = selection[static_cast<size_t>(track)];
    const bool was = s.contains(note);
    s.remove(note);
    if (!was)
        return {};
    std::vector<NoteIndex> changed{note};
    emit selectionChanged(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::deselectAll(int track)
{
    if (!validTrack(track))
        return {};
    TrackSelection &s = selection[static_cast<size_t>(track)];
    std::vector<NoteIndex> changed = s.entries();
    s.clear();
    if (!changed.empty())
        emit selectionChanged(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::selectAll(int track)
{
    std::vector<NoteIndex> changed = deselectAll(track);
    if (!validTrack(track))
        return changed;
    TrackSelection &s = selection[static_cast<size_t>(track)];
    std::vector<NoteIndex> selected;
    for (NoteIndex i = 1; i <= notes.numNotes(track); ++i) {
        if (notes.note(track, i).present && s.add(i))
            selected.push_back(i);
    }
    if (!selected.empty())
        emit selectionChanged(track, selected);
    changed.insert(changed.end(), selected.begin(), selected.end());
    return changed;
}

} // namespace kanolu
