// The rules of the Recording/Playback section: buttons by state, the
// caption, the count-in, speeds, the recording limit and the progress bar.
#include "core/recording_logic.h"
#include "core/tune_store.h"

#include <gtest/gtest.h>

#include <limits>

namespace kanolu::test
{
namespace
{

TEST(RecordingLogicTest, TransportButtonsFollowTheState)
{
    // The flags are given by position, in the order record, play, stop, so each named constant has
    // one button on.
    const TransportButtons none{}, record{true, false, false}, play{false, true, false},
        stop{false, false, true};
    // Indexed by state: 0 and 5 offer record, 3 offers play, and the other five offer only stop.
    const TransportButtons expected[] = {record, stop, stop, play, stop, record, stop, stop};
    for (int16_t state = 0; state <= 7; ++state)
        EXPECT_EQ(transportButtonsFor(state), expected[state]) << state;
    // State 8 lies just past the table and must give no buttons at all.
    EXPECT_EQ(transportButtonsFor(8), none);
}

TEST(RecordingLogicTest, RecordingUnderWayFromArmingToTheAddedTracksEnd)
{
    // State 4 is false here although it also offers stop: it is playback, so the stop button alone
    // does not tell that a recording runs.
    const bool expected[] = {false, true, true, false, false, false, true, true};
    for (int16_t state = 0; state <= 7; ++state)
        EXPECT_EQ(recordingUnderWay(state), expected[state]) << state;
}

TEST(RecordingLogicTest, CaptionNamesTheKeysOfEachState)
{
    struct Case {
        int16_t state;
        int16_t section;
        const char *caption;
    };
    // Section 2 drops the "F3" prefix from the keys, while sections 1 and 3 keep it. Of these
    // rows, only state 5 puts the track name into its text. State 9 matches no wording, so just
    // the common opening remains.
    const Case cases[] = {
        {0, 1, "Recording/Playback (press F3 R to start recording new tune):"},
        {0, 2, "Recording/Playback (press R to start recording new tune):"},
        {1, 3, "Recording/Playback (press [Esc] or F3 S to stop recording):"},
        {3, 1, "Recording/Playback (press F3 P to play back, F11 to start new tune):"},
        {4, 1, "Recording/Playback (press [Esc] or F3 S to stop playing):"},
        {4, 2, "Recording/Playback (press [Esc] or S to stop playing):"},
        {5, 2, "Recording/Playback (press R to start recording Bass track):"},
        {7, 2, "Recording/Playback (press [Esc] or S to stop recording):"},
        {9, 2, "Recording/Playback (press "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(recordingCaption(c.state, c.section, QStringLiteral("Bass")),
                  QString::fromLatin1(c.caption))
            << c.state << " " << c.section;
}

TEST(RecordingLogicTest, CountInShowsThreeAtThePressAndCountsDown)
{
    const QString track = QStringLiteral("Melody");
    const double press = 5000.0, startAt = press + countInSecs;
    EXPECT_EQ(countInPressText(track, startAt, press), "Recording of Melody track will start in 3 sec");
    // Part seconds round up: 2.8 left shows 3, 1.8 shows 2 and 0.2 shows 1, so the text does not
    // reach 0 before the count-in is over.
    EXPECT_EQ(countInTickText(track, startAt, press + 0.2),
              "Recording of the Melody track will start in 3 sec");
    EXPECT_EQ(countInTickText(track, startAt, press + 1.2),
              "Recording of the Melody track will start in 2 sec");
    EXPECT_EQ(countInTickText(track, startAt, press + 2.8),
              "Recording of the Melody track will start in 1 sec");
    // The end is inclusive: exactly 3.0 seconds after the press already counts as over.
    EXPECT_FALSE(countInOver(press, press + 2.999));
    EXPECT_TRUE(countInOver(press, press + 3.0));
}

TEST(RecordingLogicTest, ScaledTimeFollowsTheSpeedList)
{
    // Index 20 is normal speed and each step away adds a quarter to the factor: above 20 the time
    // is multiplied (21 gives 60 * 1.25 = 75), below it is divided (16 gives 60 / 2 = 30).
    EXPECT_DOUBLE_EQ(scaledTime(60, 20), 60);
    EXPECT_DOUBLE_EQ(scaledTime(60, 0), 10);
    EXPECT_DOUBLE_EQ(scaledTime(60, 40), 360);
    EXPECT_DOUBLE_EQ(scaledTime(60, 21), 75);
    EXPECT_DOUBLE_EQ(scaledTime(60, 16), 30); // "2 times faster"
    // An index below 0 is not clamped: 21 steps give a factor of 6.25, and 62.5 / 6.25 = 10.
    EXPECT_DOUBLE_EQ(scaledTime(62.5, -1), 10);
}

TEST(RecordingLogicTest, PlayedSecondsBecomeTuneSeconds)
{
    // Here speed counts from 0 and positive is faster, the reverse of the list index above: 4
    // doubles the rate, as index 16 halves the time.
    EXPECT_DOUBLE_EQ(tuneSecondsPerSecond(0), 1);
    EXPECT_DOUBLE_EQ(tuneSecondsPerSecond(4), 2);
    EXPECT_DOUBLE_EQ(tuneSecondsPerSecond(-4), 0.5);
    EXPECT_DOUBLE_EQ(tuneSecondsPerSecond(20), 6);

    // Only the leading time is scaled. At rate 2.0, 0.50 becomes 1.00, while 151.00 becomes 302
    // and is dropped for passing the 300 limit. A line that does not parse is passed through
    // unchanged.
    const QStringList played{"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0151.00|1|144,62,99", "bad line"};
    EXPECT_EQ(toTuneTime(played, 2.0, 300),
              (QStringList{"0001.00|1|144,60,99", "0002.00|2|144,60,0", "bad line"}));
    EXPECT_EQ(toTuneTime(QStringList{"0001.50|3|192,40,0"}, 0.5, 300), QStringList{"0000.75|3|192,40,0"});
}

TEST(RecordingLogicTest, ProgressNeverDividesByZero)
{
    EXPECT_EQ(progressBarWidth(200, 5, 0), 0);
    EXPECT_EQ(progressBarWidth(200, 5, -1), 0);
    // NaN compares false with everything, so a plain "total <= 0" test would not catch it.
    EXPECT_EQ(progressBarWidth(200, 5, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(progressBarWidth(200, 0, 10), 0);
    EXPECT_EQ(progressBarWidth(200, 5, 10), 100);
    // Elapsed time past the total is held at the full width; unclamped it would be 300.
    EXPECT_EQ(progressBarWidth(200, 15, 10), 200);
    // A clock reading before the start gives 0, not a negative time.
    EXPECT_EQ(elapsedSince(100, 99.5), 0);
    EXPECT_EQ(elapsedSince(100, 102.5), 2.5);
}

TEST(RecordingLogicTest, TheLastTenSecondsWarnAndThePassedLimitStops)
{
    struct Case {
        double elapsed;
        bool stop, warn;
        int left;
    };
    // Both edges are exclusive: 290.0 does not warn yet and 300.0 does not stop yet. Seconds left
    // round up (4.5 shows 5) and stay at least 1 while warning, so 300.0 shows 1, not 0. Once
    // stopped, the warning is off again.
    const Case cases[] = {{289.9, false, false, 0}, {290.0, false, false, 0}, {290.1, false, true, 10},
                          {295.5, false, true, 5},  {299.9, false, true, 1},  {300.0, false, true, 1},
                          {300.1, true, false, 0}};
    for (const Case &c : cases) {
        const RecordingLimitCheck check = checkRecordingLimit(c.elapsed, maxRecordSecs);
        EXPECT_EQ(check.stop, c.stop) << c.elapsed;
        EXPECT_EQ(check.warn, c.warn) << c.elapsed;
        EXPECT_EQ(check.secondsLeft, c.left) << c.elapsed;
    }
    EXPECT_EQ(secondsLeftText(7), "7 sec left");
}

TEST(RecordingLogicTest, RecordedLengthCountsTheBackingOnlyWhenRecorded)
{
    // With 0 the tune's own 4.5 seconds stand; with 1 the clock span 110 - 100 = 10 is longer and
    // wins. A span shorter than the tune, as in the third case, does not cut it.
    EXPECT_DOUBLE_EQ(recordedTuneLength(4.5, 0, 100, 110), 4.5);
    EXPECT_DOUBLE_EQ(recordedTuneLength(4.5, 1, 100, 110), 10);
    EXPECT_DOUBLE_EQ(recordedTuneLength(12, 2, 100, 110), 12);
    // A start of -1 is not used as a time, or the length would come out as 111.
    EXPECT_DOUBLE_EQ(recordedTuneLength(0, 1, -1, 110), 0);
}

TEST(RecordingLogicTest, TimekeepingLineNamesWhatRuns)
{
    // The tempo is passed as text and shown as it stands; the style name appears only for the
    // backing, and both are ignored when neither runs.
    EXPECT_EQ(timeKeepChosenText(true, false, "90", "Rock"), "Metronome,\nat 90 ticks per minute");
    EXPECT_EQ(timeKeepChosenText(false, true, "120", "Rock 1"), "Backing (Rock 1),\nat 120 beats per minute");
    EXPECT_EQ(timeKeepChosenText(false, false, "90", "Rock"), "None");
}

} // namespace
} // namespace kanolu::test
