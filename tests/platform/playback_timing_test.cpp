// Queued playback on the stand-in render thread keeps its time when the
// thread is woken again and again (every Play first silences all notes,
// 2048 messages) and when it shares one core with busy threads.
#include "core/midi_backend.h"
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "platform/synth_engine.h"
#include "support/watched_synth.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>

using namespace kanolu;

namespace
{
using Clock = std::chrono::steady_clock;
constexpr double blockMs = 1000.0 * synthBlockFrames / synthSampleRate;

std::shared_ptr<SynthEngine> standInEngine()
{
    SynthOptions options;
    options.audio = SynthOptions::Audio::StandIn;
    options.soundfont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    options.effects = false;
    auto engine = std::make_shared<SynthEngine>(options);
    QString error;
    EXPECT_TRUE(engine->start(error)) << error.toStdString();
    EXPECT_TRUE(engine->waitUntilReady(30000)) << engine->loadError().toStdString();
    return engine;
}

// The synthesizer's backend, noting when each queued message went out.
class TimedSynthSender : public kanolu::testing::WatchedSynth
{
public:
    struct Sent {
        int data1;
        Clock::time_point at;
    };

    using WatchedSynth::WatchedSynth;

    std::vector<Sent> takeQueued()
    {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_queued, {});
    }

protected:
    void arriving(const MidiMessage &message) override
    {
        // Only the queue sends sounding notes on channel 2.
        if (message.status() == 0x91 && message.size() == 3 && message.data()[2] > 0) {
            std::lock_guard lock(m_mutex);
            m_queued.push_back({message.data()[1], Clock::now()});
        }
    }

private:
    std::mutex m_mutex;
    std::vector<Sent> m_queued;
};

// Queues notes (velocity 1, note number = its time in ms) at the given
// times, starts the queue, waits for its end and returns how far each
// note went out from its time, in ms, measured from the first.
std::vector<double> playAndMeasure(MidiOutput &out, TimedSynthSender &sender, const std::vector<int> &times)
{
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    out.prepareQueue();
    for (const int ms : times) {
        out.queueMessage(ms, 1, 0x91, ms, 1);
        out.queueMessage(ms + 1, 1, 0x81, ms, 0);
    }
    out.startQueue();
    EXPECT_TRUE(empty.wait(10000));
    const std::vector<TimedSynthSender::Sent> sent = sender.takeQueued();
    std::vector<double> errors;
    if (sent.size() != times.size()) {
        ADD_FAILURE() << sent.size() << " of " << times.size() << " notes sent";
        return errors;
    }
    for (const TimedSynthSender::Sent &s : sent) {
        const double ms = std::chrono::duration<double, std::milli>(s.at - sent.front().at).count();
        errors.push_back(ms - (s.data1 - sent.front().data1));
    }
    return errors;
}

// Keeps the calling thread, and the threads it starts from now on, on one
// core beside two threads that never rest, as on a machine busy with
// other work; undone when it goes out of scope.
class BusyCore
{
public:
    BusyCore()
    {
        pthread_getaffinity_np(pthread_self(), sizeof m_saved, &m_saved);
        int core = 0;
        while (core < CPU_SETSIZE && !CPU_ISSET(core, &m_saved))
            ++core;
        CPU_ZERO(&m_one);
        CPU_SET(core, &m_one);
        pthread_setaffinity_np(pthread_self(), sizeof m_one, &m_one);
        for (int i = 0; i < 2; ++i)
            m_busy.emplace_back([this] {
                pthread_setaffinity_np(pthread_self(), sizeof m_one, &m_one);
                while (!m_quit.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyCore()
    {
        m_quit = true;
        for (std::thread &t : m_busy)
            t.join();
        pthread_setaffinity_np(pthread_self(), sizeof m_saved, &m_saved);
    }

private:
    cpu_set_t m_saved{};
    cpu_set_t m_one{};
    std::atomic<bool> m_quit{false};
    std::vector<std::thread> m_busy;
};

// The render thread asks for real-time priority, as sound servers do; where
// the system refuses it, a busy core's scheduler alone decides its delays.
bool realTimeAllowed()
{
    bool allowed = false;
    std::thread probe([&] {
        sched_param param{};
        param.sched_priority = 1;
        allowed = pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
    });
    probe.join();
    return allowed;
}
} // namespace

TEST(PlaybackTiming, WakesDuringARestDoNotHoldTheNextTuneBack)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitized build is too slow for its timing to mean anything";
#endif
    auto engine = standInEngine();
    auto sender = std::make_shared<TimedSynthSender>(engine);
    MidiOutput out;
    out.setBackendOverride(sender);
    ASSERT_TRUE(out.openOutput());
    // A held-back clock puts every note of every try 60 ms and more out; a
    // machine busy with other work can delay one note of one try. So the
    // best of a few tries is what counts.
    const double allowed = 2 * blockMs + 3;
    double best = 1e9;
    for (int attempt = 0; attempt < 3 && best > allowed; ++attempt) {
        ASSERT_TRUE(engine->waitForRest(0, 10000));
        // Each message wakes the resting thread for one block, as every
        // message of all notes off does on a busy core.
        for (int i = 0; i < 300; ++i) {
            const int64_t rests = engine->rests();
            out.sendMessage(0xB0, 7, 100);
            ASSERT_TRUE(engine->waitForRest(rests, 10000));
        }
        const std::vector<double> errors = playAndMeasure(out, *sender, {0, 30, 60});
        ASSERT_EQ(errors.size(), 3u);
        double worst = 0;
        for (const double error : errors)
            worst = std::max(worst, std::abs(error));
        best = std::min(best, worst);
    }
    EXPECT_LE(best, allowed) << "ms from its time, at worst, in the best of three tries";
}

TEST(PlaybackTiming, ShortTunesBackToBackOnABusyCoreKeepTheirTime)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitized build is too slow for its timing to mean anything";
#endif
    if (!realTimeAllowed())
        GTEST_SKIP() << "no real-time priority here: a busy core may delay any thread";
    BusyCore busy;
    auto engine = standInEngine();
    auto sender = std::make_shared<TimedSynthSender>(engine);
    MidiOutput out;
    out.setBackendOverride(sender);
    ASSERT_TRUE(out.openOutput());
    std::mt19937 random(21);
    std::vector<double> all;
    for (int tune = 0; tune < 200; ++tune) {
        // What a Play does first: silence what the last tune left.
        for (int note = 0; note < 64; ++note)
            out.sendMessage(0x90 + note % 16, note, 0);
        const int length = 2 + static_cast<int>(random() % 12);
        const std::vector<int> times{0, length / 2, length};
        const std::vector<double> errors = playAndMeasure(out, *sender, times);
        ASSERT_EQ(errors.size(), times.size()) << "tune " << tune;
        for (const double error : errors)
            all.push_back(std::abs(error));
        // The pause before the next Play is part of the test, not a wait
        // for a result.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 15000));
    }
    // A note is placed at the block start nearest its time (half a block),
    // and the first block after a rest may come up to a block early. A
    // held-back clock was 60 ms and more out; the few notes allowed past two
    // blocks are room for a machine that runs other real-time threads on the
    // same core at once (other tests), which may hold any thread back.
    std::sort(all.begin(), all.end());
    const double nearlyAll = all[all.size() * 99 / 100];
    EXPECT_LE(nearlyAll, 2 * blockMs + 2.0) << "ms from its time, for 99 notes in 100";
    EXPECT_LE(all.back(), 20.0) << "ms from its time, at worst";
}
