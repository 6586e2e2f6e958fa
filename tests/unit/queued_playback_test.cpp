// Queued playback against the capture backend: the tests step its clock by
// hand and read back what reached the "device", with its time.
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/queued_playback.h"
#include "core/smf.h"
#include "support/captured_output.h"
#include "support/midi_bytes.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

using namespace kanolu;
using kanolu::testing::bytes;
using kanolu::testing::openCapturedOutput;
using kanolu::testing::releaseOutput;

namespace
{

// Holds a message with its time rounded to whole milliseconds, so that lists of them can be
// written out and compared exactly; the defaulted comparison takes both time and bytes.
struct Sent {
    int ms;
    QByteArray bytes;
    bool operator==(const Sent &) const = default;
};

// GoogleTest finds this by its name and argument type and uses it when a comparison fails, giving
// for example 500 ms: 90 3C 00.
void PrintTo(const Sent &s, std::ostream *os)
{
    *os << s.ms << " ms: " << s.bytes.toHex(' ').toUpper().toStdString();
}

// Builds a track line in the program's own form, with the kind of event worked out from the
// message: line(2.0, 0x90, 60, 99) gives 0002.00|1|144,60,99.
QString line(double seconds, int status, int data1, int data2)
{
    return formatTrackEvent(seconds, classifyMessage(status, data1, data2), status, data1, data2);
}

// Slots hold numbers one above the MIDI program, so 1 sends program 0. A slot left at -1 sends no
// bank or program messages, which keeps them out of the tests that do not look at them. Slot 0
// stays -1, as tracks count from 1.
InstrumentSlots instruments(int16_t track1, int16_t track2 = -1, int16_t track3 = -1)
{
    InstrumentSlots result;
    result.fill(-1);
    result[1] = track1;
    result[2] = track2;
    result[3] = track3;
    return result;
}

// Sets up the program's shared output, screen and handlers for each test and puts them back
// afterwards. A test builds track lines or a MIDI file, queues it, starts the queue and steps the
// clock, then compares what the backend captured.
class QueuedPlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(openCapturedOutput(capture));
        savedScreen = currentScreen;
        // The current screen decides which handler a run-out goes to; the main one is set so that
        // a test's handler for it is called.
        currentScreen = screenMain;
        connectQueueEmptyDispatch();
    }

    void TearDown() override
    {
        // The handlers go first: they refer to local variables of the test that has just ended,
        // and the events processed below could still call them.
        setPendingEventsProcessor({});
        for (int16_t screen = -1; screen <= 4; ++screen)
            setQueueEmptyHandler(screen, {});
        setEditorStopPlaybackHandler({});
        setQueueingPointerHandler({});
        releaseOutput();
        QCoreApplication::processEvents();
        Midifile1().closeFile();
        currentScreen = savedScreen;
    }

    // Starts the queue and lets its clock run to ms; the queue's events
    // reach their handlers.
    void playUntil(double ms)
    {
        // The time is absolute on the capture clock, and a message due exactly then is sent. A
        // test that queues more than once has to allow for the time at which it started the queue.
        capture->advanceTo(ms);
        QCoreApplication::processEvents();
    }

    std::vector<Sent> sent() const
    {
        std::vector<Sent> result;
        for (const CapturedMessage &m : capture->messages())
            result.push_back({static_cast<int>(std::lround(m.timeMs)), m.bytes});
        return result;
    }

    // Loads a file built in memory into the MIDI file component.
    static void loadFile(const SmfFile &file)
    {
        // The file goes through its byte form, so the component has to parse it; nothing is read
        // from disk.
        std::vector<uint8_t> data;
        std::string error;
        ASSERT_TRUE(writeSmf(file, data, error)) << error;
        MidiFile &mf = Midifile1();
        mf.closeFile();
        mf.clearFile();
        mf.setFileName(QStringLiteral("memory.mid"));
        ASSERT_TRUE(mf.readBytes(data)) << mf.errorText().toStdString();
    }

    std::shared_ptr<CaptureBackend> capture;
    int16_t savedScreen = 0;
};

TEST_F(QueuedPlaybackTest, NoteSoundingAtTheStartPointIsStruckAgain)
{
    TrackLists tune;
    tune[1] = {line(2.0, 0x90, 60, 99), line(3.0, 0x90, 60, 0)};

    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 2500));
    MIDIOutput1().startQueue();
    playUntil(10000);

    // Instrument 1 sends bank 0 (controllers 0 and 32) and program 0. The note is then struck with
    // velocity 80, not its own 99, and its release at 3000 falls 500 after the start point.
    const std::vector<Sent> expected = {
        {0, bytes({0xB0, 0x00, 0x00})}, {0, bytes({0xB0, 0x20, 0x00})},   {0, bytes({0xC0, 0x00})},
        {0, bytes({0x90, 0x3C, 0x50})}, {500, bytes({0x90, 0x3C, 0x00})},
    };
    EXPECT_EQ(sent(), expected);
}

// Playing from a point strikes again exactly the notes that sound there.
TEST_F(QueuedPlaybackTest, OnlyNotesSoundingAtTheStartPointAreStruckAgain)
{
    struct Case {
        const char *name;
        QStringList lines;
        int startMs;
        std::vector<Sent> expected;
    };
    // A note is struck again if it began before the start point, still sounds there and has its
    // release after it. A release at 2500 with the start at 2500 is merely sent at 0; a note
    // without a release is left out, and so is one that its own line strikes at that point. In the
    // last case notes 64 and 60 come back in the order they were struck, after the pedal and
    // before the line at 2500.
    const Case cases[] = {
        {"held across the start point",
         {line(2.0, 0x90, 60, 99), line(3.0, 0x90, 60, 0)},
         2500,
         {{0, bytes({0x90, 60, 80})}, {500, bytes({0x90, 60, 0})}}},
        {"a release with no note before it", {line(3.0, 0x90, 60, 0)}, 2500, {{500, bytes({0x90, 60, 0})}}},
        {"the writer's extra release after a short drum hit",
         {line(0.1, 0x99, 36, 99), line(0.2, 0x99, 36, 0), line(0.5, 0x99, 36, 0)},
         300,
         {{200, bytes({0x99, 36, 0})}}},
        {"ended by a note-off before the start point",
         {line(1.0, 0x90, 60, 99), line(2.0, 0x80, 60, 64), line(3.0, 0x90, 60, 0)},
         2500,
         {{500, bytes({0x90, 60, 0})}}},
        {"released by a note-off after it",
         {line(2.0, 0x90, 60, 99), line(3.0, 0x80, 60, 64)},
         2500,
         {{0, bytes({0x90, 60, 80})}, {500, bytes({0x80, 60, 64})}}},
        {"released exactly at the start point",
         {line(2.0, 0x90, 60, 99), line(2.5, 0x90, 60, 0)},
         2500,
         {{0, bytes({0x90, 60, 0})}}},
        {"struck again by its own line at the start point",
         {line(2.0, 0x90, 60, 99), line(2.5, 0x90, 60, 99), line(3.0, 0x90, 60, 0)},
         2500,
         {{0, bytes({0x90, 60, 99})}, {500, bytes({0x90, 60, 0})}}},
        {"never released", {line(2.0, 0x90, 60, 99)}, 2500, {}},
        {"a release on another channel ends nothing",
         {line(1.0, 0x90, 60, 99), line(2.0, 0x91, 60, 0), line(3.0, 0x91, 60, 0), line(4.0, 0x90, 60, 0)},
         2500,
         {{0, bytes({0x90, 60, 80})}, {500, bytes({0x91, 60, 0})}, {1500, bytes({0x90, 60, 0})}}},
        {"after the settings in force, before the lines of the start point",
         {line(1.0, 0xB0, 64, 127), line(1.5, 0x90, 64, 99), line(2.0, 0x90, 60, 99), line(2.5, 0x90, 62, 99),
          line(3.0, 0x90, 60, 0), line(3.5, 0x90, 62, 0), line(4.0, 0x90, 64, 0)},
         2500,
         {{0, bytes({0xB0, 64, 127})},
          {0, bytes({0x90, 64, 80})},
          {0, bytes({0x90, 60, 80})},
          {0, bytes({0x90, 62, 99})},
          {500, bytes({0x90, 60, 0})},
          {1000, bytes({0x90, 62, 0})},
          {1500, bytes({0x90, 64, 0})}}},
    };
    for (const Case &c : cases) {
        capture->clearMessages();
        TrackLists tune;
        tune[1] = c.lines;
        ASSERT_TRUE(queueTune(tune, 0, instruments(-1), c.startMs)) << c.name;
        // The clock runs on from case to case, so times are turned into distances from this start
        // before they are compared.
        const int origin = static_cast<int>(std::lround(capture->now()));
        MIDIOutput1().startQueue();
        playUntil(origin + 10000);
        std::vector<Sent> got = sent();
        for (Sent &s : got)
            s.ms -= origin;
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST_F(QueuedPlaybackTest, LinesFromTheStartPointOn)
{
    TrackLists tune;
    tune[2] = {
        // Over before the start point: left out.
        line(1.0, 0x91, 64, 90),
        line(2.0, 0x91, 64, 0),
        // Sounding across the start point, released by a note-off: struck again.
        line(2.4, 0x91, 65, 90),
        // Beginning after the start point.
        line(2.6, 0x91, 62, 70),
        line(2.8, 0x91, 62, 0),
        line(2.9, 0x81, 65, 0),
        // Values of 0 are queued once, at their own time.
        line(3.0, 0xB1, 7, 0),
        line(3.5, 0xC1, 0, 0),
        // Lines that are not whole event lines are not queued.
        QStringLiteral("0003.75|4|177,10"),
        QStringLiteral("garbage"),
    };

    // Instrument 41 of track 2 goes out as program 40 (0x28) on channel 1, the channel its lines
    // use. Times count from the start point: the line at 2.6 s is sent at 100, that at 3.5 s at
    // 1000.
    ASSERT_TRUE(queueTune(tune, 0, instruments(-1, 41), 2500));
    MIDIOutput1().startQueue();
    playUntil(10000);

    const std::vector<Sent> expected = {
        {0, bytes({0xB1, 0x00, 0x00})},    {0, bytes({0xB1, 0x20, 0x00})},   {0, bytes({0xC1, 0x28})},
        {0, bytes({0x91, 0x41, 0x50})},    {100, bytes({0x91, 0x3E, 0x46})}, {300, bytes({0x91, 0x3E, 0x00})},
        {400, bytes({0x81, 0x41, 0x00})},  {500, bytes({0xB1, 0x07, 0x00})}, {1000, bytes({0xC1, 0x00})},
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(QueuedPlaybackTest, WhatTheLinesBeforeTheStartPointLeaveInForceIsSentThere)
{
    TrackLists tune;
    // Just the last value of a setting counts: the pedal is sent once as 127 and the bend once as
    // 72 (0x48). They follow the order of those last changes, pedal at 1.0, program at 1.2, bend
    // at 1.8. Controller 123 and the key pressure are not carried over.
    tune[1] = {
        line(0.5, 0xB0, 64, 127), line(0.8, 0xB0, 64, 0), line(1.0, 0xB0, 64, 127), // pedal held
        line(1.1, 0xB0, 123, 0),                                                    // sets nothing
        line(1.2, 0xC0, 5, 0),                                                      // program played
        line(1.5, 0xE0, 0, 80),   line(1.8, 0xE0, 0, 72),                           // bend
        line(1.9, 0xA0, 60, 50),                                                    // key pressure
        line(2.0, 0x90, 60, 99),  line(3.0, 0x90, 60, 0), line(3.2, 0xB0, 64, 0),
    };

    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 2500));
    MIDIOutput1().startQueue();
    playUntil(10000);

    // After the instrument, the settings in the order they were last set;
    // then the note struck again.
    const std::vector<Sent> expected = {
        {0, bytes({0xB0, 0x00, 0x00})}, {0, bytes({0xB0, 0x20, 0x00})},   {0, bytes({0xC0, 0x00})},
        {0, bytes({0xB0, 0x40, 0x7F})}, {0, bytes({0xC0, 0x05})},         {0, bytes({0xE0, 0x00, 0x48})},
        {0, bytes({0x90, 0x3C, 0x50})}, {500, bytes({0x90, 0x3C, 0x00})}, {700, bytes({0xB0, 0x40, 0x00})},
    };
    EXPECT_EQ(sent(), expected);

    // From the start, every line in its own place and nothing more.
    capture->clearMessages();
    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 0));
    MIDIOutput1().startQueue();
    playUntil(20000);
    // Three messages for the instrument, two for the bank and one for the program, and one for
    // each line; starting at 0 adds no settings and strikes no note again.
    EXPECT_EQ(sent().size(), size_t(3 + tune[1].size()));
}

TEST_F(QueuedPlaybackTest, LinesInOtherFormsPlayAsTheirNumbersSay)
{
    // Lines as the program writes them are read by a quicker path; every
    // other form still means what its numbers say.
    const QString forms[] = {
        QStringLiteral("0001.50|1|144,60,99"),   QStringLiteral("1.5|1|144,60,99"),
        QStringLiteral(" 0001.50|1|144,60,99"),  QStringLiteral("1.5e0|1|144,60,99"),
        QStringLiteral("0001.50|1|144.4,60,99"), QStringLiteral("0001.50|1|144,60,99,7"),
        QStringLiteral("0001.50|1|144,60,99|x"), QStringLiteral("0001.50|1|+144,60,99"),
    };
    // The eight forms mean the same message at 1.5 s: a fraction in the status is dropped, and a
    // fourth number or a further field after the message is ignored.
    for (const QString &form : forms) {
        capture->clearMessages();
        TrackLists tune;
        tune[1] = {form};
        ASSERT_TRUE(queueTune(tune, 0, instruments(-1), 0)) << form.toStdString();
        const double start = capture->now();
        MIDIOutput1().startQueue();
        playUntil(start + 5000);
        const std::vector<Sent> got = sent();
        ASSERT_EQ(got.size(), 1u) << form.toStdString();
        EXPECT_EQ(got[0].ms - static_cast<int>(std::lround(start)), 1500) << form.toStdString();
        EXPECT_EQ(got[0].bytes, bytes({0x90, 60, 99})) << form.toStdString();
    }
}

TEST_F(QueuedPlaybackTest, ProgramChangesAtTimeZeroAlsoForTracksSwitchedOff)
{
    TrackLists tune;
    tune[1] = {line(0.5, 0x90, 60, 99), line(1.0, 0x90, 60, 0)};
    tune[2] = {line(0.5, 0x99, 36, 99), line(1.0, 0x99, 36, 0)}; // drum kit: no program
    tune[3] = {line(0.5, 0x92, 40, 99), line(1.0, 0x92, 40, 0)};
    tune[4] = {line(0.5, 0x99, 42, 99)};

    // Switching track 3 off drops its notes but not its instrument: program 32 still goes out on
    // channel 2. Instrument 129 of track 2, the drum kit, sends neither bank nor program, and
    // track 4 has no instrument but plays.
    TrackSwitches on = allTracksOn;
    on[3] = false;
    ASSERT_TRUE(queueTune(tune, 0, instruments(20, 129, 33), 0, on));
    MIDIOutput1().startQueue();
    playUntil(10000);

    const std::vector<Sent> expected = {
        {0, bytes({0xB0, 0x00, 0x00})}, {0, bytes({0xB0, 0x20, 0x00})}, {0, bytes({0xC0, 19})},
        {0, bytes({0xB2, 0x00, 0x00})}, {0, bytes({0xB2, 0x20, 0x00})}, {0, bytes({0xC2, 32})},
        {500, bytes({0x90, 60, 99})},   {500, bytes({0x99, 36, 99})},   {500, bytes({0x99, 42, 99})},
        {1000, bytes({0x90, 60, 0})},   {1000, bytes({0x99, 36, 0})},
    };
    EXPECT_EQ(sent(), expected);
}

TEST_F(QueuedPlaybackTest, SpeedStepsScaleTheQueue)
{
    struct Case {
        int16_t playRateStep;
        int expectedMs;
    };
    for (const Case c : {Case{4, 500}, Case{-4, 2000}, Case{0, 1000}}) {
        capture->clearMessages();
        TrackLists tune;
        tune[1] = {line(1.0, 0x90, 60, 99)};
        // A step is 25 of the units queueTune takes: step 4 gives 100 and halves the time, step -4
        // gives -100 and doubles it.
        ASSERT_TRUE(queueTune(tune, static_cast<int16_t>(c.playRateStep * 25), instruments(-1), 0));
        const double origin = capture->now();
        MIDIOutput1().startQueue();
        playUntil(origin + 5000);
        const std::vector<CapturedMessage> messages = capture->messages();
        ASSERT_EQ(messages.size(), 1u) << c.playRateStep;
        EXPECT_DOUBLE_EQ(messages[0].timeMs - origin, c.expectedMs) << c.playRateStep;
    }
}

TEST_F(QueuedPlaybackTest, QueueEmptyOncePerRunOut)
{
    int stops = 0;
    setQueueEmptyHandler(screenMain, [&] { ++stops; });
    // Counts the signal itself, while stops counts the calls that reach the main screen's handler;
    // the two have to agree.
    QSignalSpy emptied(&MIDIOutput1(), &MidiOutput::queueEmpty);
    TrackLists tune;
    tune[1] = {line(0.5, 0x90, 60, 99), line(1.0, 0x90, 60, 0)};

    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 0));
    MIDIOutput1().startQueue();
    playUntil(999);
    EXPECT_EQ(stops, 0);
    playUntil(1000);
    EXPECT_EQ(stops, 1);
    playUntil(5000);
    MIDIOutput1().stopQueue();
    MIDIOutput1().prepareQueue();
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(emptied.count(), 1);

    // A run-out whose event is still on its way when the queue is prepared
    // for the next tune never arrives.
    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 0));
    MIDIOutput1().startQueue();
    capture->advanceBy(2000);
    ASSERT_TRUE(queueTune(tune, 0, instruments(1), 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(stops, 1);
    MIDIOutput1().startQueue();
    playUntil(capture->now() + 2000);
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(emptied.count(), 2);
}

TEST_F(QueuedPlaybackTest, QueueEmptyGoesToTheWindowThatOwnsPlayback)
{
    int mainStops = 0;
    int editorStops = 0;
    setQueueEmptyHandler(screenMain, [&] { ++mainStops; });
    setEditorStopPlaybackHandler([&] { ++editorStops; });

    struct Case {
        int16_t screen;
        int mainStops;
        int editorStops;
        bool outputRestarted;
    };
    // The main screen and the editor each have their own stop, and on the track volumes screen a
    // run-out does nothing. On the start-up screen and on an unknown one, 7, the output is
    // restarted, which shows as one more open of the backend.
    const Case cases[] = {
        {screenMain, 1, 0, false},
        {screenEditor, 0, 1, false},
        {screenTrackVolumes, 0, 0, false},
        {screenStartUp, 0, 0, true},
        {7, 0, 0, true},
    };
    for (const Case &c : cases) {
        mainStops = editorStops = 0;
        currentScreen = c.screen;
        const int opened = capture->openCount();
        MIDIOutput1().prepareQueue();
        MIDIOutput1().startQueue(); // an empty queue runs out at once
        playUntil(capture->now());
        EXPECT_EQ(mainStops, c.mainStops) << c.screen;
        EXPECT_EQ(editorStops, c.editorStops) << c.screen;
        EXPECT_EQ(capture->openCount() - opened, c.outputRestarted ? 1 : 0) << c.screen;
        EXPECT_GT(MIDIOutput1().outputState(), 0) << c.screen;
    }

    // Without the editor's button registered, its screen does nothing.
    setEditorStopPlaybackHandler({});
    currentScreen = screenEditor;
    const int opened = capture->openCount();
    outputQueueEmpty();
    EXPECT_EQ(capture->openCount(), opened);
}

TEST_F(QueuedPlaybackTest, QueueEmptyDuringAHandlerIsHandledAfterIt)
{
    int depth = 0;
    int deepest = 0;
    int calls = 0;
    setQueueEmptyHandler(screenMain, [&] {
        ++calls;
        deepest = std::max(deepest, ++depth);
        // Limited to the first call, as the repeat would otherwise ask for another without end.
        if (calls == 1)
            outputQueueEmpty(); // as if the event came while the handler let events run
        --depth;
    });
    outputQueueEmpty();
    EXPECT_EQ(calls, 2);
    // Both run-outs are handled, but the second begins when the first has returned; a direct
    // nested call would make the depth 2.
    EXPECT_EQ(deepest, 1);
}

TEST_F(QueuedPlaybackTest, AnotherPlayWhileQueueingWins)
{
    TrackLists first;
    first[1] = {line(0.5, 0x90, 60, 99), line(1.0, 0x90, 60, 0)};
    TrackLists second;
    second[1] = {line(0.2, 0x90, 72, 99)};

    int stops = 0;
    setQueueEmptyHandler(screenMain, [&] { ++stops; });
    std::vector<bool> pointer;
    setQueueingPointerHandler([&](bool busy) { pointer.push_back(busy); });
    bool inner = false;
    bool pressed = false;
    // Runs in the middle of queueTune, where the program would let user events in. The flag is
    // needed because the inner queueTune can yield here as well and would otherwise queue again
    // and again.
    setPendingEventsProcessor([&] {
        if (pressed)
            return;
        pressed = true;
        outputQueueEmpty(); // a stale event of the queue just prepared
        inner = queueTune(second, 0, instruments(-1), 0);
    });

    // The outer call finds that its queue has been taken over and gives up, so false does not mean
    // that nothing is queued: the inner tune is, and it is what plays below.
    EXPECT_FALSE(queueTune(first, 0, instruments(-1), 0));
    EXPECT_TRUE(inner);
    EXPECT_EQ(stops, 0);
    // The nested call does not change the pointer again: one busy and one normal for both tunes.
    EXPECT_EQ(pointer, (std::vector<bool>{true, false}));
    MIDIOutput1().startQueue();
    playUntil(5000);
    const std::vector<Sent> expected = {{200, bytes({0x90, 72, 99})}};
    EXPECT_EQ(sent(), expected);
}

TEST_F(QueuedPlaybackTest, StopWhileQueueingAbandonsTheTune)
{
    TrackLists tune;
    tune[1] = {line(0.5, 0x90, 60, 99), line(1.0, 0x90, 60, 0), line(1.5, 0x90, 62, 99)};
    int yields = 0;
    setPendingEventsProcessor([&] {
        ++yields; // the Stop button: reset and reopen the output
        resetMidiOutput();
        openMidiOutputDevice(0);
    });
    // The output is open again by the time the call resumes, yet the tune is given up, so an open
    // output alone is not taken as leave to go on.
    EXPECT_FALSE(queueTune(tune, 0, instruments(-1), 0));
    // Events run once for the whole tune, not once a line.
    EXPECT_EQ(yields, 1);
}

// A file's times follow its tempo changes: 120 bpm for two beats, then 240.
TEST_F(QueuedPlaybackTest, FileEventsFollowEveryTempoChange)
{
    SmfFile file;
    file.setTicksPerQuarter(480);
    SmfTrack tempo;
    tempo.addTempo(0, 500000);
    // Tempos are microseconds a quarter note, and ticks count from the event before in the track.
    // The last note ends at tick 2400: 960 ticks at 500 ms a quarter give 1000 ms, the other 1440
    // at 250 ms give 750, together 1750.
    tempo.addTempo(960, 250000);
    SmfTrack music;
    music.addChannel(480, 0x90, 60, 99); // 500 ms
    music.addChannel(480, 0x90, 60, 0);  // 1000 ms
    music.addChannel(480, 0x90, 62, 99); // 1250 ms
    music.addChannel(960, 0x90, 62, 0);  // 1750 ms
    file.tracks = {tempo, music};
    loadFile(file);

    ASSERT_TRUE(queueMidiFile(0));
    EXPECT_DOUBLE_EQ(tuneLen, 1.75);
    EXPECT_EQ(firstFileTrack, 2);
    MIDIOutput1().startQueue();
    playUntil(10000);
    const std::vector<Sent> expected = {
        {500, bytes({0x90, 60, 99})},
        {1000, bytes({0x90, 60, 0})},
        {1250, bytes({0x90, 62, 99})},
        {1750, bytes({0x90, 62, 0})},
    };
    EXPECT_EQ(sent(), expected);
}

// Our own tunes: 25 frames of 4 ticks, 10 ms a tick, whatever the tempo says.
TEST_F(QueuedPlaybackTest, OwnTuneFilePlaysAtTenMillisecondsATick)
{
    SmfFile file;
    file.setSmpte(25, 4);
    SmfTrack header;
    header.addTempo(0, 1000000);
    header.addMeta(0, metaText, "Kanolu");
    SmfTrack melody;
    melody.addChannel(0, 0xC0, 0);
    melody.addChannel(250, 0x90, 60, 99);
    melody.addChannel(57, 0x90, 60, 0);
    file.tracks = {header, melody};
    loadFile(file);

    ASSERT_TRUE(queueMidiFile(0));
    EXPECT_DOUBLE_EQ(tuneLen, 3.07);
    MIDIOutput1().startQueue();
    playUntil(10000);
    const std::vector<Sent> expected = {
        {0, bytes({0xC0, 0})}, {2500, bytes({0x90, 60, 99})}, {3070, bytes({0x90, 60, 0})}};
    EXPECT_EQ(sent(), expected);
}

TEST_F(QueuedPlaybackTest, FirstTrackMusicPlaysAndNoMetaEventIsSent)
{
    struct Case {
        int trackCount;
        int firstFileTrack;
    };
    // firstFileTrack is 1 for the file of one track and 2 for the one of three, but the note in
    // track 1 of the three-track file is played all the same.
    for (const Case c : {Case{1, 1}, Case{3, 2}}) {
        capture->clearMessages();
        SmfFile file;
        file.format = c.trackCount == 1 ? 0 : 1;
        file.setTicksPerQuarter(96);
        for (int t = 0; t < c.trackCount; ++t) {
            SmfTrack track;
            track.addTempo(0, 500000);
            track.addMeta(0, metaTrackName, "name");
            // The status byte 0xF0 is given apart from the data. This message is not passed on to
            // the output, so the expected list holds the notes alone.
            track.addSysEx(0, smfSysExStatus, std::string("\x7E\x7F\x09\x01\xF7", 5)); // General MIDI On
            // 96 ticks are one quarter, 500 ms at this tempo; the tracks play on channels 0, 1 and
            // 2, so the order by track can be seen.
            track.addChannel(96, static_cast<uint8_t>(0x90 + t), 60, 99);
            file.tracks.push_back(track);
        }
        loadFile(file);

        ASSERT_TRUE(queueMidiFile(0));
        EXPECT_EQ(firstFileTrack, c.firstFileTrack);
        const int origin = static_cast<int>(capture->now());
        MIDIOutput1().startQueue();
        playUntil(origin + 5000);
        std::vector<Sent> expected;
        for (int t = 0; t < c.trackCount; ++t)
            expected.push_back({origin + 500, bytes({0x90 + t, 60, 99})});
        EXPECT_EQ(sent(), expected) << c.trackCount;
    }
}

// Events at one tick go by track, then by place in the track, however long
// the tracks before them are: a drum note's release in an earlier track
// never follows the note-on of the same drum in a later one.
TEST_F(QueuedPlaybackTest, EventsAtOneTickGoByTrackThenPlace)
{
    SmfFile file;
    file.setTicksPerQuarter(96);
    SmfTrack first;
    first.addTempo(0, 500000);
    SmfTrack busy;
    // With these in front, the drum release is the 301st event of its track and the note-on it
    // ties with is the first of the next. Ordering by place before track would send the note-on
    // first, and the release would cut it off.
    for (int i = 0; i < 299; ++i)
        busy.addChannel(0, 0xB1, 7, static_cast<uint8_t>(i % 128));
    busy.addChannel(96, 0x99, 36, 100);
    busy.addChannel(96, 0x89, 36, 0); // 1000 ms
    SmfTrack drums;
    drums.addChannel(192, 0x99, 36, 90); // 1000 ms
    drums.addChannel(48, 0x89, 36, 0);
    file.tracks = {first, busy, drums};
    loadFile(file);

    ASSERT_TRUE(queueMidiFile(0));
    MIDIOutput1().startQueue();
    playUntil(2000);

    std::vector<Sent> atTheTie;
    // A new entry is begun when the channel changes, so the single entry 1, 299 shows that the
    // controllers went out with none missing and nothing between them.
    std::vector<std::pair<int, int>> runs; // channel, count, at time 0
    for (const Sent &s : sent()) {
        if (s.ms == 1000)
            atTheTie.push_back(s);
        if (s.ms != 0)
            continue;
        const int channel = static_cast<uint8_t>(s.bytes.at(0)) & 0x0F;
        if (runs.empty() || runs.back().first != channel)
            runs.push_back({channel, 0});
        ++runs.back().second;
    }
    EXPECT_EQ(runs, (std::vector<std::pair<int, int>>{{1, 299}}));
    const std::vector<Sent> expected = {{1000, bytes({0x89, 36, 0})}, {1000, bytes({0x99, 36, 90})}};
    EXPECT_EQ(atTheTie, expected);
}

// The file ends at its last sounding event, not at a track's end marker
// (here the tempo track's, long after the last note); the length that
// opening the file shows is the same, tempo changes and all.
TEST_F(QueuedPlaybackTest, FileEndsAtItsLastSoundingEvent)
{
    SmfFile file;
    file.setTicksPerQuarter(480);
    SmfTrack tempo;
    tempo.addTempo(0, 500000);
    // One quarter at 500 ms and one at 1000 ms put the release at 1500. The text below lies at
    // tick 5280, or 10500 ms, and would be the end if meta events counted.
    tempo.addTempo(480, 1000000);
    tempo.addMeta(4800, metaText, "end of the tempo track");
    SmfTrack music;
    music.addChannel(0, 0x90, 60, 99);
    music.addChannel(960, 0x90, 60, 0); // 500 + 1000 ms
    file.tracks = {tempo, music};
    loadFile(file);
    EXPECT_DOUBLE_EQ(soundingLengthMs(Midifile1().contents()), 1500.0);

    int stops = 0;
    setQueueEmptyHandler(screenMain, [&] { ++stops; });
    ASSERT_TRUE(queueMidiFile(0));
    EXPECT_DOUBLE_EQ(tuneLen, 1.5);
    const double origin = capture->now();
    MIDIOutput1().startQueue();
    playUntil(origin + 1499);
    EXPECT_EQ(stops, 0);
    playUntil(origin + 1500);
    EXPECT_EQ(stops, 1);
}

// System-exclusive messages of a file go out whole at their time, except
// the resets that the live input holds back too.
TEST_F(QueuedPlaybackTest, FileSysExIsQueuedExceptResets)
{
    SmfFile file;
    file.format = 0;
    file.setTicksPerQuarter(96);
    SmfTrack track;
    track.addTempo(0, 500000);
    const std::string gmOn("\x7E\x7F\x09\x01\xF7", 5);
    // The length is given because the data has zero bytes, at which a plain string literal would
    // end.
    const std::string gsReset("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10);
    const std::string reverb("\x41\x10\x42\x12\x40\x01\x30\x02\x0D\xF7", 10);
    track.addSysEx(0, smfSysExStatus, gmOn);
    track.addSysEx(0, smfSysExStatus, gsReset);
    track.addSysEx(48, smfSysExStatus, reverb);
    track.addSysEx(0, smfSysExStatus, std::string("\x43\x10", 2)); // the first part of a split message
    track.addChannel(48, 0x90, 60, 99);
    file.tracks = {track};
    loadFile(file);

    ASSERT_TRUE(queueMidiFile(0));
    MIDIOutput1().startQueue();
    playUntil(2000);
    // The file's data leaves out the leading 0xF0, so it is put back here. The two resets and the
    // part without a closing 0xF7 are not sent; 48 ticks are half a quarter, 250 ms.
    const std::vector<Sent> expected = {{250, QByteArray(1, '\xF0') + QByteArray::fromStdString(reverb)},
                                        {500, bytes({0x90, 60, 99})}};
    EXPECT_EQ(sent(), expected);
}

TEST_F(QueuedPlaybackTest, NoFileQueuesNothing)
{
    TrackLists tune;
    tune[1] = {line(0.5, 0x90, 60, 99)};
    ASSERT_TRUE(queueTune(tune, 0, instruments(-1), 0));
    // queueMidiFile has to fail before it prepares the queue: the tune queued above is still there
    // afterwards, with the count unchanged.
    const int queued = MIDIOutput1().queuedMessageCount();
    Midifile1().closeFile();
    EXPECT_FALSE(queueMidiFile(0));
    EXPECT_EQ(MIDIOutput1().queuedMessageCount(), queued);
}

} // namespace
