// Restarting the MIDI devices and closing them down, with the capture and
// feed backends in place of the devices.
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_restart.h"
#include "core/midi_setup.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace kanolu;

namespace
{
class MidiRestartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MIDIOutput1().setBackendOverride(capture);
        MIDIInput1().setBackendOverride(feed);
        savedPorts = {inputPort, outputPort};
        outputPort = 2; // device 0
        MIDIOutput1().setOutputDevice(0);
        ASSERT_TRUE(MIDIOutput1().openOutput());
    }

    void TearDown() override
    {
        QCoreApplication::processEvents();
        MIDIOutput1().setBackendOverride(nullptr);
        MIDIInput1().setBackendOverride(nullptr);
        inputPort = savedPorts.first;
        outputPort = savedPorts.second;
    }

    std::shared_ptr<CaptureBackend> capture = std::make_shared<CaptureBackend>();
    std::shared_ptr<FeedInputBackend> feed = std::make_shared<FeedInputBackend>();
    std::pair<int16_t, int16_t> savedPorts;
};
} // namespace

TEST_F(MidiRestartTest, RestartStopsThePlayingQueueSilencesItAndReopens)
{
    inputPort = 1;
    MidiInput &in = MIDIInput1();
    in.setInputDevice(0);
    ASSERT_TRUE(in.openInput());
    in.startInput();
    MidiFile &file = Midifile1();
    file.setFileName(QStringLiteral("/tmp/other.mid"));

    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.queueMessage(0, 0, 0x90, 60, 100);
    out.queueMessage(1000, 0, 0x80, 60, 0);
    out.queueMessage(2000, 0, 0x90, 62, 100);
    out.startQueue();
    capture->advanceTo(500);
    capture->clearMessages();

    MIDIRestart();
    // The sounding note is released; nothing more of the queue is sent.
    const auto released = capture->messages();
    ASSERT_EQ(released.size(), 1u);
    EXPECT_EQ(released[0].bytes, QByteArray("\x80\x3C\x00", 3));
    capture->advanceTo(5000);
    EXPECT_EQ(capture->messages().size(), 1u);
    EXPECT_EQ(out.queuedMessageCount(), 0);

    EXPECT_EQ(out.outputState(), 1);
    EXPECT_EQ(out.outputDevice(), 0);
    EXPECT_EQ(capture->openCount(), 2);
    EXPECT_EQ(in.inputState(), 2);
    EXPECT_TRUE(in.statusFilter(254));
    // Another program's file has to be opened again before it plays.
    EXPECT_TRUE(file.fileName().isEmpty());
}

TEST_F(MidiRestartTest, ClosingDownWithoutAnInputTouchesOnlyOutputAndFile)
{
    inputPort = 0;
    MIDIOutput1().sendMessage(0x91, 64, 90);
    capture->clearMessages();
    closeDownMIDIControls();
    EXPECT_EQ(MIDIOutput1().outputState(), 0);
    EXPECT_EQ(MIDIInput1().inputState(), 0);
    ASSERT_EQ(capture->messages().size(), 1u);
    EXPECT_EQ(capture->messages()[0].bytes, QByteArray("\x81\x40\x00", 3));

    // A restart with no input set up opens the output alone.
    MIDIRestart();
    EXPECT_EQ(MIDIOutput1().outputState(), 1);
    EXPECT_EQ(MIDIInput1().inputState(), 0);
}
