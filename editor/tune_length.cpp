// Adding and removing space, lining notes up to a grid, and copying or
// moving notes to the position line.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::extendMiddle([[maybe_unused]] float from, [[maybe_unused]] float by,
                                [[maybe_unused]] bool atStart)
{
}

void frmEditNotes::extendEnd([[maybe_unused]] float by, [[maybe_unused]] bool pointerToEnd) {}

float frmEditNotes::ExtendTuneBy([[maybe_unused]] const QString &where)
{
    return -1;
}

void frmEditNotes::lineUpNotes([[maybe_unused]] float interval) {}

void frmEditNotes::CopyOrMoveToMousePos([[maybe_unused]] bool copying) {}

void frmEditNotes::mnuEditCut_Click() {}

void frmEditNotes::mnuEditCopy_Click() {}

void frmEditNotes::mnuExtendStart_Click() {}

void frmEditNotes::mnuExtendMiddle_Click() {}

void frmEditNotes::mnuExtendEnd_Click() {}

void frmEditNotes::mnuTidyLineUpNotes_Click() {}

void frmEditNotes::mnuTidyRemoveSpaceStart_Click() {}

void frmEditNotes::mnuTidyRemoveSpaceEnd_Click() {}

void frmEditNotes::mnuPopupCut_Click() {}

void frmEditNotes::mnuPopupCopy_Click() {}

} // namespace kanolu
