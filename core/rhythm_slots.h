#pragma once
// Freeing the instrument slots of the rhythm track. Slots 4 to 9 hold the
// percussion sounds the rhythm track uses (-1 free); they are filled one
// by one as sounds are entered, so every way of letting the rhythm go
// frees all six, or a sound of the old rhythm would still show as chosen
// and be written with the tune.
#include "core/tune_store.h"

#include <cstdint>

namespace kanolu
{

// Every rhythm slot (4 to 9) free.
void emptyRhythmSlots(InstrumentSlots &instSlots = trackInst);

// What deleting track n (1..4) leaves in the slots: a track 1 to 3 its own
// slot 0 (no instrument); the rhythm track all six rhythm slots free.
// Any other n changes nothing.
void freeDeletedTrackSlots(int16_t track, InstrumentSlots &instSlots = trackInst);

} // namespace kanolu
