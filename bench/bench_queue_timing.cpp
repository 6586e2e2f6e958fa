// Queue timing through the built-in synthesizer: a test tune of several
// thousand notes is queued at several speeds and rendered offline, block by
// block, exactly as the audio thread renders; each note's onset is found in
// the rendered sound and compared with its queue time.
//
// Goal: the largest onset error under 0.75 ms (just over half a 64-frame
// block) and the median under 0.4 ms, at every speed.
//
// Each note is cut by All Sound Off half-way to the next one, so that the
// sound before every onset is exact silence and the onset is the first
// frame that is not (reverb and chorus are off for the same reason).
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "platform/synth_engine.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

using namespace kanolu;

namespace
{
constexpr int noteCount = 3000;
constexpr int spacingMs = 60; // queue time between notes, before the speed change
constexpr double goalMaxMs = 0.75;
constexpr double goalMedianMs = 0.4;

struct Figures {
    int found = 0;
    double maxMs = 0;
    double medianMs = 0;
    double meanSignedMs = 0;
};

// Finds onsets in a stream of rendered frames: the first frame with sound
// after at least a block of silence, matched in order with the notes.
class OnsetFinder
{
public:
    OnsetFinder(const std::vector<int> &noteTimes, int speed, int64_t originFrame)
        : m_noteTimes(noteTimes), m_speed(speed), m_origin(originFrame)
    {
        m_errors.reserve(noteTimes.size());
    }

    void add(const float *interleaved, int frames)
    {
        for (int i = 0; i < frames; ++i, ++m_frame) {
            const bool silent = interleaved[2 * i] == 0.0f && interleaved[2 * i + 1] == 0.0f;
            if (!silent && m_silentRun >= synthBlockFrames && m_errors.size() < m_noteTimes.size()) {
                const double due =
                    static_cast<double>(m_origin) +
                    static_cast<double>(scaledQueueTimeNs(m_noteTimes[m_errors.size()], m_speed)) *
                        synthSampleRate / 1e9;
                m_errors.push_back((static_cast<double>(m_frame) - due) * 1000.0 / synthSampleRate);
            }
            m_silentRun = silent ? m_silentRun + 1 : 0;
        }
    }

    Figures figures() const
    {
        Figures f;
        f.found = static_cast<int>(m_errors.size());
        if (m_errors.empty())
            return f;
        std::vector<double> magnitudes;
        double sum = 0;
        for (double e : m_errors) {
            magnitudes.push_back(std::fabs(e));
            sum += e;
        }
        std::sort(magnitudes.begin(), magnitudes.end());
        f.maxMs = magnitudes.back();
        f.medianMs = magnitudes[magnitudes.size() / 2];
        f.meanSignedMs = sum / static_cast<double>(m_errors.size());
        return f;
    }

private:
    const std::vector<int> &m_noteTimes;
    int m_speed;
    int64_t m_origin;
    int64_t m_frame = 0;
    int64_t m_silentRun = 1 << 20;
    std::vector<double> m_errors;
};

void queueTestTune(MidiOutput &out, int speed, const std::vector<int> &noteTimes)
{
    out.prepareQueue();
    out.setSpeedChange(speed);
    out.queueMessage(0, 0, 0xC0, 0, 0);
    for (size_t i = 0; i < noteTimes.size(); ++i) {
        const int t = noteTimes[i];
        const int tag = static_cast<int>(i);
        out.queueMessage(t, tag, 0x90, 60, 100);
        out.queueMessage(t + spacingMs / 4, tag, 0x80, 60, 0);
        out.queueMessage(t + spacingMs / 2, tag, 0xB0, 120, 0); // all sound off
    }
}

std::vector<int> makeNoteTimes(int count, int firstMs)
{
    // Whole milliseconds spread over every position inside a block.
    std::mt19937 random(20240601);
    std::vector<int> times;
    for (int i = 0; i < count; ++i)
        times.push_back(firstMs + i * spacingMs + static_cast<int>(random() % (spacingMs / 4)));
    return times;
}

Figures measureOffline(SynthEngine &engine, MidiOutput &out, int speed, const std::vector<int> &noteTimes)
{
    queueTestTune(out, speed, noteTimes);
    // Rendering by hand, the queue's time 0 is the next block rendered.
    OnsetFinder finder(noteTimes, speed, 0);
    out.startQueue();
    const int64_t endNs = scaledQueueTimeNs(noteTimes.back() + spacingMs, speed);
    const int64_t totalFrames = endNs * synthSampleRate / 1000000000 + 4 * synthBlockFrames;
    std::vector<float> chunk(2 * 4096 * synthBlockFrames);
    for (int64_t frame = 0; frame < totalFrames; frame += static_cast<int64_t>(chunk.size() / 2)) {
        engine.render(chunk.data(), static_cast<int>(chunk.size() / 2));
        finder.add(chunk.data(), static_cast<int>(chunk.size() / 2));
    }
    return finder.figures();
}

// Keeps what the stand-in render thread renders.
class Recorder : public AudioTap
{
public:
    explicit Recorder(size_t frames) { m_samples.reserve(2 * frames); }
    void rendered(const float *interleaved, int frames) override
    {
        if (m_samples.size() + 2 * static_cast<size_t>(frames) <= m_samples.capacity())
            m_samples.insert(m_samples.end(), interleaved, interleaved + 2 * frames);
    }
    const std::vector<float> &samples() const { return m_samples; }

private:
    std::vector<float> m_samples;
};

Figures measureStandIn(int notes, double &seconds)
{
    SynthOptions options;
    options.audio = SynthOptions::Audio::StandIn;
    options.effects = false;
    auto engine = std::make_shared<SynthEngine>(options);
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000))
        return {};
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    out.openOutput();
    // A marker note at time 0 shows where the stream put the queue's start
    // (time 0 is the first frame of a block).
    std::vector<int> noteTimes = makeNoteTimes(notes, 100);
    noteTimes.insert(noteTimes.begin(), 0);
    queueTestTune(out, 0, noteTimes);
    const double total = (noteTimes.back() + spacingMs) / 1000.0 + 1.0;
    Recorder recorder(static_cast<size_t>(total * synthSampleRate));
    engine->addTap(&recorder);
    QEventLoop loop;
    QObject::connect(&out, &MidiOutput::queueEmpty, &loop, &QEventLoop::quit);
    QTimer::singleShot(static_cast<int>(total * 1000) + 10000, &loop, &QEventLoop::quit);
    out.startQueue();
    loop.exec();
    // A few blocks more, so the last note is in the recording.
    const int64_t until = engine->framesRendered() + 8 * synthBlockFrames;
    while (engine->framesRendered() < until)
        QThread::msleep(2);
    engine->removeTap(&recorder);
    seconds = static_cast<double>(recorder.samples().size()) / 2 / synthSampleRate;

    const std::vector<float> &samples = recorder.samples();
    int64_t origin = -1;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0.0f) {
            origin = static_cast<int64_t>(i / 2) / synthBlockFrames * synthBlockFrames;
            break;
        }
    if (origin < 0)
        return {};
    const std::vector<int> timedNotes(noteTimes.begin() + 1, noteTimes.end());
    OnsetFinder finder(timedNotes, 0, origin);
    // Skip the marker: start after its sound has been cut.
    const int64_t skip =
        origin + static_cast<int64_t>(spacingMs / 2 * synthSampleRate / 1000) + synthBlockFrames;
    std::vector<float> silence(2 * static_cast<size_t>(skip), 0.0f);
    finder.add(silence.data(), static_cast<int>(skip));
    finder.add(samples.data() + 2 * skip, static_cast<int>(samples.size() / 2 - static_cast<size_t>(skip)));
    return finder.figures();
}

bool report(const char *what, int speed, const Figures &f, int expected)
{
    const bool met = f.found == expected && f.maxMs < goalMaxMs && f.medianMs < goalMedianMs;
    std::printf(
        "%s speed change %+4d: %d/%d onsets, max error %.3f ms, median %.3f ms, mean signed %+.3f ms  %s\n",
        what, speed, f.found, expected, f.maxMs, f.medianMs, f.meanSignedMs, met ? "met" : "NOT MET");
    return met;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SynthOptions options;
    options.audio = SynthOptions::Audio::Manual;
    options.effects = false;
    auto engine = std::make_shared<SynthEngine>(options);
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000)) {
        std::printf("bench_queue_timing: the synthesizer did not start: %s%s\n", qPrintable(error),
                    qPrintable(engine->loadError()));
        return 1;
    }
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    if (!out.openOutput()) {
        std::printf("bench_queue_timing: %s\n", qPrintable(out.outputError()));
        return 1;
    }

    const std::vector<int> noteTimes = makeNoteTimes(noteCount, 100);
    std::printf("Queue timing through the built-in synthesizer (%s)\n", qPrintable(defaultSoundfontPath()));
    std::printf("goal: max onset error < %.2f ms, median < %.2f ms at every speed\n", goalMaxMs,
                goalMedianMs);
    bool allMet = true;
    for (int speed : {0, 100, 500, -100, -500})
        allMet = report("offline, 3000 notes,", speed, measureOffline(*engine, out, speed, noteTimes),
                        noteCount) &&
                 allMet;

    // The same through the render thread that stands in for a sound card,
    // in real time.
    constexpr int standInNotes = 150;
    double seconds = 0;
    const Figures live = measureStandIn(standInNotes, seconds);
    allMet = report("stand-in thread, 150 notes,", 0, live, standInNotes) && allMet;
    std::printf("(%.1f s rendered in real time)\n", seconds);
    std::printf("queue timing goal %s\n", allMet ? "met" : "NOT MET");
    return 0;
}
