// The undo log of the editor's actions, and undoing and redoing them.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildUndoMenuItems() {}

void frmEditNotes::restartUndoList() {}

void frmEditNotes::removeUndoList() {}

void frmEditNotes::startEditAction([[maybe_unused]] int actionType) {}

void frmEditNotes::addChangeNoteToUndoList([[maybe_unused]] int trackNum, [[maybe_unused]] int noteIdx,
                                           [[maybe_unused]] float oldStartTime,
                                           [[maybe_unused]] float oldEndTime, [[maybe_unused]] int oldNoteNum,
                                           [[maybe_unused]] int oldVolume,
                                           [[maybe_unused]] float newStartTime,
                                           [[maybe_unused]] float newEndTime, [[maybe_unused]] int newNoteNum,
                                           [[maybe_unused]] int newVolume)
{
}

void frmEditNotes::addChangeInstToUndoList([[maybe_unused]] int trackNum, [[maybe_unused]] int oldInst,
                                           [[maybe_unused]] int newInst)
{
}

void frmEditNotes::writeEditActionInt([[maybe_unused]] int intVal1, [[maybe_unused]] int intVal2) {}

void frmEditNotes::writeEditActionSng([[maybe_unused]] float sngVal1, [[maybe_unused]] float sngVal2) {}

void frmEditNotes::endEditAction() {}

QString frmEditNotes::getEditActionTitle([[maybe_unused]] long actionNum)
{
    return {};
}

void frmEditNotes::doMove([[maybe_unused]] const QStringList &fields, [[maybe_unused]] bool undoing,
                          [[maybe_unused]] bool leaveSelected,
                          [[maybe_unused]] std::array<bool, 5> &initialised)
{
}

void frmEditNotes::mnuUndo_Click() {}

void frmEditNotes::mnuRedo_Click() {}

void frmEditNotes::mnuUndoSeveral_Click() {}

void frmEditNotes::mnuRedoSeveral_Click() {}

} // namespace kanolu
