// The metronome and the backing against the capture backend: the tests
// step its clock and the monotonic clock together by hand and read back
// what reached the "device", with its time.
#include "core/backing_files.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_log.h"
#include "core/midi_output.h"
#include "core/note_capture.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "support/captured_output.h"
#include "support/midi_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace kanolu;
using kanolu::testing::bytes;
using kanolu::testing::openCapturedOutput;
using kanolu::testing::releaseOutput;

namespace
{

struct Note {
    int ms;
    int velocity;
    bool operator==(const Note &) const = default;
};

void PrintTo(const Note &n, std::ostream *os)
{
    *os << n.velocity << " at " << n.ms << " ms";
}

// A pattern of `subBeats` sub-beats, `perBeat` to a beat, with one note
// (velocity 100) or none at each listed sub-beat.
BackingPattern makePattern(int16_t subBeats, int16_t perBeat,
                           std::vector<std::pair<int16_t, int16_t>> positions)
{
    BackingPattern pattern;
    pattern.patternPositions = static_cast<int16_t>(positions.size());
    pattern.patternSubBeats = subBeats;
    pattern.subBeatsPerBeat = perBeat;
    initialiseRhythmArrays(pattern);
    for (size_t p = 1; p <= positions.size(); ++p) {
        pattern.positionSubBeat[p] = positions[p - 1].first;
        if (positions[p - 1].second >= 0) {
            pattern.positionNotes[p][1] = positions[p - 1].second;
            pattern.positionVelocities[p][1] = 100;
        }
    }
    return pattern;
}

class TimekeepingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openCapturedOutput(capture));
        setMonotonicSource([this] { return clockNow; });
        savedPattern = backingPattern;
        metroOn = backingOn = false;
        recordBacking = 0;
        backingRecordStarted = false;
        backingStartPos = 0;
        tuneState = stateEmpty;
        recordStart = -1;
        beatsPerBar = 4;
        patternPos = 1;
        nextEventMs = 0;
        connectTagSentDispatch();
        setBeatLightsHandler([this](int16_t light) {
            if (light > 0)
                lights.push_back(light);
        });
    }

    void TearDown() override
    {
        metroOn = backingOn = false;
        recordBacking = 0;
        tuneState = stateEmpty;
        recordStart = -1;
        releaseOutput();
        QCoreApplication::processEvents();
        setMonotonicSource({});
        setPendingEventsProcessor({});
        setRecordingStartedHandler({});
        setBeatLightsHandler({});
        backingPattern = savedPattern;
    }

    // Runs both clocks on to ms after the start, a second at a time as the
    // main window's timer would, topping the queue up after each second.
    void runWithTopUps(int ms)
    {
        for (int t = 1000; t <= ms; t += 1000) {
            playUntil(t);
            topUpTimeKeeping();
        }
    }

    // Sends what is due by ms after the start; the reports reach their
    // handler `lateMs` later on our clock.
    void playUntil(double ms, double lateMs = 0)
    {
        capture->advanceTo(ms);
        clockNow = startClock + (ms + lateMs) / 1000.0;
        QCoreApplication::processEvents();
    }

    // The note-ons that went out on a channel, with their times.
    std::vector<Note> notesOn(int status) const
    {
        std::vector<Note> result;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && static_cast<uint8_t>(m.bytes[0]) == status)
                result.push_back({static_cast<int>(std::lround(m.timeMs)), static_cast<uint8_t>(m.bytes[2])});
        return result;
    }

    std::shared_ptr<CaptureBackend> capture;
    const double startClock = 100.0;
    double clockNow = startClock;
    BackingPattern savedPattern;
    std::vector<int16_t> lights;
};

} // namespace

TEST_F(TimekeepingTest, MetronomeAtNinetyInFourTicksForAMinute)
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("midi.log"));
    setMidiLogFile(logPath);
    ASSERT_TRUE(startMetronomeQueue(90, 4));
    runWithTopUps(60000);
    setMidiLogFile(QString());

    const std::vector<CapturedMessage> sent = capture->messages();
    ASSERT_GE(sent.size(), 3u);
    EXPECT_EQ(sent[0].bytes, bytes({0xBF, 0x00, 0x00}));
    EXPECT_EQ(sent[1].bytes, bytes({0xBF, 0x20, 0x00}));
    EXPECT_EQ(sent[2].bytes, bytes({0xCF, 0x73}));

    const std::vector<Note> ticks = notesOn(0x9F);
    ASSERT_GE(ticks.size(), 90u);
    const std::vector<Note> first = {{0, 100}, {667, 50}, {1334, 50}, {2001, 50}, {2668, 100}};
    EXPECT_EQ(std::vector<Note>(ticks.begin(), ticks.begin() + 5), first);
    for (size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].ms - ticks[i - 1].ms, 666) << "tick " << i;
        EXPECT_LE(ticks[i].ms - ticks[i - 1].ms, 700) << "tick " << i;
        EXPECT_EQ(ticks[i].velocity, i % 4 == 0 ? 100 : 50) << "tick " << i;
    }
    for (const CapturedMessage &m : sent) {
        if (static_cast<uint8_t>(m.bytes[0]) == 0x9F) {
            EXPECT_EQ(static_cast<uint8_t>(m.bytes[1]), 60);
        }
    }

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    ASSERT_GE(lines.size(), 5);
    EXPECT_TRUE(lines[0].endsWith(" BF 00 00")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(" BF 20 00")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(" CF 73")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(" 9F 3C 64")) << lines[3].toStdString();
    EXPECT_TRUE(lines[4].endsWith(" 9F 3C 32")) << lines[4].toStdString();
}

TEST_F(TimekeepingTest, ThreeBeatsToTheBarAccentEveryThirdTick)
{
    ASSERT_TRUE(startMetronomeQueue(120, 3));
    playUntil(3000);
    const std::vector<Note> expected = {{0, 100},   {500, 50},  {1000, 50}, {1500, 100},
                                        {2000, 50}, {2500, 50}, {3000, 100}};
    EXPECT_EQ(notesOn(0x9F), expected);
    EXPECT_EQ(lights, (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
}

TEST_F(TimekeepingTest, SixSecondsOfTicksAndOneMoreWhenContinuing)
{
    metroRate = 90;
    patternPos = 1;
    nextEventMs = 0;
    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    queueMetronomeTicks(6, true);
    EXPECT_EQ(out.queuedMessageCount(), 10);
    EXPECT_EQ(nextEventMs, 6670) << "each step of 666.67 ms added and rounded";
    queueMetronomeTicks(6, false);
    EXPECT_EQ(out.queuedMessageCount(), 19);
    EXPECT_EQ(patternPos, 20);
}

TEST_F(TimekeepingTest, WhatCannotBePlayedIsNeverQueued)
{
    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    metroRate = 0;
    queueMetronomeTicks(6, true);
    EXPECT_FALSE(startMetronomeQueue(19, 4));
    EXPECT_FALSE(startMetronomeQueue(241, 4));
    EXPECT_FALSE(metroOn);

    // A pattern that never moves forward, and a rate of nothing.
    backingPattern = makePattern(0, 1, {{1, 36}});
    backingRate = 120;
    backingOn = true;
    queueBackingBars(6, true);
    EXPECT_FALSE(startBackingQueue(120));
    backingPattern = defaultBackingPattern();
    backingRate = 0;
    queueBackingBars(6, true);
    EXPECT_EQ(out.queuedMessageCount(), 0);
    EXPECT_EQ(nextEventMs, 0);
}

TEST_F(TimekeepingTest, BackingBarsFillTheSecondsAsked)
{
    // Four sub-beats to a beat, sixteen to the bar, at 120: a 2 s bar.
    backingPattern = makePattern(16, 4, {{1, 36}, {5, 38}, {9, 36}, {11, -1}, {13, 38}});
    backingRate = 120;
    backingOn = true;
    MidiOutput &out = MIDIOutput1();

    struct Case {
        float seconds;
        bool continuing;
        int bars;
    };
    for (const Case c : {Case{6, true, 3}, Case{6, false, 3}, Case{1, false, 1}, Case{0.1f, false, 1},
                         Case{0.1f, true, 3}, Case{9, false, 5}}) {
        out.prepareQueue();
        patternPos = 1;
        nextEventMs = 0;
        queueBackingBars(c.seconds, c.continuing);
        EXPECT_EQ(out.queuedMessageCount(), 4 * c.bars) << c.seconds << (c.continuing ? " continuing" : "");
        EXPECT_EQ(nextEventMs, 2000 * c.bars);
        EXPECT_EQ(patternPos, 1);
    }
}

TEST_F(TimekeepingTest, BackingPositionsFallOnTheirSubBeats)
{
    // Three sub-beats to a beat at 90: a sub-beat of 222.2 ms, a bar of
    // 2666.7 ms; positions are offset by whole milliseconds from the bar's
    // start, and bars follow each other rounded to the millisecond.
    backingPattern = makePattern(12, 3, {{1, 36}, {2, 42}, {7, 38}});
    backingPattern.positionNotes[1][2] = 42;
    backingPattern.positionVelocities[1][2] = 70;
    ASSERT_TRUE(startBackingQueue(90));
    EXPECT_EQ(beatsPerBar, 4);
    playUntil(5400);
    const std::vector<Note> expected = {{0, 100},   {0, 70},     {222, 100},  {1333, 100}, {2667, 100},
                                        {2667, 70}, {2889, 100}, {4000, 100}, {5334, 100}, {5334, 70}};
    EXPECT_EQ(notesOn(0x99), expected);
}

TEST_F(TimekeepingTest, BeatLightsKeepTimeWithThePattern)
{
    struct Case {
        const char *what;
        BackingPattern pattern;
        int bars;
        std::vector<int16_t> lit;
    };
    const std::vector<Case> cases = {
        {"a position on every beat, one between",
         makePattern(16, 4, {{1, 36}, {3, 42}, {5, 38}, {9, 36}, {13, 38}}),
         2,
         {1, 2, 3, 4, 1, 2, 3, 4}},
        {"a silent second beat leaves its light out",
         makePattern(8, 2, {{1, 36}, {5, 38}, {7, 42}}),
         2,
         {1, 3, 4, 1, 3, 4}},
        {"one position lights every bar", makePattern(4, 1, {{1, 36}}), 3, {1, 1, 1}},
        {"a waltz", makePattern(6, 2, {{1, 36}, {3, 38}, {5, 38}}), 2, {1, 2, 3, 1, 2, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        lights.clear();
        backingPattern = c.pattern;
        // Every position sounds three notes: the position still lights once.
        for (int16_t p = 1; p <= backingPattern.patternPositions; ++p) {
            if (backingPattern.positionNotes[p][1] < 0)
                continue;
            for (size_t k : {2, 3}) {
                backingPattern.positionNotes[p][k] = static_cast<int16_t>(70 + k);
                backingPattern.positionVelocities[p][k] = 50;
            }
        }
        capture->clearMessages();
        ASSERT_TRUE(startBackingQueue(60));
        const double bar = 1000.0 * backingPattern.patternSubBeats / backingPattern.subBeatsPerBeat;
        capture->advanceBy(bar * c.bars - 1);
        QCoreApplication::processEvents();
        EXPECT_EQ(lights, c.lit);
        backingOn = false;
        clearBeatLights();
        EXPECT_EQ(litBeatLight, 0);
    }
}

TEST_F(TimekeepingTest, RecordingWaitsForTheFirstPositionAndStartsWhenItWasSent)
{
    backingPattern = defaultBackingPattern(); // positions at 0 and 500 ms of a 1 s bar at 120
    ASSERT_TRUE(startBackingQueue(120));
    playUntil(1200);
    EXPECT_EQ(tuneState, stateEmpty);

    // Armed between two bars; the report of the next first position comes
    // in 40 ms late.
    tuneState = stateArmed;
    recordBacking = 1;
    backingRecordStarted = false;
    int started = 0;
    setRecordingStartedHandler([&started] { ++started; });
    playUntil(1700, 40);
    EXPECT_EQ(tuneState, stateArmed) << "position 2 does not start it";
    playUntil(2000, 40);
    EXPECT_EQ(tuneState, stateRecording);
    EXPECT_EQ(started, 1);
    EXPECT_DOUBLE_EQ(recordStart, startClock + 2.0);
    EXPECT_EQ(backingStartPos, 1);
    EXPECT_DOUBLE_EQ(backingStartTimer, startClock + 2.0);

    playUntil(3000);
    EXPECT_EQ(started, 1) << "once only";
}

// Waiting for the rhythm's first position, a note played first starts the
// recording; the first position coming round later must not start its
// clock again, or every note after it is stored early.
TEST_F(TimekeepingTest, ANotePlayedBeforeTheFirstPositionKeepsTheRecordingClock)
{
    backingPattern = defaultBackingPattern(); // a 1 s bar at 120
    ASSERT_TRUE(startBackingQueue(120));
    playUntil(1200);
    tuneState = stateArmed;
    recordBacking = 1;
    backingRecordStarted = false;
    lstTrackTimes.clear();

    struct Played {
        int ms;
        int16_t velocity;
    };
    // q at once, the rhythm's start at 2 s, then w 3.34 s after q.
    const std::vector<Played> played = {{1300, 90}, {1450, 0}, {4640, 80}, {4790, 0}};
    for (const Played &n : played) {
        playUntil(n.ms);
        playAndRecord(0x90, 60, n.velocity, 1);
    }
    EXPECT_EQ(tuneState, stateRecording);
    EXPECT_DOUBLE_EQ(recordStart, startClock + 1.3);
    std::vector<double> times;
    for (const QString &line : lstTrackTimes[1])
        times.push_back(parseTrackEvent(line)->time);
    const std::vector<double> expected = {0.0, 0.15, 3.34, 3.49};
    ASSERT_EQ(times.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(times[i], expected[i], 0.006) << "event " << i;
    // The rhythm track still starts with the first position, where it sounded.
    EXPECT_EQ(backingStartPos, 1);
    EXPECT_DOUBLE_EQ(backingStartTimer, startClock + 2.0);
    lstTrackTimes.clear();
}

TEST_F(TimekeepingTest, ARecordingStoppedBeforeTheFirstPositionStaysStopped)
{
    backingPattern = defaultBackingPattern();
    ASSERT_TRUE(startBackingQueue(120));
    playUntil(1200);
    recordBacking = 1;
    backingRecordStarted = false;
    int started = 0;
    setRecordingStartedHandler([&started] { ++started; });
    tuneState = stateStopped; // armed, then stopped before the rhythm came round
    playUntil(3000);
    EXPECT_EQ(tuneState, stateStopped);
    EXPECT_EQ(started, 0);
}

TEST_F(TimekeepingTest, RecordingFromTheFirstNoteNotesThePositionSoundingThen)
{
    backingPattern = defaultBackingPattern();
    ASSERT_TRUE(startBackingQueue(120));
    playUntil(2100);
    recordBacking = 2;
    backingRecordStarted = false;
    tuneState = stateRecording; // the first note came at 2.2 s
    recordStart = startClock + 2.2;
    playUntil(2600, 30);
    EXPECT_TRUE(backingRecordStarted);
    EXPECT_EQ(backingStartPos, 2);
    EXPECT_DOUBLE_EQ(backingStartTimer, startClock + 2.5);
}

TEST_F(TimekeepingTest, APositionSentBeforeTheFirstNoteIsNotTheStart)
{
    backingPattern = defaultBackingPattern();
    ASSERT_TRUE(startBackingQueue(120));
    playUntil(2100);
    recordBacking = 2;
    backingRecordStarted = false;
    // Position 2 goes out at 2.5 s; the first note is played at 2.51 s,
    // before the report of position 2 has come in.
    capture->advanceTo(2500);
    tuneState = stateRecording;
    recordStart = startClock + 2.51;
    clockNow = startClock + 2.52;
    QCoreApplication::processEvents();
    EXPECT_EQ(backingStartPos, 1) << "the rhythm track starts with the next position";
    EXPECT_DOUBLE_EQ(backingStartTimer, startClock + 3.0);
}

TEST_F(TimekeepingTest, AStopOrANewStartWhileBarsAreQueuedEndsTheOldQueueing)
{
    backingPattern = makePattern(4, 1, {{1, 36}, {3, 38}}); // 4 s bars at 60
    backingRate = 60;
    MidiOutput &out = MIDIOutput1();

    int calls = 0;
    setPendingEventsProcessor([&calls] {
        if (++calls == 1)
            backingOn = false; // the Stop button
    });
    backingOn = true;
    out.prepareQueue();
    nextEventMs = 0;
    queueBackingBars(6, true);
    EXPECT_EQ(out.queuedMessageCount(), 2) << "the bar queued before the Stop";

    calls = 0;
    setPendingEventsProcessor([&calls] {
        if (++calls == 1)
            startBackingQueue(60); // Start pressed again meanwhile
    });
    EXPECT_FALSE(startBackingQueue(60));
    EXPECT_EQ(out.queuedMessageCount(), 2 * 3) << "only the new start's bars, none twice";
    EXPECT_EQ(nextEventMs, 12000);
    EXPECT_TRUE(backingOn);
}

TEST_F(TimekeepingTest, TheTimerKeepsAboutSixSecondsQueued)
{
    ASSERT_TRUE(startMetronomeQueue(60, 4)); // ticks 0..6 s
    MidiOutput &out = MIDIOutput1();
    EXPECT_EQ(out.queuedMessageCount(), 7);
    EXPECT_DOUBLE_EQ(lastTuneEventTime, startClock + 6.0);

    clockNow = startClock + 0.5;
    topUpTimeKeeping(); // 5.5 s left: half a second more, one tick
    EXPECT_EQ(out.queuedMessageCount(), 8);
    EXPECT_EQ(nextEventMs, 8000);
    topUpTimeKeeping(); // 6.5 s left: nothing
    EXPECT_EQ(out.queuedMessageCount(), 8);

    clockNow = startClock + 30; // fallen behind: five seconds more
    topUpTimeKeeping();
    EXPECT_EQ(out.queuedMessageCount(), 13);

    EXPECT_TRUE(continueTimeKeeping());
    EXPECT_EQ(out.queuedMessageCount(), 20);
    metroOn = false;
    EXPECT_FALSE(continueTimeKeeping());
}

TEST(TimekeepingRates, TheRateBoxAndItsSteps)
{
    struct Case {
        const char *text;
        std::optional<int16_t> rate;
        int16_t up, down;
    };
    const std::vector<Case> cases = {
        {"", 90, 90, 90},        {"  ", 90, 90, 90},    {"90", 90, 100, 80},     {"20", 20, 30, 20},
        {"240", 240, 240, 230},  {"19", {}, 29, 20},    {"241", {}, 240, 231},   {"abc", {}, 10, 20},
        {"120x", 120, 130, 110}, {"20.5", 20, 30, 20},  {"235", 235, 240, 225},  {"25", 25, 35, 20},
        {"5", {}, 15, 20},       {"300", {}, 240, 290}, {"1e9", {}, 240, 29990},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(timeKeepRateOf(text), c.rate) << c.text;
        EXPECT_EQ(steppedTimeKeepRate(text, true), c.up) << c.text;
        EXPECT_EQ(steppedTimeKeepRate(text, false), c.down) << c.text;
    }
}
