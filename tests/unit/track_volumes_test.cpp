// Track volumes: the largest note velocity of a track and the scaling of
// its notes to a new volume.
#include "core/track_volumes.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(TrackVolumes, OnlySoundingNoteOnsCountTowardsTheVolume)
{
    // The pedal (controller 64 at 127) and the releases do not count.
    const QStringList lines{"0000.00|4|176,64,127", "0000.10|1|144,60,90", "0000.20|1|144,62,100",
                            "0000.50|2|128,60,120", "0000.60|2|144,62,0"};
    EXPECT_EQ(getMaxVolume(lines), 100);
    EXPECT_EQ(getMaxVolume({}), -1);
    EXPECT_EQ(getMaxVolume({"0000.00|4|176,64,127"}), 0);
    EXPECT_EQ(getMaxVolume({"0000.00|3|192,5"}), -1);
}

TEST(TrackVolumes, VelocitiesScaleWithHalvesToEvenWithinOneTo127)
{
    struct Case {
        int velocity, volume, origMax, expected;
    } cases[] = {
        {99, 50, 100, 50},                    // 49.5 goes to the even 50
        {97, 50, 100, 48},                    // 48.5 goes to the even 48
        {100, 100, 100, 100}, {1, 1, 127, 1}, // never a release
        {90, 127, 30, 127},                   // never above 127
        {40, 60, 0, 40},                      // a track without notes cannot be scaled
    };
    for (const Case &c : cases)
        EXPECT_EQ(scaledVelocity(c.velocity, c.volume, c.origMax), c.expected)
            << c.velocity << " " << c.volume << " " << c.origMax;
}

TEST(TrackVolumes, OnlyNoteOnLinesAreRewritten)
{
    EXPECT_EQ(scaleTrackLine("0001.25|1|144,60,99", 50, 100), "0001.25|1|144,60,50");
    for (const char *kept : {"0001.50|2|144,60,0", "0001.50|2|128,60,64", "0002.00|4|176,64,127",
                             "0000.00|3|192,5,0", "0000.00|3|192,5"})
        EXPECT_EQ(scaleTrackLine(kept, 50, 100), kept);
}
