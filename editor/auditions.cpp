// Hearing notes as they are touched: a note, a chord, a rhythm sound.
#include "editor/frm_edit_notes.h"

namespace kanolu
{

void frmEditNotes::hearNote([[maybe_unused]] int instrument, [[maybe_unused]] int note,
                            [[maybe_unused]] int velocity, [[maybe_unused]] float seconds)
{
}

void frmEditNotes::hearRhythmNote([[maybe_unused]] int slot, [[maybe_unused]] int note,
                                  [[maybe_unused]] int velocity)
{
}

void frmEditNotes::hearChord([[maybe_unused]] int track,
                             [[maybe_unused]] const std::vector<int16_t> &noteIdxs,
                             [[maybe_unused]] float seconds)
{
}

void frmEditNotes::hearRhythmChord([[maybe_unused]] int track,
                                   [[maybe_unused]] const std::vector<int16_t> &noteIdxs)
{
}

} // namespace kanolu
