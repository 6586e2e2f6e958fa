// Recording what is played live into the track lists.
#include "live_midi_fixture.h"

namespace kanolu::test
{
namespace
{

using NoteCaptureTest = LiveMidiTest;

TEST_F(NoteCaptureTest, ArmedRecordingStartsWithTheFirstNoteFromTheKeyboard)
{
    openBoth();
    int started = 0;
    setRecordingStartedHandler([&] { ++started; });
    tuneState = stateArmed;
    curTrack = 2;
    curChannel = 1;

    play({0x94, 64, 0}); // a release first: heard, still armed
    EXPECT_EQ(tuneState, stateArmed);
    clockNow = 1002.5;
    play({0x95, 60, 100});
    EXPECT_EQ(tuneState, stateRecording);
    EXPECT_EQ(recordStart, 1002.5);
    clockNow = 1003.75;
    play({0xB3, 7, 100});
    clockNow = 1004.004;
    play({0x83, 60, 0});
    play({0xF0, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7}); // heard, never recorded

    EXPECT_EQ(started, 1);
    EXPECT_EQ(lstTrackTimes[2],
              (QStringList{"0000.00|1|145,60,100", "0001.25|4|177,7,100", "0001.50|2|129,60,0"}));
    EXPECT_TRUE(lstTrackTimes[1].isEmpty());
    EXPECT_NEAR(tuneLen, 1.504, 1e-9);
    EXPECT_EQ(sent().size(), 5u);
}

TEST_F(NoteCaptureTest, KeysRecordKindsAndAStartWithAnyNonZeroValue)
{
    openOutput();
    tuneState = stateArmed;
    noteOff(12, 0);                // velocity 0: not recorded, still armed
    playAndRecord(0xB0, 64, 0, 1); // sustain off: likewise
    EXPECT_EQ(tuneState, stateArmed);
    clockNow = 1010;
    playAndRecord(0xB0, 64, 127, 1); // sustain on starts the recording
    clockNow = 1010.5;
    noteOn(12, 0, 99);
    clockNow = 1011;
    noteOff(12, 0);
    clockNow = 1011.25;
    playAndRecord(0xC0, 40, 0, 1);
    EXPECT_EQ(lstTrackTimes[1], (QStringList{"0000.00|4|176,64,127", "0000.50|1|144,60,99",
                                             "0001.00|2|144,60,0", "0001.25|3|192,40,0"}));
    EXPECT_EQ(tuneLen, 1.25);
}

TEST_F(NoteCaptureTest, MessagesLaterThanTheLimitAreHeardButNotRecorded)
{
    openOutput();
    tuneState = stateRecording;
    recordStart = 1000;
    clockNow = 1299;
    playAndRecord(0x90, 62, 99, 1);
    clockNow = 1300;
    playAndRecord(0x90, 60, 99, 1);
    clockNow = 1300.01;
    playAndRecord(0x90, 64, 99, 1); // after the limit
    playAndRecord(0xB0, 64, 127, 1);
    playAndRecord(0x90, 64, 0, 1); // its release: nothing sounds to end
    playAndRecord(0x80, 60, 0, 1); // held across the limit: let go at it
    playAndRecord(0x90, 60, 0, 1); // a second release of it: already let go
    clockNow = 1302;
    playAndRecord(0x81, 62, 0, 1); // another channel's note: nothing sounds
    playAndRecord(0x80, 62, 0, 1);
    EXPECT_EQ(lstTrackTimes[1], (QStringList{"0299.00|1|144,62,99", "0300.00|1|144,60,99",
                                             "0300.00|2|128,60,0", "0300.00|2|128,62,0"}));
    EXPECT_EQ(sent().size(), 9u);
    EXPECT_NEAR(tuneLen, 302, 1e-9);
}

TEST_F(NoteCaptureTest, NothingHappensWhileTheOutputIsClosed)
{
    tuneState = stateArmed;
    noteOn(12, 0, 99);
    playAndRecord(0xB0, 7, 100, 1);
    EXPECT_EQ(tuneState, stateArmed);
    EXPECT_EQ(recordStart, -1);
    EXPECT_TRUE(lstTrackTimes[1].isEmpty());
    EXPECT_TRUE(sent().empty());
}

TEST_F(NoteCaptureTest, CountInIsHeardAddedTrackIsRecordedWithoutChangingTheLength)
{
    openOutput();
    tuneLen = 42;
    tuneState = stateCountIn;
    curTrack = 3;
    playAndRecord(0x92, 40, 99, 3);
    EXPECT_TRUE(lstTrackTimes[3].isEmpty());
    EXPECT_EQ(sent().size(), 1u);

    tuneState = stateRecordingTrack;
    recordStart = clockNow;
    clockNow += 2;
    playAndRecord(0x92, 40, 0, 3);
    EXPECT_EQ(lstTrackTimes[3], QStringList{"0002.00|2|146,40,0"});
    EXPECT_EQ(tuneLen, 42);
    EXPECT_EQ(tuneState, stateRecordingTrack);
}

TEST_F(NoteCaptureTest, TimesFollowTheMonotonicClockWhateverTheTimeOfDay)
{
    openOutput();
    // Midnight passes and then the system time is set back an hour while
    // the recording runs.
    double timeOfDay = 86399.5;
    setTimeOfDaySource([&] { return timeOfDay; });
    tuneState = stateArmed;
    noteOn(0, 0, 99);
    clockNow += 1;
    timeOfDay = 0.5;
    noteOff(0, 0);
    clockNow += 1;
    timeOfDay = 0.5 + 1 - 3600 + 86400;
    noteOn(2, 0, 99);
    EXPECT_EQ(lstTrackTimes[1],
              (QStringList{"0000.00|1|144,48,99", "0001.00|2|144,48,0", "0002.00|1|144,50,99"}));
    EXPECT_EQ(tuneLen, 2);
}

TEST_F(NoteCaptureTest, AHandlerThatStopsTheRecordingMeanwhileKeepsTheLineOut)
{
    openOutput();
    tuneState = stateRecording;
    recordStart = clockNow;
    // The recording-limit timer fires while the note is being sent.
    betweenSends = [] {
        if (tuneState == stateRecording)
            tuneState = stateStopped;
    };
    noteOn(12, 0, 99);
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_TRUE(lstTrackTimes[1].isEmpty());
}

// A release belongs to the recording running as it is sent: a stop handled
// while it goes out (Esc as the key is let go) no longer finds the note
// held, so the release would be lost otherwise.
TEST_F(NoteCaptureTest, AReleaseIsRecordedAsItIsSentThoughTheRecordingStopsMeanwhile)
{
    openBoth();
    tuneState = stateRecording;
    recordStart = clockNow;
    noteOn(2, 0, 99);
    play({0x90, 60, 80});
    clockNow = 1001;
    // The stop is handled as soon as the release has gone out.
    int letGo = 50;
    betweenSends = [&] {
        if (heldNotes[size_t(letGo)][0] == 0)
            tuneState = stateStopped;
    };
    noteOff(2, 0);
    EXPECT_EQ(tuneState, stateStopped);
    tuneState = stateRecording;
    letGo = 60;
    play({0x80, 60, 0});
    EXPECT_EQ(tuneState, stateStopped);
    EXPECT_EQ(lstTrackTimes[1], (QStringList{"0000.00|1|144,50,99", "0000.00|1|144,60,80",
                                             "0001.00|2|144,50,0", "0001.00|2|128,60,0"}));
}

// While a recording stops, the notes it holds are let go and recorded so;
// a note begun meanwhile (a key, the MIDI keyboard) is heard but the tune
// does not take it. Releases, pedal and controllers are recorded as ever.
TEST_F(NoteCaptureTest, ARecordingThatStopsTakesNoNewNoteButEndsItsOwn)
{
    openBoth();
    tuneState = stateRecording;
    recordStart = clockNow;
    noteOn(2, 0, 99); // note 50, held as the stop begins
    clockNow = 1001;
    {
        const RecordingStop stopping(true);
        play({0x90, 40, 90}); // begun on the MIDI keyboard during the stop
        noteOn(5, 0, 99);     // and on a key
        play({0xB0, 64, 127});
        noteOff(2, 0);
        noteOff(5, 0);
        play({0x80, 40, 0});
    }
    EXPECT_EQ(lstTrackTimes[1],
              (QStringList{"0000.00|1|144,50,99", "0001.00|4|176,64,127", "0001.00|2|144,50,0",
                           "0001.00|2|144,53,0", "0001.00|2|128,40,0"}));
    EXPECT_EQ(sent().size(), 7u);

    // Recorded as before once the stop is over.
    noteOn(7, 0, 99);
    EXPECT_EQ(lstTrackTimes[1].size(), 6);
}

TEST_F(NoteCaptureTest, ARecordingStoppedWhileArmedNeverStarts)
{
    openOutput();
    tuneState = stateArmed;
    {
        const RecordingStop stopping(true);
        noteOn(2, 0, 99);
    }
    EXPECT_EQ(tuneState, stateArmed);
    EXPECT_TRUE(lstTrackTimes[1].isEmpty());
    const RecordingStop notStopping(false);
    noteOn(4, 0, 99);
    EXPECT_EQ(tuneState, stateRecording);
}

TEST_F(NoteCaptureTest, StartRecordingClockSetsTheStateAndTellsTheWindow)
{
    bool shown = false;
    setRecordingStartedHandler([&] {
        shown = true;
        EXPECT_EQ(tuneState, stateRecording);
    });
    tuneState = stateArmed;
    startRecordingClock(123.5);
    EXPECT_TRUE(shown);
    EXPECT_EQ(recordStart, 123.5);
    EXPECT_EQ(tuneState, stateRecording);
}

} // namespace
} // namespace kanolu::test
