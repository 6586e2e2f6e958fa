// How long queueMidiFile takes to put a large file into the output's queue:
// the time between pressing Play on another program's file and the music
// starting. A file of 100,000 events (nine tracks, a tempo change every
// beat) is queued to the capture backend, whose clock never runs, so only
// the queueing is measured. Goals: the first run of a fresh program under
// 20 ms in every one of ten fresh processes, and the median of the runs
// after it under 5 ms. The program runs itself ten times to measure that.
#include "bench/bench_support.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/queued_playback.h"
#include "core/smf.h"
#include "tests/support/captured_output.h"

#include <QCoreApplication>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace kanolu;

namespace
{

constexpr int totalEvents = 100000;
constexpr int musicTracks = 8;
constexpr int runs = 16;
// Tempo changes every beat, so every event's time goes through the map.
constexpr int tempoChanges = 2000;
constexpr int processes = 10;
constexpr double goalFirstMs = 20.0;
constexpr double goalMedianMs = 5.0;
const char childArgument[] = "--one-process";

SmfFile makeFile()
{
    SmfFile file;
    file.setTicksPerQuarter(480);
    SmfTrack tempo;
    for (int i = 0; i < tempoChanges; ++i)
        tempo.addTempo(i == 0 ? 0 : 480, static_cast<uint32_t>(400000 + (i % 50) * 4000));
    file.tracks.push_back(tempo);

    // The rest are notes, each track closed by its end-of-track event.
    const int rest = totalEvents - (tempoChanges + 1);
    for (int t = 0; t < musicTracks; ++t) {
        SmfTrack track;
        const auto channel = static_cast<uint8_t>(t);
        const int trackEvents = rest / musicTracks + (t < rest % musicTracks ? 1 : 0);
        for (int i = 0; i < trackEvents - 1; ++i) {
            const auto note = static_cast<uint8_t>(36 + (i / 2 + t * 5) % 60);
            if (i % 2 == 0)
                track.addChannel(i == 0 ? 0 : 60, static_cast<uint8_t>(0x90 | channel), note, 90);
            else
                track.addChannel(180, static_cast<uint8_t>(0x90 | channel), note, 0);
        }
        file.tracks.push_back(track);
    }
    return file;
}

} // namespace

// Runs the program afresh that many times; each prints its first run and
// its median. Returns 1 when any run could not be measured.
int runProcesses(const QString &program)
{
    std::vector<double> firsts;
    std::vector<double> medians;
    for (int p = 0; p < processes; ++p) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(program, {QString::fromLatin1(childArgument)});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            std::fprintf(stderr, "bench_queue_midi_file: process %d could not run\n", p + 1);
            return 1;
        }
        const QByteArray output = child.readAllStandardOutput();
        double first = 0;
        double median = 0;
        if (std::sscanf(output.constData(), "%lf %lf", &first, &median) != 2) {
            std::fprintf(stderr, "bench_queue_midi_file: process %d printed no figures\n", p + 1);
            return 1;
        }
        firsts.push_back(first);
        medians.push_back(median);
    }
    const double worstFirst = *std::max_element(firsts.begin(), firsts.end());
    std::sort(medians.begin(), medians.end());
    const double median = medians[medians.size() / 2];
    std::printf("first run in each of %d fresh processes:", processes);
    for (const double f : firsts)
        std::printf(" %.2f", f);
    std::printf(" ms\n");
    std::printf("goal: first run under %.0f ms in every process (worst %.2f ms): %s\n", goalFirstMs,
                worstFirst, worstFirst < goalFirstMs ? "met" : "NOT MET");
    std::printf("goal: median of the later runs under %.0f ms (%.2f ms, median of the processes): %s\n",
                goalMedianMs, median, median < goalMedianMs ? "met" : "NOT MET");
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool child = argc > 1 && std::string(argv[1]) == childArgument;
    if (!child) {
        std::printf("queueMidiFile, %d events in %d tracks (%d tempo changes)\n", totalEvents,
                    musicTracks + 1, tempoChanges);
        return runProcesses(QCoreApplication::applicationFilePath());
    }

    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeSmf(makeFile(), bytes, error)) {
        std::fprintf(stderr, "bench_queue_midi_file: cannot build the file: %s\n", error.c_str());
        return 1;
    }
    MidiFile &file = Midifile1();
    file.setFileName(QStringLiteral("bench.mid"));
    if (!file.readBytes(bytes)) {
        std::fprintf(stderr, "bench_queue_midi_file: cannot read the file: %s\n",
                     file.errorText().toUtf8().constData());
        return 1;
    }
    // Meta events sound nothing and are not queued; the mark at the end is.
    int events = 1;
    for (const SmfTrack &track : file.contents().tracks)
        for (const SmfEvent &e : track.events)
            events += e.isMeta() ? 0 : 1;

    MidiOutput &out = MIDIOutput1();
    std::shared_ptr<CaptureBackend> capture;
    if (!testing::openCapturedOutput(capture)) {
        std::fprintf(stderr, "bench_queue_midi_file: cannot open the capture output\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = bench::Clock::now();
        const bool queued = queueMidiFile(0);
        const double ms = bench::msSince(start);
        if (!queued || out.queuedMessageCount() != events) {
            std::fprintf(stderr, "bench_queue_midi_file: queued %d of %d events\n", out.queuedMessageCount(),
                         events);
            return 1;
        }
        times.push_back(ms);
    }
    testing::releaseOutput();

    // The first run also pays for the queue's memory, which a fresh
    // program has not touched yet; later runs reuse it, as a program that
    // has played once does.
    const double first = times.front();
    const double median = bench::median({times.begin() + 1, times.end()});
    std::printf("%.3f %.3f\n", first, median);
    return 0;
}
