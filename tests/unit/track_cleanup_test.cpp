// Track lists put in order after a recording: sorting, releases that came
// with their note-on, and the rhythm track written from the backing.
#include "core/track_cleanup.h"

#include <gtest/gtest.h>

namespace kanolu::test
{
namespace
{

TEST(TrackCleanupTest, SortsByTimeAndKeepsASingleLine)
{
    QStringList one{"0002.00|1|144,60,99"};
    sortTrackTimes(one);
    EXPECT_EQ(one, QStringList{"0002.00|1|144,60,99"});

    QStringList lines{"0002.00|2|144,60,0", "0000.50|3|192,1,0", "0001.00|1|144,60,99"};
    sortTrackTimes(lines);
    EXPECT_EQ(lines, (QStringList{"0000.50|3|192,1,0", "0001.00|1|144,60,99", "0002.00|2|144,60,0"}));
}

// Lines of one hundredth stay in the order they were played in, whatever
// their kind: each of these lists is in order already.
TEST(TrackCleanupTest, LinesOfOneHundredthKeepTheOrderTheyWerePlayedIn)
{
    const QStringList cases[] = {
        // A note let go, then the sustain pedal pressed a moment later: the
        // pedal must not hold the note until it is lifted.
        {"0001.00|1|144,60,99", "0002.00|2|144,60,0", "0002.00|4|176,64,127", "0005.00|4|176,64,0"},
        // The pedal pressed, then the note let go: the pedal holds it.
        {"0001.00|1|144,60,99", "0002.00|4|176,64,127", "0002.00|2|144,60,0", "0005.00|4|176,64,0"},
        // A program change, then the note that starts on it; a note, then
        // a program change that only the next note hears.
        {"0000.50|3|192,5,0", "0000.50|1|144,60,99", "0001.00|1|144,62,99", "0001.00|3|192,7,0",
         "0002.00|2|144,60,0", "0002.00|2|144,62,0"},
        // The wheel back to the centre last, the pedal down then up.
        {"0000.50|4|176,64,127", "0000.50|4|176,64,0", "0000.50|1|144,60,99", "0001.00|4|224,120,63",
         "0001.00|4|224,0,64", "0001.00|2|144,60,0"},
    };
    for (const QStringList &played : cases) {
        QStringList lines = played;
        sortTrackTimes(lines);
        EXPECT_EQ(lines, played) << played.join(u' ').toStdString();
    }

    // Out of order in time, the lines of each time keep theirs.
    QStringList lines{"0002.00|2|144,60,0", "0002.00|4|176,64,127", "0001.00|1|144,60,99",
                      "0005.00|4|176,64,0"};
    sortTrackTimes(lines);
    EXPECT_EQ(lines, cases[0]);
}

// A release moved on to 0.05 s after its note-on goes before the lines
// played at that time: its note was let go before them.
TEST(TrackCleanupTest, AMovedReleaseGoesBeforeTheLinesOfItsNewTime)
{
    struct Case {
        QStringList played;
        QStringList sorted;
    };
    const Case cases[] = {
        {{"0001.00|1|144,60,99", "0001.00|2|144,60,0", "0001.05|4|176,64,127", "0003.00|4|176,64,0"},
         {"0001.00|1|144,60,99", "0001.05|2|144,60,0", "0001.05|4|176,64,127", "0003.00|4|176,64,0"}},
        // A new note of the pitch there is not ended by it.
        {{"0001.00|1|144,60,99", "0001.00|2|144,60,0", "0001.05|1|144,60,80", "0001.50|2|144,60,0"},
         {"0001.00|1|144,60,99", "0001.05|2|144,60,0", "0001.05|1|144,60,80", "0001.50|2|144,60,0"}},
    };
    for (const Case &c : cases) {
        QStringList lines = c.played;
        sortTrackTimes(lines);
        EXPECT_EQ(lines, c.sorted) << c.played.join(u' ').toStdString();
    }
}

TEST(TrackCleanupTest, AReleaseWithinAHundredthMovesToFiftyHundredthsAfter)
{
    struct Case {
        const char *release;
        const char *expected;
    };
    const Case cases[] = {
        {"0001.23|2|144,60,0", "0001.28|2|144,60,0"},
        {"0001.24|2|144,60,0", "0001.29|2|144,60,0"},
        {"0001.24|2|128,60,64", "0001.29|2|128,60,64"},
        {"0001.25|2|144,60,0", "0001.25|2|144,60,0"}, // far enough: left alone
    };
    for (const Case &c : cases) {
        QStringList lines{"0001.23|1|144,60,99", QString::fromLatin1(c.release)};
        sortTrackTimes(lines);
        EXPECT_EQ(lines, (QStringList{"0001.23|1|144,60,99", QString::fromLatin1(c.expected)})) << c.release;
    }
}

TEST(TrackCleanupTest, EachNoteFindsItsOwnRelease)
{
    QStringList lines{"0003.00|1|144,60,99", "0003.00|1|144,64,90", "0003.00|2|144,64,0",
                      "0003.00|2|144,60,0",
                      // another channel's release of the same note stays
                      "0003.01|2|145,62,0", "0003.00|1|144,62,80", "0004.00|2|144,62,0"};
    sortTrackTimes(lines);
    // The releases keep the order they were let go in.
    EXPECT_EQ(lines, (QStringList{"0003.00|1|144,60,99", "0003.00|1|144,64,90", "0003.00|1|144,62,80",
                                  "0003.01|2|145,62,0", "0003.05|2|144,64,0", "0003.05|2|144,60,0",
                                  "0004.00|2|144,62,0"}));
}

TEST(TrackCleanupTest, TimesPast9999SecondsSortAsNumbers)
{
    QStringList lines{"10000.50|2|144,62,0", "9999.50|1|144,62,99", "10000.00|2|144,60,0",
                      "9999.99|1|144,60,99"};
    sortTrackTimes(lines);
    // The release a hundredth after its note-on is found and moved on.
    EXPECT_EQ(lines, (QStringList{"9999.50|1|144,62,99", "9999.99|1|144,60,99", "10000.05|2|144,60,0",
                                  "10000.50|2|144,62,0"}));
}

TEST(TrackCleanupTest, AnyNotesInTuneLooksAtEveryTrack)
{
    TrackLists lists;
    EXPECT_FALSE(AnyNotesInTune(lists));
    lists[4] << "0000.00|1|153,36,100";
    EXPECT_TRUE(AnyNotesInTune(lists));
}

class BackingTrackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Two positions a beat apart at 60 beats a minute: bass drum, then
        // snare and hi-hat.
        pattern.patternPositions = 2;
        pattern.patternSubBeats = 2;
        pattern.subBeatsPerBeat = 1;
        initialiseRhythmArrays(pattern);
        pattern.positionSubBeat = {0, 1, 2};
        pattern.positionNotes[1][1] = 36;
        pattern.positionVelocities[1][1] = 100;
        pattern.positionNotes[2][1] = 38;
        pattern.positionVelocities[2][1] = 80;
        pattern.positionNotes[2][3] = 42; // slot 2 stays empty
        pattern.positionVelocities[2][3] = 60;
        ASSERT_TRUE(isPlayablePattern(pattern));

        recording.recordBacking = 1;
        recording.recordStart = 100;
        recording.recordStop = 102.5;
        recording.backingStartPos = 1;
        recording.backingStartTimer = 100;
        recording.backingRate = 60;
    }

    BackingPattern pattern;
    BackingRecording recording;
};

TEST_F(BackingTrackTest, StartsAtZeroWithThePatternsFirstPosition)
{
    const auto lines = backingTrackLines(pattern, recording);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"0000.00|1|153,36,100", "0000.05|2|153,36,0", "0001.00|1|153,38,80",
                                   "0001.00|1|153,42,60", "0001.05|2|153,38,0", "0001.05|2|153,42,0",
                                   "0002.00|1|153,36,100", "0002.05|2|153,36,0"}));
}

TEST_F(BackingTrackTest, StartsFromThePositionThatSoundedAndStopsAtTheLimit)
{
    recording.recordBacking = 2;
    recording.backingStartPos = 2;
    recording.backingStartTimer = 100.5;
    recording.maxRecordSecs = 1.52;
    const auto lines = backingTrackLines(pattern, recording);
    ASSERT_TRUE(lines);
    EXPECT_EQ(*lines, (QStringList{"0000.50|1|153,38,80", "0000.50|1|153,42,60", "0000.55|2|153,38,0",
                                   "0000.55|2|153,42,0", "0001.50|1|153,36,100", "0001.55|2|153,36,0"}));
}

TEST_F(BackingTrackTest, NothingWithoutARecordedBacking)
{
    for (auto change :
         {+[](BackingRecording &r) { r.recordBacking = 0; }, +[](BackingRecording &r) { r.recordStart = -1; },
          +[](BackingRecording &r) { r.backingStartPos = 0; }}) {
        BackingRecording r = recording;
        change(r);
        EXPECT_FALSE(backingTrackLines(pattern, r));
    }
    // A pattern the scheduler could not have played leaves the track empty.
    pattern.positionSubBeat = {0, 2, 2};
    EXPECT_EQ(backingTrackLines(pattern, recording), QStringList{});
}

} // namespace
} // namespace kanolu::test
