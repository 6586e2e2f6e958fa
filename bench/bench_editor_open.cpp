// The note editor on a long, full tune: 300 seconds, four tracks, 20,000
// notes in all. Measures the opening, from the command to the first
// painted frame of the whole window (the first opening in a fresh process,
// as a user meets it, and the median of the openings after it), and a
// whole scroll step: the scroll bar moved and the four panes and the ruler
// painted anew. Goals: under 300 ms to open, under 8 ms a scroll step, on
// screens of 800 x 600 and 1920 x 1080. The program runs itself afresh for
// each screen, on the offscreen platform with settings of its own. On the
// large screen, also one track of 50,000 notes scrolled a step at a time
// (goal: the worst step under 8 ms).
#include "bench/bench_support.h"
#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "platform/display.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace kanolu;

namespace
{

using bench::Clock;
using bench::median;
using bench::msSince;

// 5,000 notes a track, overlapping in chords, over 300 seconds; or the
// melody alone with 50,000 notes.
void makeTune(int melodyNotes = 5000)
{
    TrackLists lists;
    uint32_t state = 12345;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int t = 1; t <= 4; ++t) {
        const int status = 144 + (t == 4 ? 9 : t - 1);
        const int count = melodyNotes == 5000 ? 5000 : t == 1 ? melodyNotes : 0;
        for (int i = 0; i < count; ++i) {
            const double start = 300.0 / count * i;
            const int note = t == 4 ? 36 + static_cast<int>(next() % 6) : 36 + static_cast<int>(next() % 48);
            const double length = t == 4 ? 0.05 : 0.1 + (next() % 40) / 100.0;
            lists[t] << formatTrackEvent(start, kindNoteOn, status, note, 90)
                     << formatTrackEvent(std::min(start + length, 300.0), kindNoteOff, status, note, 0);
        }
    }
    bench::useTune(lists, 300, 120);
    for (int k = 0; k < 6; ++k)
        trackInst[static_cast<size_t>(4 + k)] = static_cast<int16_t>(36 + k);
}

constexpr double goalOpenMs = 300.0;
constexpr double goalScrollMs = 8.0;
const char childArgument[] = "--one-screen";

const char *verdict(bool met)
{
    return met ? "met" : "NOT MET";
}

// Runs the program afresh on an offscreen screen of that size; it prints
// its figures. False when it could not run.
bool runOnScreen(const QString &program, int width, int height)
{
    QTemporaryDir dir;
    const QString screens = dir.filePath(QStringLiteral("screens.json"));
    QFile file(screens);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"bench\", \"x\": 0, \"y\": 0, \"width\": %1, "
                              "\"height\": %2, \"dpi\": 96, \"dpr\": 1}]}")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screens);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(program,
                {QString::fromLatin1(childArgument), QString::number(width), QString::number(height)});
    return child.waitForFinished(600000) && child.exitStatus() == QProcess::NormalExit &&
           child.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4 || std::string(argv[1]) != childArgument) {
        QCoreApplication app(argc, argv);
        bool ran = true;
        for (const auto &[width, height] : {std::pair(800, 600), std::pair(1920, 1080)}) {
            if (!runOnScreen(QCoreApplication::applicationFilePath(), width, height)) {
                std::fprintf(stderr, "bench_editor_open: the run at %d x %d failed\n", width, height);
                ran = false;
            }
        }
        return ran ? 0 : 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    bench::setUpProgram();
    makeTune();

    std::vector<double> opening;
    std::vector<double> scrolling;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point t0 = Clock::now();
        frmEditNotes *editor = openNoteEditor();
        // The first frame: the whole window painted once.
        const QPixmap frame = editor->grab();
        opening.push_back(msSince(t0));
        editor->repaint(); // as when the window appears on screen

        QScrollBar *bar = editor->hsbAcross;
        for (int step = 1; step <= 40; ++step) {
            const Clock::time_point r0 = Clock::now();
            bar->setValue(bar->maximum() * step / 40);
            for (int t = 1; t <= 4; ++t)
                editor->fraExternal[static_cast<size_t>(t)]->repaint();
            editor->fraRuler->repaint();
            scrolling.push_back(msSince(r0));
        }
        tuneChanged = false;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double cold = opening.front();
    const double warm = median(std::vector<double>(opening.begin() + 1, opening.end()));
    const double scrollMedian = median(scrolling);
    const double scrollWorst = *std::max_element(scrolling.begin(), scrolling.end());
    std::printf("screen %d x %d, 300 s tune, 4 tracks, 20000 notes:\n", width, height);
    std::printf("  first open in a fresh process %.1f ms (goal %.0f ms): %s\n", cold, goalOpenMs,
                verdict(cold < goalOpenMs));
    std::printf("  open, median of the %zu after it %.1f ms (goal %.0f ms): %s\n", opening.size() - 1, warm,
                goalOpenMs, verdict(warm < goalOpenMs));
    std::printf(
        "  scroll step, four panes and the ruler: median %.2f ms, worst %.2f ms (goal %.0f ms, median): %s\n",
        scrollMedian, scrollWorst, goalScrollMs, verdict(scrollMedian < goalScrollMs));

    if (width < 1920)
        return 0;
    makeTune(50000);
    scrolling.clear();
    for (int run = 0; run < 3; ++run) {
        frmEditNotes *editor = openNoteEditor();
        editor->showNormal();
        editor->setGeometry(0, 0, 1920, 1080);
        editor->initWidths();
        editor->initCtrlSizes();
        static_cast<void>(editor->grab());
        // The window's own first paint, which comes when it appears on
        // screen, before the user can scroll.
        editor->repaint();
        QScrollBar *bar = editor->hsbAcross;
        for (int step = 0; step < 60; ++step) {
            const Clock::time_point s0 = Clock::now();
            bar->setValue(bar->value() + bar->pageStep());
            for (int t = 1; t <= 4; ++t)
                editor->fraExternal[static_cast<size_t>(t)]->repaint();
            editor->fraRuler->repaint();
            scrolling.push_back(msSince(s0));
        }
        tuneChanged = false;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf(
        "  scroll step, 50000 notes in a track: median %.2f ms, worst %.2f ms (goal %.0f ms, worst): %s\n",
        median(scrolling), *std::max_element(scrolling.begin(), scrolling.end()), goalScrollMs,
        verdict(*std::max_element(scrolling.begin(), scrolling.end()) < goalScrollMs));
    return 0;
}
