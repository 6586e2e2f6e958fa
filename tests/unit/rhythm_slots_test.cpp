// Letting the rhythm track go frees all six of its sound slots.
#include "core/rhythm_slots.h"

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{
// Three instruments and six rhythm sounds in use.
const InstrumentSlots fullTune{0, 1, 33, 129, 36, 38, 42, 46, 49, 51};
} // namespace

TEST(RhythmSlots, EmptyingFreesAllSixAndLeavesTheInstruments)
{
    InstrumentSlots instSlots = fullTune;
    emptyRhythmSlots(instSlots);
    EXPECT_EQ(instSlots, (InstrumentSlots{0, 1, 33, 129, -1, -1, -1, -1, -1, -1}));
}

TEST(RhythmSlots, DeletingATrackFreesOnlyWhatItUsed)
{
    struct Case {
        int16_t track;
        InstrumentSlots after;
    };
    const Case cases[] = {
        {1, {0, 0, 33, 129, 36, 38, 42, 46, 49, 51}},
        {3, {0, 1, 33, 0, 36, 38, 42, 46, 49, 51}},
        // The rhythm track: not only the first of its slots.
        {4, {0, 1, 33, 129, -1, -1, -1, -1, -1, -1}},
        {0, fullTune},
        {5, fullTune},
    };
    for (const Case &c : cases) {
        InstrumentSlots instSlots = fullTune;
        freeDeletedTrackSlots(c.track, instSlots);
        EXPECT_EQ(instSlots, c.after) << "track " << c.track;
    }
}
