// Reading and writing throughput of our standard MIDI file code against
// libsmf, side by side in the same run, on a generated corpus from a few
// kilobytes to 10 MB. Goal: at least three times libsmf's throughput on
// both.
//
// Reading: from bytes in memory to a file in memory (giving the memory
// back is not timed). libsmf also works out every event's time in seconds
// while it reads, so ours is compared with that work done too (the plain
// read is shown beside it). The smallest file's ratios, where a program's
// fixed costs weigh most, are reported beside the whole corpus's. Writing: from a
// file in memory to a file in a RAM folder (/dev/shm where there is one),
// as libsmf can only write files.
//
// libsmf's writing, and its giving back of a file's memory, take time that
// grows with the square of the number of events. It therefore runs in a
// child process that is cut off after a time limit (its ratio then shown
// as a lower bound) and that simply exits rather than free large files.
#include "core/smf.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifdef KANOLU_HAVE_LIBSMF
#include <smf.h>
#endif

using namespace kanolu;

namespace
{

using Clock = std::chrono::steady_clock;

// A small, fixed pseudo-random sequence, so every run measures the same files.
struct Random {
    uint32_t state;
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    uint32_t below(uint32_t n) { return next() % n; }
};

// A format-1 file of about `targetBytes`: a conductor track with tempo and
// time signature changes, and tracks of notes, controllers, pitch bends,
// texts and the odd system-exclusive message, as sequencers write them.
SmfFile makeFile(size_t targetBytes, uint32_t seed)
{
    Random rnd{seed};
    SmfFile f;
    f.format = 1;
    f.setTicksPerQuarter(480);
    const size_t musicTracks = targetBytes < 50000 ? 3 : 15;
    f.tracks.resize(musicTracks + 1);
    // Running status makes a note event about three bytes.
    const size_t events = targetBytes / 3;
    const size_t perTrack = events / musicTracks + 1;

    SmfTrack &conductor = f.tracks[0];
    conductor.addMeta(0, metaTrackName, "Conductor");
    conductor.addMeta(0, metaTimeSignature, std::string("\x04\x02\x18\x08", 4));
    const uint64_t length = perTrack * 120;
    for (uint64_t tick = 0; tick < length; tick += 7680)
        conductor.addTempo(tick == 0 ? 0 : 7680, 400000 + rnd.below(300000));

    for (size_t t = 1; t <= musicTracks; ++t) {
        SmfTrack &track = f.tracks[t];
        track.events.reserve(perTrack + 16);
        const auto channel = static_cast<uint8_t>((t - 1) % 16);
        track.addMeta(0, metaTrackName, "Track " + std::to_string(t));
        track.addChannel(0, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(rnd.below(128)));
        size_t n = 2;
        while (n < perTrack) {
            const auto note = static_cast<uint8_t>(36 + rnd.below(60));
            track.addChannel(rnd.below(4) == 0 ? 0 : 60 + rnd.below(200),
                             static_cast<uint8_t>(0x90 | channel), note,
                             static_cast<uint8_t>(40 + rnd.below(80)));
            track.addChannel(30 + rnd.below(400), static_cast<uint8_t>(0x90 | channel), note, 0);
            n += 2;
            if (n % 16 == 0) {
                track.addChannel(0, static_cast<uint8_t>(0xB0 | channel), 7,
                                 static_cast<uint8_t>(rnd.below(128)));
                ++n;
            }
            if (n % 50 == 0) {
                track.addChannel(5, static_cast<uint8_t>(0xE0 | channel),
                                 static_cast<uint8_t>(rnd.below(128)), static_cast<uint8_t>(rnd.below(128)));
                ++n;
            }
            if (n % 500 == 0) {
                track.addMeta(0, metaText, "verse " + std::to_string(n));
                ++n;
            }
            if (n % 2000 == 0) {
                track.addSysEx(0, 0xF0, std::string("\x41\x10\x42\x12\x40\x00\x7F\x00\x41\xF7", 10));
                ++n;
            }
        }
    }
    return f;
}

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds per run of `work`, which times its own measured part and returns
// it. At least three runs and 0.4 s of measured time, after a warm-up run;
// a run longer than that is measured once.
template <class Work> double timePerRun(Work work)
{
    const double first = work();
    if (first >= 0.4)
        return first;
    int runs = 0;
    double measured = 0;
    do {
        measured += work();
        ++runs;
    } while (measured < 0.4 || runs < 3);
    return measured / runs;
}

// timePerRun in a child process cut off after `limit` seconds: -1 then.
template <class Work> double timeInChild(Work work, unsigned limit)
{
    std::fflush(stdout);
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
        alarm(limit);
        const double seconds = timePerRun(work);
        if (write(pipeFds[1], &seconds, sizeof seconds) != sizeof seconds)
            _exit(1);
        _exit(0); // no freeing: the process's memory goes with it
    }
    close(pipeFds[1]);
    double seconds = -1;
    const bool got = read(pipeFds[0], &seconds, sizeof seconds) == sizeof seconds;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

volatile size_t sink = 0; // keeps the optimiser from dropping the work

bool saveBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

long fileSize(const std::string &path)
{
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

std::string sizeText(size_t bytes)
{
    char text[32];
    if (bytes >= 1000000)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / 1e6);
    else
        std::snprintf(text, sizeof text, "%.1f KB", bytes / 1e3);
    return text;
}

struct Totals {
    double bytes = 0;
    double ours = 0;
    double peer = 0;
    bool cut = false;
};

// Longest a libsmf measurement may take, in seconds.
constexpr unsigned libsmfLimit = 30;

} // namespace

int main()
{
    // Keep freed memory for the next run instead of handing it back to the
    // system: otherwise every run pays for fresh pages, which some sandboxes
    // make slower than the reading itself, and the figures measure that.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::string folder = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    folder += "/kanolu_bench_midifile_XXXXXX";
    if (!mkdtemp(folder.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string oursPath = folder + "/ours.mid";
    const std::string peerPath = folder + "/libsmf.mid";

#ifdef KANOLU_HAVE_LIBSMF
    std::printf("MIDI file throughput, ours against libsmf %s (MB of file a second)\n", smf_get_version());
#else
    std::printf("MIDI file throughput (MB of file a second); libsmf was not found, so no ratio\n");
#endif
    std::printf("%9s %9s | %9s %9s %9s %8s | %9s %9s %8s\n", "file", "events", "read", "+times", "libsmf",
                "ratio", "write", "libsmf", "ratio");

    Totals reading, writing;
    double smallestRead = 0; // the smallest file's ratios; below 0: cut off
    double smallestWrite = 0;
    size_t smallestBytes = 0;
    const size_t sizes[] = {4000, 40000, 400000, 2000000, 10000000};
    uint32_t seed = 12345;
    for (const size_t target : sizes) {
        std::vector<uint8_t> bytes;
        std::string error;
        if (!writeSmf(makeFile(target, seed++), bytes, error, {true})) {
            std::fprintf(stderr, "corpus: %s\n", error.c_str());
            return 1;
        }
        SmfFile file;
        if (!readSmf(bytes.data(), bytes.size(), file, error)) {
            std::fprintf(stderr, "corpus: %s\n", error.c_str());
            return 1;
        }
        size_t events = 0;
        for (const SmfTrack &t : file.tracks)
            events += t.events.size();
        const double megabytes = bytes.size() / 1e6;

        const double read = timePerRun([&] {
            SmfFile f;
            std::string e;
            const auto start = Clock::now();
            readSmf(bytes.data(), bytes.size(), f, e);
            const double seconds = secondsSince(start);
            sink = sink + f.tracks.size();
            return seconds;
        });
        const double readTimed = timePerRun([&] {
            SmfFile f;
            std::string e;
            const auto start = Clock::now();
            readSmf(bytes.data(), bytes.size(), f, e);
            const TempoMap map(f); // one for every track of a format-1 file
            for (const SmfTrack &t : f.tracks)
                sink = sink + map.eventTimesMs(t).size();
            return secondsSince(start);
        });
        const double write = timePerRun([&] {
            std::vector<uint8_t> out;
            std::string e;
            const auto start = Clock::now();
            writeSmf(file, out, e);
            if (!saveBytes(oursPath, out))
                std::abort();
            return secondsSince(start);
        });

        double peerRead = 0; // -1: cut off
        double peerWrite = 0;
#ifdef KANOLU_HAVE_LIBSMF
        peerRead = timeInChild(
            [&] {
                const auto start = Clock::now();
                smf_t *s = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
                const double seconds = secondsSince(start);
                if (!s)
                    std::abort();
                if (events < 20000)
                    smf_delete(s);
                return seconds;
            },
            libsmfLimit);
        smf_t *loaded = nullptr; // loaded in the child, once
        peerWrite = timeInChild(
            [&] {
                if (!loaded)
                    loaded = smf_load_from_memory(bytes.data(), static_cast<int>(bytes.size()));
                if (!loaded)
                    std::abort();
                const auto start = Clock::now();
                if (smf_save(loaded, peerPath.c_str()) != 0)
                    std::abort();
                return secondsSince(start);
            },
            libsmfLimit);
        // Both write every event with its full status: files of one size.
        if (peerWrite > 0 && fileSize(peerPath) != fileSize(oursPath))
            std::printf("(written sizes differ: ours %ld, libsmf %ld bytes)\n", fileSize(oursPath),
                        fileSize(peerPath));
#endif

        // A cut-off peer counts as having taken the whole limit: a lower bound.
        auto peerSeconds = [](double peer) { return peer < 0 ? double(libsmfLimit) : peer; };
        auto rate = [megabytes](double seconds, bool cut) {
            char text[16];
            if (cut)
                std::snprintf(text, sizeof text, "<%.2f", megabytes / seconds);
            else
                std::snprintf(text, sizeof text, "%.1f", seconds > 0 ? megabytes / seconds : 0.0);
            return std::string(text);
        };
        auto ratio = [](double ours, double peer, bool cut) {
            char text[16];
            std::snprintf(text, sizeof text, "%s%.1fx", cut ? ">" : "", peer > 0 ? peer / ours : 0.0);
            return std::string(text);
        };
        const bool readCut = peerRead < 0;
        const bool writeCut = peerWrite < 0;
        std::printf("%9s %9zu | %9.1f %9.1f %9s %8s | %9.1f %9s %8s\n", sizeText(bytes.size()).c_str(),
                    events, megabytes / read, megabytes / readTimed,
                    rate(peerSeconds(peerRead), readCut).c_str(),
                    ratio(readTimed, peerSeconds(peerRead), readCut).c_str(), megabytes / write,
                    rate(peerSeconds(peerWrite), writeCut).c_str(),
                    ratio(write, peerSeconds(peerWrite), writeCut).c_str());
        std::fflush(stdout);
        reading.bytes += megabytes;
        if (target == sizes[0]) {
            smallestRead = readCut ? -1 : peerSeconds(peerRead) / readTimed;
            smallestWrite = writeCut ? -1 : peerSeconds(peerWrite) / write;
            smallestBytes = bytes.size();
        }
        reading.ours += readTimed;
        reading.peer += peerSeconds(peerRead);
        reading.cut = reading.cut || readCut;
        writing.bytes += megabytes;
        writing.ours += write;
        writing.peer += peerSeconds(peerWrite);
        writing.cut = writing.cut || writeCut;
    }
    std::remove(oursPath.c_str());
    std::remove(peerPath.c_str());
    rmdir(folder.c_str());

    // "read" is the plain read; "+times" adds every event's time through
    // the tempo map, the work libsmf does as it reads. Reading ratios are
    // of "+times", like with like.
#ifdef KANOLU_HAVE_LIBSMF
    const double readRatio = reading.peer / reading.ours;
    const double writeRatio = writing.peer / writing.ours;
    std::printf("whole corpus: reading %s%.1fx, writing %s%.1fx libsmf's throughput (goal: 3x): %s\n",
                reading.cut ? ">" : "", readRatio, writing.cut ? ">" : "", writeRatio,
                readRatio >= 3 && writeRatio >= 3 ? "met" : "NOT MET");
    if (smallestRead >= 0 && smallestWrite >= 0)
        std::printf("smallest file (%s): reading %.1fx, writing %.1fx libsmf's throughput (goal: 3x): %s\n",
                    sizeText(smallestBytes).c_str(), smallestRead, smallestWrite,
                    smallestRead >= 3 && smallestWrite >= 3 ? "met" : "NOT MET");
    if (reading.cut || writing.cut)
        std::printf("(\">\" and \"<\": libsmf did not finish within %u s and was stopped)\n", libsmfLimit);
#endif
    return 0;
}
