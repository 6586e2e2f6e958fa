// What the program's synthesizer costs while nothing plays: after a note
// has died away, how often the process's other threads wake and how much of
// a core they take over a few idle seconds; then how soon a note sent to the
// resting synthesizer is rendered.
//
// Goal: under 5 wake-ups a second and 0.1% of a core while idle, and the
// note rendered within one 64-frame block (1.45 ms) of being sent.
#include "core/midi_output.h"
#include "platform/synth_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

using namespace kanolu;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double idleSeconds = 5.0;
constexpr double goalWakeUps = 5.0;       // a second
constexpr double goalCorePercent = 0.1;   // of one core
constexpr double goalFirstBlockMs = 1.45; // one block
constexpr int trials = 50;

// Context switches of every thread but this one: each time a thread goes
// to sleep or is put aside, it has woken before.
long long otherThreadsSwitches()
{
    const QString own = QString::number(static_cast<long>(syscall(SYS_gettid)));
    long long total = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (tid == own)
            continue;
        QFile status(tasks.filePath(tid) + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.contains("ctxt_switches:"))
                total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    }
    return total;
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The CPU time of every thread but this one.
double otherThreadsCpu()
{
    return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

// Until the engine has let the sound go: the stand-in thread asleep, or
// with a sound card the synthesizer left alone.
bool waitUntilIdle(SynthEngine &engine, int64_t rests)
{
    if (engine.audioDriverName() == QLatin1String("stand-in"))
        return engine.waitForRest(rests, 10000);
    const auto end = Clock::now() + std::chrono::seconds(10);
    while (!engine.isSilent() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return engine.isSilent();
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto engine = std::make_shared<SynthEngine>();
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000)) {
        std::printf("bench_idle: the synthesizer did not start: %s%s\n", qPrintable(error),
                    qPrintable(engine->loadError()));
        return 1;
    }
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    if (!out.openOutput()) {
        std::printf("bench_idle: %s\n", qPrintable(out.outputError()));
        return 1;
    }
    const bool standIn = engine->audioDriverName() == QLatin1String("stand-in");

    // A note as the user would play it, then nothing.
    int64_t rests = engine->rests();
    out.sendMessage(0x90, 60, 100);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    out.sendMessage(0x80, 60, 0);
    if (!waitUntilIdle(*engine, rests)) {
        std::printf("bench_idle: the synthesizer never fell silent\n");
        return 1;
    }

    const long long switchesBefore = otherThreadsSwitches();
    const double cpuBefore = otherThreadsCpu();
    const int64_t framesBefore = engine->framesRendered();
    const auto start = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(idleSeconds));
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double wakeUps = static_cast<double>(otherThreadsSwitches() - switchesBefore) / seconds;
    const double corePercent = std::max(0.0, 100.0 * (otherThreadsCpu() - cpuBefore) / seconds);
    const int64_t framesIdle = engine->framesRendered() - framesBefore;

    // A note sent to the idle synthesizer: the time until the block that
    // plays it has been rendered.
    std::vector<double> firstBlockMs;
    std::mt19937 random(7);
    for (int i = 0; i < trials; ++i) {
        // A random while at rest, as between a player's notes.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 5000));
        rests = engine->rests();
        const int64_t frames = engine->framesRendered();
        const auto sent = Clock::now();
        out.sendMessage(0x90, 60, 100);
        const auto end = sent + std::chrono::seconds(1);
        while (engine->framesRendered() == frames && Clock::now() < end)
            std::this_thread::yield();
        firstBlockMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        out.sendMessage(0xB0, 120, 0); // all sound off
        out.sendMessage(0x80, 60, 0);
        if (!waitUntilIdle(*engine, rests)) {
            std::printf("bench_idle: the synthesizer never fell silent\n");
            return 1;
        }
    }
    std::sort(firstBlockMs.begin(), firstBlockMs.end());

    std::printf("The synthesizer idle (%s audio), %.1f s after a note died away\n",
                qPrintable(engine->audioDriverName()), seconds);
    std::printf("wake-ups %.1f a second, %.3f%% of a core, %lld frames rendered or counted\n", wakeUps,
                corePercent, static_cast<long long>(framesIdle));
    std::printf("a note sent to it: rendered after %.3f ms (median), %.3f ms (max) over %d notes\n",
                firstBlockMs[firstBlockMs.size() / 2], firstBlockMs.back(), trials);
    if (!standIn)
        std::printf("(the sound card's own thread still wakes for every period it plays)\n");
    const bool idleMet = wakeUps < goalWakeUps && corePercent < goalCorePercent;
    std::printf("goal: under %.0f wake-ups a second and %.1f%% of a core while idle: %s\n", goalWakeUps,
                goalCorePercent, idleMet ? "met" : "NOT MET");
    std::printf("goal: a note sent to it rendered within one block, %.2f ms (median): %s\n", goalFirstBlockMs,
                firstBlockMs[firstBlockMs.size() / 2] < goalFirstBlockMs ? "met" : "NOT MET");
    return 0;
}
