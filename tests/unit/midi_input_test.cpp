// The MIDI input component, fed by an in-process source in place of a
// keyboard.
#include "core/midi_capture.h"
#include "core/midi_input.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <thread>

using namespace kanolu;

namespace
{
// Starts each test with the second of two devices open and running. The device has to be chosen
// before openInput(), and messages are kept only after startInput().
class MidiInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        in.setBackendOverride(feed);
        ASSERT_EQ(in.inputDeviceCount(), 2);
        in.setInputDevice(1);
        ASSERT_TRUE(in.openInput()) << in.inputErrorText().toStdString();
        in.startInput();
        // 254 is 0xFE, active sensing, which would otherwise mix with the messages the tests
        // count.
        in.setStatusFilter(254, true);
    }

    struct Read {
        int status, data1, data2;
        QByteArray sysEx;
        bool operator==(const Read &) const = default;
    };
    // What the program's handler does: read every waiting message.
    std::vector<Read> readAll()
    {
        std::vector<Read> result;
        // The accessors read the message at the front and leave it there; without nextMessage()
        // this loop would not end.
        while (in.messagesWaiting() > 0) {
            result.push_back({in.inputStatus(), in.inputData1(), in.inputData2(), in.inputSysEx()});
            in.nextMessage();
        }
        return result;
    }

    std::shared_ptr<FeedInputBackend> feed =
        std::make_shared<FeedInputBackend>(QStringList{QStringLiteral("Keys A"), QStringLiteral("Keys B")});
    MidiInput in;
};
} // namespace

TEST_F(MidiInputTest, MessagesArriveInOrderOnEveryChannelUnchanged)
{
    EXPECT_EQ(feed->openedPort(), 1);
    EXPECT_EQ(in.inputDeviceName(), QStringLiteral("Keys B"));
    EXPECT_EQ(in.inputState(), 2);
    // The spy has to exist before the device thread starts, or it could miss the signal.
    QSignalSpy arrived(&in, &MidiInput::messagesArrived);
    // From the device's own thread, as RtMidi calls back.
    std::thread device([this] {
        feed->feed({0x90, 60, 100});
        feed->feed({0xFE}); // active sensing, filtered
        feed->feed({0x9F, 61, 90});
        feed->feed({0xC9, 5});
        feed->feed({0x83, 60, 0});
        feed->feed({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
        feed->feed({0xF8}); // clock: passed on, the handler drops it
    });
    // wait() counts only signals that come after it starts, so success here shows that the arrival
    // is delivered through the event loop.
    device.join();
    ASSERT_TRUE(arrived.wait(5000));
    // Data bytes a message does not have read as 0. A SysEx shows only its status there and
    // carries its full bytes, 0xF0 and 0xF7 included, in sysEx.
    const std::vector<Read> expected = {
        {0x90, 60, 100, {}},
        {0x9F, 61, 90, {}},
        {0xC9, 5, 0, {}},
        {0x83, 60, 0, {}},
        {0xF0, 0, 0, QByteArray("\xF0\x7E\x7F\x09\x01\xF7", 6)},
        {0xF8, 0, 0, {}},
    };
    EXPECT_EQ(readAll(), expected);
    // Once the queue is read to its end, the status is 0 instead of that of the last message.
    EXPECT_EQ(in.inputStatus(), 0);
}

TEST_F(MidiInputTest, NothingIsKeptWhileStoppedDisabledOrClosed)
{
    QSignalSpy arrived(&in, &MidiInput::messagesArrived);
    // Stopping leaves the device open, state 1. Notes 60 and 61 are lost and not held back, so
    // only 62 is read later.
    in.stopInput();
    EXPECT_EQ(in.inputState(), 1);
    feed->feed({0x90, 60, 100});
    in.startInput();
    in.setInputEnabled(false);
    feed->feed({0x90, 61, 100});
    in.setInputEnabled(true);
    feed->feed({0x90, 62, 100});
    ASSERT_TRUE(arrived.wait(5000));
    const auto read = readAll();
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].data1, 62);

    feed->feed({0x90, 63, 100});
    // Closing also discards note 63, which arrived while the input was running but was never read.
    in.closeInput();
    EXPECT_EQ(in.inputState(), 0);
    EXPECT_EQ(in.messagesWaiting(), 0);
    feed->feed({0x90, 64, 100});
    EXPECT_EQ(in.messagesWaiting(), 0);
}

TEST_F(MidiInputTest, DeviceErrorsReachTheGuiThread)
{
    QSignalSpy errors(&in, &MidiInput::inputError);
    std::thread device(
        [this] { feed->raiseError(inputErrorDeviceFailed, QStringLiteral("device removed")); });
    device.join();
    ASSERT_TRUE(errors.wait(5000));
    // The signal carries the error code first and the text second.
    EXPECT_EQ(errors[0][0].toInt(), inputErrorDeviceFailed);
    EXPECT_EQ(errors[0][1].toString(), QStringLiteral("device removed"));
}

TEST_F(MidiInputTest, ABadDeviceNumberDoesNotOpen)
{
    in.setInputDevice(5);
    EXPECT_FALSE(in.openInput());
    // SetUp() had device 1 open, so a failed opening leaves the input closed and does not fall
    // back to the earlier device.
    EXPECT_EQ(in.inputState(), 0);
    EXPECT_FALSE(in.inputErrorText().isEmpty());
}
