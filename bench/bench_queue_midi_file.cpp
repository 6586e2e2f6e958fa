// How long queueMidiFile takes to put a large file into the output's queue:
// the time between pressing Play on another program's file and the music
// starting. A file of 100,000 events (nine tracks, a tempo change every
// beat) is queued to the capture backend, whose clock never runs, so only
// the queueing is measured. Goal: under 20 ms, for the first run of a fresh
// program as well as for the runs after it.
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/queued_playback.h"
#include "core/smf.h"

#include <QCoreApplication>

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
constexpr double goalMs = 20.0;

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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);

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
    int events = 0;
    for (int t = 1; t <= file.fileTrackCount(); ++t) {
        file.setFileTrack(t);
        events += file.fileEventCount();
    }

    MidiOutput &out = MIDIOutput1();
    out.setBackendOverride(std::make_shared<CaptureBackend>(CaptureBackend::Clock::Manual));
    out.setOutputDevice(0);
    if (!out.openOutput()) {
        std::fprintf(stderr, "bench_queue_midi_file: cannot open the capture output\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const bool queued = queueMidiFile(0);
        const auto end = std::chrono::steady_clock::now();
        if (!queued || out.queuedMessageCount() != events) {
            std::fprintf(stderr, "bench_queue_midi_file: queued %d of %d events\n", out.queuedMessageCount(),
                         events);
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    out.closeOutput();
    out.setBackendOverride(nullptr);

    // The first run also pays for the queue's memory, which a fresh
    // program has not touched yet; later runs reuse it, as a program that
    // has played once does.
    const double first = times.front();
    std::sort(times.begin() + 1, times.end());
    const double median = times[1 + (times.size() - 1) / 2];
    const double worst = times.back();
    std::printf("queueMidiFile, %d events in %d tracks (%d tempo changes)\n", events, file.fileTrackCount(),
                tempoChanges);
    std::printf("first run %.2f ms, median %.2f ms and worst %.2f ms over the %d runs after it\n", first,
                median, worst, runs - 1);
    std::printf("goal: first run and median under %.0f ms: %s\n", goalMs,
                first < goalMs && median < goalMs ? "met" : "NOT MET");
    return 0;
}
