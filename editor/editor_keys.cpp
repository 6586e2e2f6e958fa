// The editor from the keyboard: the three panel sections and their
// F-keys, the arrow modes and the edit section's headings.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildControlPanel() {}

void frmEditNotes::lblFKey_Click([[maybe_unused]] int section) {}

void frmEditNotes::allArrowHdgsOff() {}

void frmEditNotes::allSectionHdgsOff() {}

void frmEditNotes::startMoving() {}

void frmEditNotes::startChangeStartTime() {}

void frmEditNotes::startChangeEndTime() {}

void frmEditNotes::startChangeVolume() {}

void frmEditNotes::showQuickKeyboardTip() {}

bool frmEditNotes::allTracksChosen() const
{
    return false;
}

} // namespace kanolu
