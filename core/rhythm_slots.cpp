/*
 * Marks instrument slots as unused when a track goes: rhythm slots become -1, while tracks 1 to 3
 * get 0 in the slot of their own number.
 */
#include "core/rhythm_slots.h"

namespace kanolu
{

namespace
{
constexpr size_t firstRhythmSlot = 4;
constexpr int16_t rhythmTrack = 4;
} // namespace

void emptyRhythmSlots(InstrumentSlots &instSlots)
{
    for (size_t i = firstRhythmSlot; i < instSlots.size(); ++i)
        instSlots[i] = -1;
}

void freeDeletedTrackSlots(int16_t track, InstrumentSlots &instSlots)
{
    if (track == rhythmTrack)
        emptyRhythmSlots(instSlots);
    else if (track >= 1 && track < rhythmTrack)
        instSlots[static_cast<size_t>(track)] = 0;
}

} // namespace kanolu
