// The right-click menu of a note or an empty place in a pane.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildPopupMenu() {}

void frmEditNotes::showPopupMenu([[maybe_unused]] int track, [[maybe_unused]] int noteIdx) {}

} // namespace kanolu
