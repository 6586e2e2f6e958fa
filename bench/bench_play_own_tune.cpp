// Play of the program's own tune: from the press of Play to its first note
// going out, for tunes of 1,000, 20,000 and 50,000 notes. The tune is
// queued to the capture backend, whose clock is stepped to the queue's
// time 0 at once, so what is measured is the program's own part. Goal:
// under 20 ms at 50,000 notes, for the first Play in a fresh program and
// the median of the Plays after it.
#include "bench/bench_support.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/queued_playback.h"
#include "core/tune_store.h"
#include "tests/support/captured_output.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace kanolu;

namespace
{

constexpr int sizes[] = {1000, 20000, 50000};
constexpr int runs = 9;
constexpr double goalMs = 20.0;
constexpr int goalNotes = 50000;

// That many notes over the three melodic tracks and the drums.
TrackLists makeTune(int notes)
{
    TrackLists lists;
    for (int i = 0; i < notes; ++i) {
        const int track = 1 + i % 4;
        const int status = 144 + (track == 4 ? 9 : track - 1);
        const double start = 0.05 * (i / 4);
        const int note = 40 + (i * 7) % 40;
        lists[static_cast<size_t>(track)] << formatTrackEvent(start, kindNoteOn, status, note, 90)
                                          << formatTrackEvent(start + 0.04, kindNoteOff, status, note, 0);
    }
    for (int t = 1; t <= 4; ++t)
        std::sort(lists[t].begin(), lists[t].end());
    return lists;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::shared_ptr<CaptureBackend> capture;
    MidiOutput &out = MIDIOutput1();
    if (!testing::openCapturedOutput(capture)) {
        std::fprintf(stderr, "bench_play_own_tune: cannot open the capture output\n");
        return 1;
    }
    InstrumentSlots instruments{};
    instruments.fill(-1);
    instruments[1] = 1;
    instruments[2] = 25;
    instruments[3] = 33;

    for (const int notes : sizes) {
        const TrackLists tune = makeTune(notes);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            capture->clearMessages();
            const auto start = bench::Clock::now();
            const bool queued = queueTune(tune, 0, instruments, 0);
            if (queued)
                out.startQueue();
            capture->advanceBy(0);
            const double ms = bench::msSince(start);
            if (!queued || capture->messages().empty()) {
                std::fprintf(stderr, "bench_play_own_tune: the tune of %d notes did not start\n", notes);
                return 1;
            }
            times.push_back(ms);
            out.stopQueue();
        }
        const double first = times.front();
        const double median = bench::median({times.begin() + 1, times.end()});
        std::printf("%d notes: Play to first note %.2f ms the first time, median %.2f ms after it\n", notes,
                    first, median);
        if (notes == goalNotes) {
            const bool met = first < goalMs && median < goalMs;
            std::printf("goal: under %.0f ms at %d notes, first and median: %s\n", goalMs, goalNotes,
                        met ? "met" : "NOT MET");
        }
    }
    testing::releaseOutput();
    return 0;
}
