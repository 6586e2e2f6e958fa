// The note editor's undo and redo on a long log: 1,000 recorded moves of
// 50 notes each, all undone one step at a time and then all redone, as
// F8 and F9 do, in a track of 1,000, 20,000 and 50,000 notes. Goal: under
// 100 ms each way whatever the track's size. Also selecting every note of
// the track, as Select All does: goal under 5 ms at 50,000 notes. Runs on
// the offscreen platform with settings of its own.
#include "bench/bench_support.h"
#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "platform/display.h"

#include <QApplication>
#include <QDialog>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kanolu;

namespace
{

using bench::Clock;
using bench::median;
using bench::msSince;

constexpr int actions = 1000;
constexpr int notesPerAction = 50;

// The melody track holds notesPerTrack notes over four minutes, the
// accompaniment and the bass 400 each.
void makeTune(int notesPerTrack)
{
    bench::useTune(bench::evenNotes(notesPerTrack, 400, 240), 240.2, 0);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::setUpProgram();

    // The last undo and the last redo each say that nothing more is left:
    // that box is answered at once.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            box->reject();
    });
    answer.start(0);

    for (const int notesPerTrack : {1000, 20000, 50000}) {
        makeTune(notesPerTrack);
        std::vector<double> recording, undoing, redoing, selecting;
        for (int run = 0; run < 3; ++run) {
            frmEditNotes *editor = openNoteEditor();
            Clock::time_point t0 = Clock::now();
            StepGrid grid;
            grid.timeStep = 0.01f;
            grid.editLength = editor->editLength;
            grid.maxSeconds = static_cast<float>(maxRecordSecs);
            for (int a = 0; a < actions; ++a) {
                // The melody track's notes, a different run of them each time,
                // moved by the editor's own command.
                const int first = 1 + (a * 13) % (notesPerTrack - notesPerAction);
                editor->session.deselectAll(1);
                for (int i = first; i < first + notesPerAction; ++i)
                    editor->session.selectNote(1, i);
                editor->session.moveNotes(1, a % 2 != 0, grid);
            }
            recording.push_back(msSince(t0));

            t0 = Clock::now();
            for (int a = 0; a < actions; ++a)
                editor->mnuUndo_Click();
            undoing.push_back(msSince(t0));
            if (editor->session.lastDone() != 0)
                std::printf("undo stopped at action %ld\n", editor->session.lastDone());

            t0 = Clock::now();
            for (int a = 0; a < actions; ++a)
                editor->mnuRedo_Click();
            redoing.push_back(msSince(t0));
            if (editor->session.lastDone() != actions)
                std::printf("redo stopped at action %ld\n", editor->session.lastDone());

            editor->picTrackHdg_Click(1);
            t0 = Clock::now();
            editor->mnuSelectAllCurr_Click();
            selecting.push_back(msSince(t0));
            if (editor->selection[1].size() != static_cast<size_t>(notesPerTrack))
                std::printf("select all took %zu notes\n", editor->selection[1].size());

            tuneChanged = false;
            editor->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        std::printf("%d notes in the track:\n", notesPerTrack);
        std::printf("  selecting 50 notes and moving them, 1000 times: median %.1f ms\n", median(recording));
        const auto verdict = [](double ms, double goal) { return ms < goal ? "met" : "NOT MET"; };
        std::printf("  undo of 1000 actions of 50 note changes, one step at a time: median %.1f ms, "
                    "worst %.1f ms (goal 100 ms, median): %s\n",
                    median(undoing), *std::max_element(undoing.begin(), undoing.end()),
                    verdict(median(undoing), 100));
        std::printf("  redo of the same: median %.1f ms, worst %.1f ms (goal 100 ms, median): %s\n",
                    median(redoing), *std::max_element(redoing.begin(), redoing.end()),
                    verdict(median(redoing), 100));
        std::printf("  select all: median %.2f ms, worst %.2f ms (goal 5 ms at 50000 notes)%s\n",
                    median(selecting), *std::max_element(selecting.begin(), selecting.end()),
                    notesPerTrack == 50000 ? (median(selecting) < 5 ? ": met" : ": NOT MET") : "");
    }
    return 0;
}
