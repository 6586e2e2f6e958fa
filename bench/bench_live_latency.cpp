// Live latency: from sendMessage of a note-on to the first audio frame that
// carries it, through the program's own synthesizer set-up (the system's
// audio where it opens, else the render thread that stands in for it).
//
// A block is rendered when the audio needs it; its first frame is heard
// after the audio device's own buffer, which this figure leaves out.
// Goal: under 5 ms plus that buffer.
#include "core/midi_output.h"
#include "platform/synth_engine.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

using namespace kanolu;

namespace
{
using Clock = std::chrono::steady_clock;

// Notes the time the first block with sound was rendered, and where in it
// the sound begins.
class OnsetTap : public AudioTap
{
public:
    void rendered(const float *interleaved, int frames) override
    {
        if (m_found.load(std::memory_order_acquire))
            return;
        for (int i = 0; i < 2 * frames; ++i) {
            if (interleaved[i] != 0.0f) {
                m_renderTime = Clock::now();
                m_offsetFrames = i / 2;
                m_found.store(true, std::memory_order_release);
                return;
            }
        }
    }
    void reset() { m_found.store(false, std::memory_order_release); }
    bool found() const { return m_found.load(std::memory_order_acquire); }
    Clock::time_point onsetTime() const
    {
        return m_renderTime +
               std::chrono::nanoseconds(static_cast<int64_t>(m_offsetFrames) * 1000000000 / synthSampleRate);
    }

private:
    std::atomic<bool> m_found{false};
    Clock::time_point m_renderTime;
    int m_offsetFrames = 0;
};

void waitFor(const std::function<bool()> &done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SynthOptions options;
    options.effects = false; // silence between the notes is then exact
    auto engine = std::make_shared<SynthEngine>(options);
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000)) {
        std::printf("bench_live_latency: the synthesizer did not start: %s%s\n", qPrintable(error),
                    qPrintable(engine->loadError()));
        return 1;
    }
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    if (!out.openOutput()) {
        std::printf("bench_live_latency: %s\n", qPrintable(out.outputError()));
        return 1;
    }
    OnsetTap tap;
    engine->addTap(&tap);

    constexpr int trials = 300;
    std::mt19937 random(7);
    std::vector<double> latencies;
    int missed = 0;
    for (int i = 0; i < trials; ++i) {
        // A random wait puts each send at another point of the block.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 5000));
        tap.reset();
        const auto sent = Clock::now();
        out.sendMessage(0x90, 60, 100);
        waitFor([&] { return tap.found(); }, 1000);
        if (!tap.found()) {
            ++missed;
            continue;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(tap.onsetTime() - sent).count());
        out.sendMessage(0xB0, 120, 0); // all sound off
        out.sendMessage(0x80, 60, 0);
        // Wait for silence before the next note.
        const int64_t until = engine->framesRendered() + 4 * synthBlockFrames;
        waitFor([&] { return engine->framesRendered() >= until; }, 1000);
    }
    engine->removeTap(&tap);
    if (latencies.empty()) {
        std::printf("bench_live_latency: no note was heard\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[latencies.size() * 99 / 100];
    const double worst = latencies.back();
    std::printf("Live latency, sendMessage to the first frame with the note (%s audio, %d notes)\n",
                qPrintable(engine->audioDriverName()), trials);
    std::printf("median %.3f ms, 99th percentile %.3f ms, max %.3f ms, missed %d\n", median, p99, worst,
                missed);
    std::printf("goal: under 5 ms plus the audio device's own buffer: %s\n",
                p99 < 5.0 && missed == 0 ? "met" : "NOT MET");
    return 0;
}
