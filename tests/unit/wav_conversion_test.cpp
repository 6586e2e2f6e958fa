/*
 * Checks the rules for converting a tune to a WAV file and the counters saved on exit. The
 * conversion tests cover the output's name, the tune's length from its event lists, the playing
 * time at a given speed, whether the recording is whole, and the closing message. Everything is
 * handed in as plain names, numbers and lists.
 */
#include "core/exit_settings.h"
#include "core/wav_conversion.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(WavFileName, ComesFromTheTuneFilesOwnName)
{
    struct Case {
        const char *tune;
        const char *wav;
    };
    const Case cases[] = {
        {"/home/anna/tunes/song.mid", "/home/anna/tunes/song.wav"},
        // A full stop in a folder's name is not the file's extension.
        {"/home/anna/my.tunes/song", "/home/anna/my.tunes/song.wav"},
        {"/home/a.b/c.d/song.mid", "/home/a.b/c.d/song.wav"},
        {"/home/anna/tunes/song.v2.mid", "/home/anna/tunes/song.v2.wav"},
        {"/home/anna/tunes/SONG.MID", "/home/anna/tunes/SONG.wav"},
        // A tune file that is itself called .wav is never recorded over.
        {"/home/anna/tunes/song.wav", "/home/anna/tunes/song.wav.wav"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wavFileNameFor(QString::fromUtf8(c.tune)), QString::fromUtf8(c.wav)) << c.tune;
}

TEST(WavConversion, TheTuneEndsAtItsLastEventInAnyTrack)
{
    TrackLists lists;
    EXPECT_EQ(lastEventTime(lists), 0.0);
    lists[1] = QStringList{"0000.25|1|144,60,99", "0001.50|2|144,60,0"};
    // Lines out of order, and one that cannot be read, in another track.
    lists[4] = QStringList{"0002.75|2|153,36,0", "0000.10|1|153,36,99", "garbage"};
    // The latest time wins, not the last line: 2.75 stands first in track 4 and is later than the
    // 1.50 in track 1.
    EXPECT_FLOAT_EQ(static_cast<float>(lastEventTime(lists)), 2.75f);
}

TEST(WavConversion, PlayingTimeFollowsTheSpeedStep)
{
    // The cases fit a factor of 1 + steps / 4: step 20 gives 6, so 10 seconds become 10 / 6, and
    // step -20 makes them 60.
    struct Case {
        int16_t playRate;
        double seconds;
    };
    // Step 4 is "2 times faster", -4 "2 times slower", 20 six times faster.
    for (const Case &c : {Case{0, 10.0}, Case{4, 5.0}, Case{-4, 20.0}, Case{20, 10.0 / 6}, Case{-20, 60.0}})
        EXPECT_NEAR(playingSeconds(10.0, c.playRate), c.seconds, 1e-9) << c.playRate;
}

TEST(WavConversion, OnlyARecordingOfTheWholePlayingTimeIsWhole)
{
    EXPECT_TRUE(wholeTuneRecorded(5.2, 5.0));
    // A shortfall of exactly the tolerance is still allowed. The tolerance must stay below 0.1
    // second, since 4.9 of 5.0 is not whole.
    EXPECT_TRUE(wholeTuneRecorded(5.0 - wholeTuneTolerance, 5.0));
    EXPECT_FALSE(wholeTuneRecorded(4.9, 5.0));
    EXPECT_FALSE(wholeTuneRecorded(0.0, 5.0));
    // A tune with no playing time has nothing to miss, so an empty recording of it is whole.
    EXPECT_TRUE(wholeTuneRecorded(0.0, 0.0));
}

TEST(WavConversion, TheEndMessageSaysHowItEnded)
{
    const QString wav = QStringLiteral("/t/song.wav");
    EXPECT_EQ(wavConversionEndMessage(WavOutcome::Whole, wav),
              QStringLiteral("The tune has been converted to WAV format, with a file name of\n/t/song.wav"));
    const QString early = wavConversionEndMessage(WavOutcome::StoppedEarly, wav);
    EXPECT_TRUE(early.startsWith(QStringLiteral("The conversion to WAV format was stopped before the end")));
    EXPECT_TRUE(early.endsWith(QStringLiteral("\n/t/song.wav")));
    EXPECT_EQ(wavConversionEndMessage(WavOutcome::Failed, wav, QStringLiteral("No space left on device")),
              QStringLiteral("Error converting tune to WAV format.\nThe WAV file /t/song.wav could not be "
                             "written: No space left on device"));
    EXPECT_EQ(wavConversionErrorMessage(), QStringLiteral("Error converting tune to WAV format."));
}

TEST(ExitSettings, TimesUsedCountsUpToAThousand)
{
    struct Case {
        int16_t before;
        int16_t after;
    };
    // The cap also holds for a count already past it: 32767 gives 1000, where one more would not
    // fit in int16_t. A negative count starts over, so -3 gives 1.
    for (const Case &c :
         {Case{0, 1}, Case{5, 6}, Case{999, 1000}, Case{1000, 1000}, Case{32767, 1000}, Case{-3, 1}})
        EXPECT_EQ(timesUsedAfterExit(c.before), c.after) << c.before;
}

TEST(ExitSettings, ValuesAreWrittenInTheirOrderAndForm)
{
    ExitCounters counters;
    counters.editHintShown = true;
    counters.trackHintShown = false;
    counters.timesUsed = 1000;
    counters.showHints = false;
    counters.nextHintID = 8;
    counters.lastHintAt = 42;
    const std::vector<std::pair<QString, QString>> expected{
        {"EditHintShown", "1"}, {"TrackHintShown", "0"}, {"TimesUsed", "1000"},
        {"ShowHints", "0"},     {"NextHintID", "8"},     {"LastHintAt", "42"},
    };
    // Comparing the vectors checks the order as well as the pairs, and flags must appear as 1 or
    // 0.
    EXPECT_EQ(exitSettingValues(counters), expected);
}
