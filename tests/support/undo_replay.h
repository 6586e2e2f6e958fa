#pragma once
// What an undo or a redo of the note editor must leave selected, worked out
// from the action replayed, for the tests of the edit session and of the
// editor window alike.
#include "editor/model/note_model.h"
#include "editor/model/selection_list.h"
#include "editor/model/undo_log.h"

#include <array>

namespace kanolu::testing
{

using Selections = std::array<TrackSelection, 5>;

// What a replay of the action leaves selected, from the selection before
// it: a note the action moves (types that select) or brings back (a delete
// undone, an insert redone) is selected, its track's earlier selection
// given up the first time; a note it takes away is deselected; every
// other track keeps its selection.
inline Selections selectionAfterReplay(Selections sel, const UndoAction &action, bool undoing,
                                       const NoteModel &notes)
{
    std::array<bool, 5> cleared{};
    const auto select = [&](int track, NoteIndex idx) {
        if (!notes.note(track, idx).present)
            return;
        if (!cleared[static_cast<size_t>(track)]) {
            sel[static_cast<size_t>(track)].clear();
            cleared[static_cast<size_t>(track)] = true;
        }
        sel[static_cast<size_t>(track)].add(idx);
    };
    for (const UndoRecord &r : action.records) {
        if (undoActionSelectsNotes(action.type)) {
            select(r.note.track, r.note.noteIdx);
            continue;
        }
        switch (action.type) {
        case actionDelete:
        case actionInsert:
        case actionCopyToLine:
            if ((action.type == actionDelete) == undoing) {
                if (action.type != actionCopyToLine)
                    select(r.ints[0], r.ints[1]);
            } else {
                sel[static_cast<size_t>(r.ints[0])].remove(r.ints[1]);
            }
            break;
        default:
            break;
        }
    }
    return sel;
}

} // namespace kanolu::testing
