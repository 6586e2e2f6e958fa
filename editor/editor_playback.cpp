// Playing the edited tune from any point with a moving play line, the
// speed list, and which tracks sound.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::buildPlaybackMenu() {}

void frmEditNotes::cmdPlay_Click() {}

void frmEditNotes::cmdStopPlay_Click() {}

void frmEditNotes::playFromBeginning([[maybe_unused]] bool showTip) {}

bool frmEditNotes::resetPlayRate()
{
    return false;
}

void frmEditNotes::applyPlayRateStep([[maybe_unused]] int16_t step) {}

void frmEditNotes::cmdRedrawNotes_Click() {}

void frmEditNotes::mnuSelectTracks_Click() {}

void frmEditNotes::mnuPopupPlayFromTime_Click() {}

void frmEditNotes::mnuPopupPlayFromHere_Click() {}

void frmEditNotes::mnuPopupHearAllTracks_Click() {}

void frmEditNotes::mnuPopupHearThisTrack_Click() {}

void frmEditNotes::mnuPopupSilenceThisTrack_Click() {}

} // namespace kanolu
