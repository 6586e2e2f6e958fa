// A key press to the synthesizer's note-on, through the main window: a key
// event goes to the window as the window system hands it over, and the
// time taken is until the built-in synthesizer receives the note-on (the
// note then sounds in the next block, see bench_idle). Goal on a quiet
// machine: median under 2 ms, 99th percentile under 5 ms. Runs on the
// offscreen platform with settings of its own.
#include "bench/bench_support.h"
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/midi_backend.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"
#include "platform/display.h"
#include "platform/synth_engine.h"
#include "tests/support/keyboard_user.h"
#include "tests/support/watched_synth.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

using namespace kanolu;

namespace
{
using bench::Clock;

constexpr int presses = 300;
constexpr double goalMedianMs = 2.0;
constexpr double goalP99Ms = 5.0;
constexpr quint32 scanZ = 52;

// The synthesizer's own backend, noting when a note-on reaches it.
class TimedSynth : public kanolu::testing::WatchedSynth
{
public:
    using WatchedSynth::WatchedSynth;

    std::atomic<int64_t> noteOnAt{0}; // steady clock, ns; 0 until one comes

protected:
    void arriving(const MidiMessage &message) override
    {
        if ((message.status() & 0xF0) == 0x90 && message.size() == 3 && message.data()[2] > 0)
            noteOnAt.store(Clock::now().time_since_epoch().count(), std::memory_order_release);
    }
};

void sendKey(QWindow *window, bool press)
{
    QKeyEvent event(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Z, Qt::NoModifier, scanZ, 0, 0,
                    QStringLiteral("z"));
    QApplication::sendEvent(window, &event);
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder;
    qputenv("XDG_CONFIG_HOME", folder.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::setUpProgram();

    auto engine = sharedSynthEngine();
    QString error;
    if (!engine->start(error) || !engine->waitUntilReady(120000)) {
        std::printf("bench_key_to_note: the synthesizer did not start: %s%s\n", qPrintable(error),
                    qPrintable(engine->loadError()));
        return 1;
    }
    auto synth = std::make_shared<TimedSynth>(engine);
    MIDIOutput1().setBackendOverride(synth);
    kanolu::testing::keyboardUserOptions();
    showKeyboardShortcuts = true;
    timesUsed = 1; // no first-use tips

    auto *window = new frmMain;
    window->Form_Load();
    window->FinishFormLoad();
    openMidiPorts(0, 1);
    window->show();
    window->activateWindow();
    bench::runEvents(300);
    window->buildKeyboard();
    window->key[255]->setFocus();
    bench::runEvents(100);
    QWindow *handle = window->windowHandle();
    if (!handle || MIDIOutput1().outputState() == 0) {
        std::printf("bench_key_to_note: the main window or its output did not open\n");
        return 1;
    }

    std::vector<double> latencies;
    std::mt19937 random(3);
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        synth->noteOnAt.store(0, std::memory_order_release);
        const auto pressed = Clock::now();
        sendKey(handle, true);
        const int64_t at = synth->noteOnAt.load(std::memory_order_acquire);
        if (at == 0)
            ++missed;
        else
            latencies.push_back(static_cast<double>(at - pressed.time_since_epoch().count()) / 1e6);
        bench::runEvents(5 + static_cast<int>(random() % 20)); // held a moment, as a player does
        sendKey(handle, false);
        bench::runEvents(5 + static_cast<int>(random() % 20));
    }
    if (latencies.empty()) {
        std::printf("bench_key_to_note: no key press reached the synthesizer\n");
        return 1;
    }
    std::sort(latencies.begin(), latencies.end());
    const double median = latencies[latencies.size() / 2];
    const double p99 = latencies[std::min(latencies.size() - 1, latencies.size() * 99 / 100)];
    std::printf(
        "key press in the main window to the synthesizer's note-on, %zu presses (%d without a note):\n",
        latencies.size(), missed);
    std::printf("median %.3f ms, 99th percentile %.3f ms, worst %.3f ms\n", median, p99, latencies.back());
    std::printf("goal: median under %.0f ms and 99th percentile under %.0f ms: %s\n", goalMedianMs, goalP99Ms,
                median < goalMedianMs && p99 < goalP99Ms && missed == 0 ? "met" : "NOT MET");
    // Closing would ask about the tune; the figures are out.
    std::fflush(stdout);
    delete window;
    MIDIOutput1().setBackendOverride(nullptr);
    return 0;
}
