// The edits of notes: insert, delete, move, the step edits of start,
// end, pitch and volume, and a track's instrument.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildEditMenuItems()
{
    mnuGoTo = mnuEdit->addAction(QStringLiteral("&Go To                              G"));
    mnuGoTo->setVisible(false);
}

void frmEditNotes::insertNote([[maybe_unused]] int track, [[maybe_unused]] int32_t mouseX,
                              [[maybe_unused]] int32_t mouseY)
{
}

void frmEditNotes::deleteSelNotes([[maybe_unused]] int track) {}

void frmEditNotes::deleteOrReinstateNote([[maybe_unused]] int track, [[maybe_unused]] int noteIdx,
                                         [[maybe_unused]] bool deleting)
{
}

void frmEditNotes::moveSelectedNotes([[maybe_unused]] int track, [[maybe_unused]] bool left) {}

void frmEditNotes::moveNotesLeftOrRight([[maybe_unused]] bool left) {}

void frmEditNotes::moveNotesUpOrDown([[maybe_unused]] bool down) {}

void frmEditNotes::changeNotesStartTime([[maybe_unused]] bool earlier) {}

void frmEditNotes::changeNotesEndTime([[maybe_unused]] bool earlier) {}

void frmEditNotes::changeNotesVolume([[maybe_unused]] bool higher) {}

void frmEditNotes::changeInst([[maybe_unused]] int track) {}

void frmEditNotes::changeInstA([[maybe_unused]] int slot, [[maybe_unused]] int instrument) {}

void frmEditNotes::lblInstChosen_Click([[maybe_unused]] int slot) {}

void frmEditNotes::mnuInsertNote_Click() {}

void frmEditNotes::mnuDeleteNotes_Click() {}

void frmEditNotes::mnuGoTo_Click() {}

void frmEditNotes::mnuPopupInsertNote_Click() {}

void frmEditNotes::mnuPopupDeleteNote_Click() {}

} // namespace kanolu
