// The MIDI output component, driven through the capture backend on a clock
// the tests step by hand, so every time below is exact.
#include "core/midi_backend.h"
#include "core/midi_capture.h"
#include "core/midi_log.h"
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "support/midi_bytes.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace kanolu;
using kanolu::testing::bytes;

namespace
{
// Opens device 0 on a capture backend and collects the output's two signals into one list. A test
// queues messages, starts the queue and moves the backend's clock, then compares sent(), what
// reached the backend, and events(), what the output told its listeners, with what it expects.
// Both are needed because some messages raise a tag without sending anything.
class MidiOutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        out.setBackendOverride(capture);
        out.setOutputDevice(0);
        ASSERT_TRUE(out.openOutput()) << out.outputError().toStdString();
    }

    // The tags and run-outs raised so far, in order ("t5", "empty").
    QStringList events()
    {
        // Tags and run-outs are delivered through the event loop, so it has to run here before the
        // list is read; without it, events raised by advancing the clock would still be waiting.
        QCoreApplication::processEvents();
        QStringList result;
        for (const QString &e : seen)
            result << e;
        seen.clear();
        return result;
    }

    // Times are absolute milliseconds on the capture clock, which is not reset between the cases
    // of a loop; a test that checks times over several cases has to subtract the time at which its
    // queue started.
    std::vector<std::pair<double, QByteArray>> sent() const
    {
        std::vector<std::pair<double, QByteArray>> result;
        for (const CapturedMessage &m : capture->messages())
            result.emplace_back(m.timeMs, m.bytes);
        return result;
    }

    std::shared_ptr<CaptureBackend> capture = std::make_shared<CaptureBackend>();
    MidiOutput out;
    QStringList seen;
    QMetaObject::Connection tagConnection = QObject::connect(
        &out, &MidiOutput::tagSent, [this](int tag) { seen << QStringLiteral("t%1").arg(tag); });
    QMetaObject::Connection emptyConnection =
        QObject::connect(&out, &MidiOutput::queueEmpty, [this] { seen << QStringLiteral("empty"); });
};
} // namespace

TEST_F(MidiOutputTest, SendsInTimeOrderAndEqualTimesInTheOrderQueued)
{
    out.prepareQueue();
    out.queueMessage(300, 3, 0x90, 62, 80);
    out.queueMessage(100, 1, 0x90, 60, 80);
    out.queueMessage(200, 2, 0x80, 60, 0);
    out.queueMessage(100, 4, 0xB0, 7, 100); // same time as tag 1, queued later
    out.queueMessage(0, 5, 0xC0, 40, 0);
    out.startQueue();
    // A single jump past everything still stamps the messages with their own due times, so the
    // list below reads 0, 100, 100, 200 and 300 and not 1000.
    capture->advanceTo(1000);

    const auto messages = sent();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[0], std::make_pair(0.0, bytes({0xC0, 40})));
    EXPECT_EQ(messages[1], std::make_pair(100.0, bytes({0x90, 60, 80})));
    EXPECT_EQ(messages[2], std::make_pair(100.0, bytes({0xB0, 7, 100})));
    EXPECT_EQ(messages[3], std::make_pair(200.0, bytes({0x80, 60, 0})));
    EXPECT_EQ(messages[4], std::make_pair(300.0, bytes({0x90, 62, 80})));
    EXPECT_EQ(events(), QStringList({"t5", "t1", "t4", "t2", "t3", "empty"}));
}

// A batch goes into the queue as its messages would one by one: into an
// empty queue in time order, out of order, and behind messages (and a
// system-exclusive one) already queued.
TEST_F(MidiOutputTest, ABatchQueuesAsItsMessagesWouldOneByOne)
{
    const QByteArray queuedSysEx = bytes({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    const QByteArray batchSysEx = bytes({0xF0, 0x41, 0x10, 0xF7});
    struct Case {
        const char *name;
        bool queuedFirst;
        std::vector<int> times; // of the batch's messages, tags 10, 11, ...
        QStringList order;
    };
    const Case cases[] = {
        {"in order", false, {0, 100, 100, 200}, {"t10", "t11", "t12", "t13", "empty"}},
        {"out of order", false, {200, 100, 0, 100}, {"t12", "t11", "t13", "t10", "empty"}},
        {"behind others", true, {100, 0, 300}, {"t1", "t11", "t2", "t10", "t3", "t12", "empty"}},
    };
    for (const Case &c : cases) {
        capture->clearMessages();
        out.prepareQueue();
        // These three are due at 0, 100 and 300. With the batch at 100, 0 and 300 every time is a
        // tie, and the message queued earlier wins: 1 then 11 at 0, 2 then 10 at 100, 3 then 12 at
        // 300.
        if (c.queuedFirst) {
            out.queueMessage(0, 1, 0x90, 60, 80);
            out.queueMessage(100, 2, 0x80, 60, 0);
            // queueMessage with status 0xF0 takes its bytes from this setting. It is emptied again
            // while the message is still queued, and the expected list below shows that the queued
            // message has kept its own bytes.
            out.setMessageSysEx(queuedSysEx);
            out.queueMessage(300, 3, 0xF0, 0, 0);
            out.setMessageSysEx({});
        }
        MidiQueueBatch batch;
        for (size_t i = 0; i < c.times.size(); ++i) {
            const int tag = 10 + static_cast<int>(i);
            if (i == 1)
                batch.add(c.times[i], tag, makeMidiMessage(0xF0, 0, 0, batchSysEx));
            else if (i == 2)
                batch.add(c.times[i], tag, 0xFF, 0x2F, 0); // sends nothing, keeps its turn
            else
                batch.add(c.times[i], tag, 0xB0, 7, static_cast<int>(i));
        }
        out.queueMessages(batch);
        // Queueing leaves the batch empty, while the count of queued messages includes the meta
        // event that sends nothing: 4 for the first case, 3 + 3 for the last.
        EXPECT_EQ(batch.size(), 0u) << c.name;
        EXPECT_EQ(out.queuedMessageCount(), static_cast<int>(c.times.size()) + (c.queuedFirst ? 3 : 0))
            << c.name;
        out.startQueue();
        // Queue times count from startQueue, and the clock stands wherever the case before left
        // it, so the step is relative.
        capture->advanceTo(capture->now() + 1000);
        EXPECT_EQ(events(), c.order) << c.name;
        std::vector<QByteArray> sysEx;
        for (const auto &[ms, message] : sent())
            if (static_cast<uint8_t>(message.front()) == 0xF0)
                sysEx.push_back(message);
        const std::vector<QByteArray> expected = c.queuedFirst
                                                     ? std::vector<QByteArray>{batchSysEx, queuedSysEx}
                                                     : std::vector<QByteArray>{batchSysEx};
        EXPECT_EQ(sysEx, expected) << c.name;
    }
}

TEST_F(MidiOutputTest, SpeedChangeScalesQueueTimes)
{
    // The speed steps +4 and -4 give 100 and -100; quarter steps 25 and -25.
    const std::pair<int, double> cases[] = {{0, 1000}, {100, 500},  {-100, 2000},
                                            {25, 800}, {-25, 1250}, {500, 1000.0 / 6}};
    // A positive speed divides the time by 1 + speed / 100 and a negative one multiplies it by 1 +
    // |speed| / 100: 25 gives 1000 / 1.25 = 800, -25 gives 1000 * 1.25 = 1250, and 500 gives 1000
    // / 6.
    for (const auto &[speed, expected] : cases) {
        capture->clearMessages();
        out.prepareQueue();
        out.setSpeedChange(speed);
        EXPECT_EQ(out.speedChange(), speed);
        out.queueMessage(1000, 0, 0x90, 60, 100);
        const double start = capture->now();
        out.startQueue();
        capture->advanceBy(10000);
        const auto messages = sent();
        ASSERT_EQ(messages.size(), 1u) << speed;
        // The tolerance of 1e-6 ms is one nanosecond, which leaves room for a time kept in whole
        // nanoseconds, as 1000 / 6 ms is not a whole number of them.
        EXPECT_NEAR(messages[0].first - start, expected, 1e-6) << speed;
    }
    EXPECT_EQ(scaledQueueTimeNs(1000, 100), 500'000'000);
    EXPECT_EQ(scaledQueueTimeNs(1000, -100), 2'000'000'000);
}

TEST_F(MidiOutputTest, MessagesQueuedLateKeepTheTimeBase)
{
    out.prepareQueue();
    out.queueMessage(100, 1, 0x90, 60, 80);
    out.startQueue();
    capture->advanceTo(1000);
    EXPECT_EQ(events(), QStringList({"t1", "empty"}));

    // Queued after the queue ran empty: one already due goes out at once,
    // the other at its own time from the same start.
    out.queueMessage(500, 2, 0x80, 60, 0);
    out.queueMessage(1500, 3, 0x90, 64, 80);
    // The clock already stands at 1000. Advancing to the same time sends what is overdue, so the
    // message due at 500 is stamped 1000; the one due at 1500 has to wait for the next step.
    capture->advanceTo(1000);
    capture->advanceTo(2000);
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[1].first, 1000.0);
    EXPECT_EQ(messages[2].first, 1500.0);
    // One queueEmpty for each run-out, never a restart needed.
    EXPECT_EQ(events(), QStringList({"t2", "t3", "empty"}));
    // A started queue stays in state 2 even when it has run empty; stopQueue brings it to 1 and
    // closeOutput to 0, as the next test shows.
    EXPECT_EQ(out.outputState(), 2);
}

TEST_F(MidiOutputTest, PrepareStopAndCloseNeverRaiseQueueEmpty)
{
    out.prepareQueue();
    EXPECT_TRUE(events().isEmpty());

    // startQueue with nothing queued raises it once.
    out.startQueue();
    EXPECT_EQ(events(), QStringList({"empty"}));

    out.prepareQueue();
    out.queueMessage(10, 1, 0x90, 60, 80);
    out.queueMessage(20, 2, 0x80, 60, 0);
    out.startQueue();
    capture->advanceTo(capture->now() + 100);
    // Raised on the sending side but not yet delivered: stopping drops them.
    out.stopQueue();
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(out.outputState(), 1);

    out.prepareQueue();
    out.queueMessage(10, 1, 0x90, 61, 80);
    out.startQueue();
    out.closeOutput();
    capture->advanceTo(capture->now() + 100);
    EXPECT_TRUE(events().isEmpty());
    EXPECT_EQ(out.outputState(), 0);
}

TEST_F(MidiOutputTest, MetaEventsAndBadDataAreNotSentButKeepTheirTurn)
{
    // The five messages share time 0, so their tags show that the order queued holds across the
    // four that send nothing. Data bytes must lie in 0 to 127, which rules out tags 2 and 3.
    out.prepareQueue();
    out.setMessageSysEx(QByteArray());
    out.queueMessage(0, 1, 0xFF, 0x2F, 0); // a file's end of track
    out.queueMessage(0, 2, 0x90, 128, 80);
    out.queueMessage(0, 3, 0x90, 60, -1);
    out.queueMessage(0, 4, 0x45, 60, 80);  // not a status
    out.queueMessage(0, 5, 0xC0, 10, 999); // a program change has no second data byte
    out.startQueue();
    capture->advanceTo(10);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].second, bytes({0xC0, 10}));
    EXPECT_EQ(events(), QStringList({"t1", "t2", "t3", "t4", "t5", "empty"}));

    capture->clearMessages();
    out.sendMessage(0xFF, 0x51, 3);
    out.sendMessage(0xE0, 0, 200);
    // sendMessage without arguments sends the status and bytes set beforehand. Of the four direct
    // sends here one gets through: 0xFF is a meta event, 200 is above 127, and the last
    // system-exclusive message lacks its closing 0xF7.
    out.setMessageStatus(0xF0);
    out.setMessageSysEx(bytes({0xF0, 0x41, 0x10, 0xF7}));
    out.sendMessage();
    out.setMessageSysEx(bytes({0xF0, 0x41, 0x10})); // not ended
    out.sendMessage();
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(sent()[0].second, bytes({0xF0, 0x41, 0x10, 0xF7}));
}

TEST_F(MidiOutputTest, NothingIsSentWhileClosedAndCloseSilencesWhatSounds)
{
    out.sendMessage(0x90, 60, 100);
    out.sendMessage(0x91, 64, 100);
    // A note-on with velocity 0 is a release, so this note needs no silencing when the output
    // closes.
    out.sendMessage(0x91, 64, 0);
    out.sendMessage(0xB2, 64, 127); // sustain held
    out.sendMessage(0x92, 67, 90);
    capture->clearMessages();
    out.closeOutput();
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 3u);
    // The releases come by channel here: note 60 on channel 0, then on channel 2 the pedal before
    // its note. Notes are ended by real note-offs, 0x80 and 0x82, with velocity 0.
    EXPECT_EQ(messages[0].second, bytes({0x80, 60, 0}));
    EXPECT_EQ(messages[1].second, bytes({0xB2, 64, 0}));
    EXPECT_EQ(messages[2].second, bytes({0x82, 67, 0}));

    capture->clearMessages();
    out.sendMessage(0x90, 60, 100);
    out.prepareQueue();
    out.queueMessage(0, 0, 0x90, 60, 100);
    out.startQueue();
    capture->advanceBy(10);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(out.outputState(), 0);
}

TEST_F(MidiOutputTest, OpenFailureLeavesTheOutputClosedWithAReason)
{
    out.closeOutput();
    capture->setOpenError(QStringLiteral("device busy"));
    EXPECT_FALSE(out.openOutput());
    EXPECT_EQ(out.outputError(), QStringLiteral("device busy"));
    EXPECT_EQ(out.outputState(), 0);
    out.setOutputDevice(7);
    EXPECT_FALSE(out.openOutput());
    EXPECT_FALSE(out.outputError().isEmpty());
}

TEST_F(MidiOutputTest, TheLogHasOneLinePerMessageSent)
{
    EXPECT_EQ(formatMidiLogLine(1234.567, 1234.8904, reinterpret_cast<const uint8_t *>("\x90\x3C\x63"), 3),
              QByteArray("1234.567 1234.890 90 3C 63"));
    EXPECT_EQ(formatMidiLogLine(0.0004, 0.0004, reinterpret_cast<const uint8_t *>("\xC0\x0A"), 2),
              QByteArray("0.000 0.000 C0 0A"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("midi.log"));
    // The log is switched by a free function, not through this output; the empty path below ends
    // it, so the file is complete before it is read.
    setMidiLogFile(path);
    out.sendMessage(0x90, 60, 99);
    out.prepareQueue();
    out.queueMessage(5, 0, 0xFF, 0x2F, 0); // never sent, so never logged
    out.queueMessage(10, 0, 0xB0, 7, 100);
    out.startQueue();
    capture->advanceBy(20);
    setMidiLogFile(QString()); // writes out what is left and stops
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the end
    const QRegularExpression line(QStringLiteral("^\\d+\\.\\d{3} \\d+\\.\\d{3} ([0-9A-F]{2}( |$))+"));
    EXPECT_TRUE(line.match(QString::fromLatin1(lines[0])).hasMatch()) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" 90 3C 63"));
    EXPECT_TRUE(lines[1].endsWith(" B0 07 64"));
    EXPECT_LE(lines[0].split(' ')[0].toDouble(), lines[1].split(' ')[0].toDouble());
    EXPECT_TRUE(lines[2].isEmpty());
}

// Runs on real time, so the queue is driven by its own thread and not by advanceTo. Exact times
// cannot be expected; the checks are on order and on messages not going out early.
TEST(MidiOutputThread, TheQueueThreadSendsOnTheMonotonicClock)
{
    auto capture = std::make_shared<CaptureBackend>(CaptureBackend::Clock::RealTime);
    MidiOutput out;
    out.setBackendOverride(capture);
    ASSERT_TRUE(out.openOutput());
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    QSignalSpy tags(&out, &MidiOutput::tagSent);
    out.prepareQueue();
    out.queueMessage(40, 3, 0x80, 60, 0);
    out.queueMessage(0, 1, 0x90, 60, 80);
    out.queueMessage(20, 2, 0x90, 62, 80);
    const double start = capture->now();
    out.startQueue();
    ASSERT_TRUE(empty.wait(5000));
    const auto messages = capture->messages();
    ASSERT_EQ(messages.size(), 3u);
    // Never early; lateness is not measured here (see the benchmarks).
    EXPECT_GE(messages[1].timeMs - start, 20.0);
    EXPECT_GE(messages[2].timeMs - start, 40.0);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[0][0].toInt(), 1);
    EXPECT_EQ(tags[2][0].toInt(), 3);
    EXPECT_EQ(empty.size(), 1);
}

TEST(MidiOutputThread, TheLogTellsWhenALateMessageWasDueAndWhenItWentOut)
{
    // A device that holds the queue's thread up on its first message.
    class SlowDevice : public MidiOutputBackend
    {
    public:
        bool open(int, QString &) override { return true; }
        void close() override {}
        bool isOpen() const override { return true; }

    protected:
        void write(const MidiMessage &) override
        {
            // exchange returns true for the first write alone, so the second message is written
            // without delay.
            if (m_first.exchange(false))
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
        }

    private:
        std::atomic<bool> m_first{true};
    };
    MidiOutput out;
    out.setBackendOverride(std::make_shared<SlowDevice>());
    ASSERT_TRUE(out.openOutput());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("midi.log"));
    setMidiLogFile(path);
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    out.prepareQueue();
    out.queueMessage(0, 0, 0x90, 60, 99);
    out.queueMessage(10, 0, 0x80, 60, 0);
    out.startQueue();
    ASSERT_TRUE(empty.wait(5000));
    setMidiLogFile(QString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), 3);
    const auto times = [&](int i) {
        const QList<QByteArray> fields = lines[i].split(' ');
        return std::pair(fields[0].toDouble(), fields[1].toDouble());
    };
    const auto [firstDue, firstSent] = times(0);
    const auto [secondDue, secondSent] = times(1);
    // The due time is not moved by the delay; the 0.01 allows for the rounding to three decimals.
    EXPECT_NEAR(secondDue - firstDue, 10.0, 0.01);
    EXPECT_GE(secondSent - firstSent, 60.0);
    // The time sent is taken before the device's write: taken after it, the first message would
    // show at least 60 ms here.
    EXPECT_LE(firstSent - firstDue, 50.0);
    EXPECT_TRUE(lines[1].endsWith(" 80 3C 00"));
}

TEST_F(MidiOutputTest, EventsComeToAHandlerThatWaitsInAnEventLoopOfItsOwn)
{
    // A handler that opens a dialog (a modal event loop) while the next
    // playback runs must still hear of that playback's events.
    bool entered = false;
    bool heard = false;
    QObject::connect(&out, &MidiOutput::queueEmpty, &out, [&] {
        // The playback started below runs empty too and calls this handler again; the flag stops
        // that from starting a third.
        if (std::exchange(entered, true))
            return;
        QSignalSpy tags(&out, &MidiOutput::tagSent);
        out.prepareQueue();
        out.queueMessage(0, 2, 0x90, 60, 100);
        out.startQueue();
        capture->advanceBy(1);
        // tags.wait is an event loop inside the delivery of the first run-out, so tag 2 can arrive
        // only if events are still delivered while a handler is busy.
        heard = tags.wait(2000) && tags.at(0).at(0).toInt() == 2;
    });
    out.prepareQueue();
    out.queueMessage(0, 1, 0xC0, 1, 0);
    out.startQueue();
    capture->advanceBy(1);
    // Made after the message has gone out, yet in time: the run-out is delivered when wait runs
    // the event loop.
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    ASSERT_TRUE(empty.wait(5000));
    EXPECT_TRUE(heard);
}
