#pragma once
// A MIDI keyboard and an output that records what it is sent, a clock
// the test steps by hand, and a fresh tune: what the live-note tests share.
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/tune_store.h"
#include "support/midi_bytes.h"

#include <QCoreApplication>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kanolu::test
{

using kanolu::testing::bytes;

// An output whose device list the test chooses, as ALSA would list ports.
class ListedCaptureBackend : public CaptureBackend
{
public:
    QStringList ports;
    QStringList portNames() override { return ports; }
};

class LiveMidiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        capture = std::make_shared<ListedCaptureBackend>();
        keyboard = std::make_shared<FeedInputBackend>();
        MIDIOutput1().setBackendOverride(capture);
        MIDIInput1().setBackendOverride(keyboard);
        heldNotes = {};
        midiProgramIn = 0;
        tuneState = stateEmpty;
        tuneLen = 0;
        curTrack = 1;
        curChannel = 0;
        lstTrackTimes.clear();
        recordStart = -1;
        setMonotonicSource([this] { return clockNow; });
        // Nothing runs in between unless a test says so.
        setPendingEventsProcessor([this] {
            if (betweenSends)
                betweenSends();
        });
        setMidiMessageReporter([this](const QString &text) { reports << text; });
    }

    void TearDown() override
    {
        MIDIInput1().closeInput();
        MIDIOutput1().closeOutput();
        MIDIOutput1().setBackendOverride({});
        MIDIInput1().setBackendOverride({});
        setMonotonicSource({});
        setTimeOfDaySource({});
        setPendingEventsProcessor({});
        setMidiMessageReporter({});
        setRecordingStartedHandler({});
    }

    void openOutput()
    {
        openMidiPorts(0, 1);
        ASSERT_EQ(MIDIOutput1().outputState(), 1);
        capture->clearMessages();
    }

    // Opens the test keyboard (input port 1) and the output.
    void openBoth()
    {
        openMidiPorts(1, 1);
        ASSERT_GT(MIDIInput1().inputState(), 0);
        ASSERT_EQ(MIDIOutput1().outputState(), 1);
        capture->clearMessages();
    }

    // Plays bytes on the MIDI keyboard and lets the arrival be handled.
    void play(std::initializer_list<int> bytes)
    {
        keyboard->feed(bytes);
        QCoreApplication::processEvents();
    }

    // What the output was sent, as bytes.
    std::vector<QByteArray> sent() const
    {
        std::vector<QByteArray> result;
        for (const CapturedMessage &m : capture->messages())
            result.push_back(m.bytes);
        return result;
    }

    std::shared_ptr<ListedCaptureBackend> capture;
    std::shared_ptr<FeedInputBackend> keyboard;
    double clockNow = 1000.0;
    std::function<void()> betweenSends;
    QStringList reports;
};

} // namespace kanolu::test
