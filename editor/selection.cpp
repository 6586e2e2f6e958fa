// The selection of notes in each track: by one, added, as a range or as
// a chord, by track and by box, and the flashing of the current note.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildSelectionMenu() {}

void frmEditNotes::selectNote([[maybe_unused]] int track, [[maybe_unused]] int noteIdx) {}

void frmEditNotes::deselectNote([[maybe_unused]] int track, [[maybe_unused]] int noteIdx) {}

void frmEditNotes::deselectAllNotesInTrack([[maybe_unused]] int track) {}

void frmEditNotes::deselectAllNotes() {}

void frmEditNotes::noteLblClick([[maybe_unused]] int track, [[maybe_unused]] int noteIdx) {}

int16_t frmEditNotes::noteAt([[maybe_unused]] int track, [[maybe_unused]] QPoint panePos) const
{
    return -1;
}

} // namespace kanolu
