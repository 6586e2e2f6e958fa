// What the program costs while nothing happens: the whole process (its
// window thread included) at its main window with the MIDI output open and
// the MIDI log on, and then with the note editor open on a tune with a
// selected note, which flashes. Each is watched for 30 s once the sound has
// died away: how often the process's threads wake and how much of a core
// they take. Then how soon a note sent to the resting synthesizer is
// rendered.
//
// Goals: under 2 wake-ups a second and 0.05% of a core in each state, and
// the note rendered within one 64-frame block (1.45 ms) of being sent.
// Runs on the offscreen platform with settings of its own.
#include "bench/bench_support.h"
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/midi_log.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/midi_backends.h"
#include "platform/synth_engine.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace kanolu;

namespace
{
using bench::Clock;

constexpr double idleSeconds = 30.0;
constexpr double goalWakeUps = 2.0;       // a second
constexpr double goalCorePercent = 0.05;  // of one core
constexpr double goalFirstBlockMs = 1.45; // one block
constexpr int trials = 50;

// Times a thread of the process went to sleep of its own accord, those of
// threads that have ended included: each such sleep follows a wake-up. A
// thread put aside by the scheduler while it runs was awake already, and
// how often that happens says how busy the machine is, not the program.
long long processSwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct IdleCost {
    double wakeUps;     // a second
    double corePercent; // of one core
};

// The program left to its event loop for idleSeconds.
IdleCost watchIdle()
{
    const long long switchesBefore = processSwitches();
    const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(idleSeconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    // The closing wake of the loop's own timer is the bench's, not the program's.
    return {static_cast<double>(processSwitches() - switchesBefore - 1) / seconds,
            std::max(0.0, 100.0 * (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) / seconds)};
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
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
    qputenv("KANOLU_MIDI_LOG", folder.filePath(QStringLiteral("midi.log")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::setUpProgram();
    installMidiBackends();
    timesUsed = 1; // no first-use tips

    auto engine = sharedSynthEngine();
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000)) {
        std::printf("bench_idle: the synthesizer did not start: %s%s\n", qPrintable(error),
                    qPrintable(engine->loadError()));
        return 1;
    }
    auto *window = new frmMain;
    window->Form_Load();
    window->FinishFormLoad();
    outputPort = 1;
    openMidiPorts(0, 1);
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() == 0) {
        std::printf("bench_idle: the MIDI output did not open: %s\n", qPrintable(out.outputError()));
        return 1;
    }
    const bool standIn = engine->audioDriverName() == QLatin1String("stand-in");

    // A note as the user would play it, then nothing. The rest counted is
    // the one after its release: the resets sent as the output opened let
    // the synthesizer rest once more while the note was on its way.
    out.sendMessage(0x90, 60, 100);
    bench::runEvents(200);
    int64_t rests = engine->rests();
    out.sendMessage(0x80, 60, 0);
    if (!waitUntilIdle(*engine, rests)) {
        std::printf("bench_idle: the synthesizer never fell silent\n");
        return 1;
    }
    bench::runEvents(500);
    const IdleCost mainIdle = watchIdle();

    // The note editor with a selected note, flashing.
    // 500 notes a track on the three melodic tracks.
    bench::useTune(bench::evenNotes(500, 500, 100), 100, 0);
    frmEditNotes *editor = openNoteEditor();
    rests = engine->rests();
    editor->noteLblClick(1, 1);
    if (editor->selection[1].currentNote != 1) {
        std::printf("bench_idle: the note editor selected no note\n");
        return 1;
    }
    bench::runEvents(3000); // the note heard on the click dies away
    waitUntilIdle(*engine, rests);
    const IdleCost editorIdle = watchIdle();
    tuneChanged = false;
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench::runEvents(500);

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
        firstBlockMs.push_back(bench::msSince(sent));
        out.sendMessage(0xB0, 120, 0); // all sound off
        out.sendMessage(0x80, 60, 0);
        if (!waitUntilIdle(*engine, rests)) {
            std::printf("bench_idle: the synthesizer never fell silent\n");
            return 1;
        }
    }
    std::sort(firstBlockMs.begin(), firstBlockMs.end());

    std::printf("The program idle (%s audio, MIDI log on), %.0f s each\n",
                qPrintable(engine->audioDriverName()), idleSeconds);
    if (!standIn)
        std::printf("(the sound card's own thread still wakes for every period it plays)\n");
    for (const auto &[what, cost] :
         {std::pair("main window", mainIdle), std::pair("note editor, a note flashing", editorIdle)}) {
        const bool met = cost.wakeUps < goalWakeUps && cost.corePercent < goalCorePercent;
        std::printf("%s: %.2f wake-ups a second, %.3f%% of a core (goal under %.0f and %.2f%%): %s\n", what,
                    cost.wakeUps, cost.corePercent, goalWakeUps, goalCorePercent, met ? "met" : "NOT MET");
    }
    std::printf("a note sent to it: rendered after %.3f ms (median), %.3f ms (max) over %d notes\n",
                firstBlockMs[firstBlockMs.size() / 2], firstBlockMs.back(), trials);
    std::printf("goal: a note sent to it rendered within one block, %.2f ms (median): %s\n", goalFirstBlockMs,
                firstBlockMs[firstBlockMs.size() / 2] < goalFirstBlockMs ? "met" : "NOT MET");
    flushMidiLog();
    // Closing would ask about the tune; the figures are out.
    std::fflush(stdout);
    delete window;
    return 0;
}
