// The note editor on a long, full tune: 300 seconds, four tracks, 20,000
// notes in all. Measures the opening, from the command to the first
// painted frame of the whole window, and the repaint of one full pane as
// the panes scroll. Then one track of 50,000 notes in a 1920 x 1080
// window, scrolled a step at a time: the scroll bar moved and every pane
// and the ruler painted. Goals: under 300 ms to open, under 8 ms a repaint
// and a scroll step. Runs on the offscreen platform with settings of its
// own.
#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "platform/display.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace kanolu;

namespace
{

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// 5,000 notes a track, overlapping in chords, over 300 seconds; or the
// melody alone with 50,000 notes.
void makeTune(int melodyNotes = 5000)
{
    lstTrackTimes.clear();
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
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            const double start = 300.0 / count * i;
            const int note = t == 4 ? 36 + static_cast<int>(next() % 6) : 36 + static_cast<int>(next() % 48);
            const double length = t == 4 ? 0.05 : 0.1 + (next() % 40) / 100.0;
            lines << formatTrackEvent(start, kindNoteOn, status, note, 90)
                  << formatTrackEvent(std::min(start + length, 300.0), kindNoteOff, status, note, 0);
        }
        std::sort(lines.begin(), lines.end());
        lstTrackTimes[t] = lines;
    }
    trackInst.fill(-1);
    trackInst[1] = 1;
    trackInst[2] = 25;
    trackInst[3] = 33;
    for (int k = 0; k < 6; ++k)
        trackInst[static_cast<size_t>(4 + k)] = static_cast<int16_t>(36 + k);
    tuneLen = 300;
    tuneBeatRate = 120;
    tuneFileName = QStringLiteral("/tmp/bench.mid");
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installFontSubstitutes();
    QApplication::setFont(programFont());
    initInstrumentArrays();
    buildTables();
    userName = settingsUser = QStringLiteral("General User");
    makeTune();

    std::vector<double> opening;
    std::vector<double> repaint;
    for (int run = 0; run < 5; ++run) {
        const Clock::time_point t0 = Clock::now();
        frmEditNotes *editor = openNoteEditor();
        // The first frame: the whole window painted once.
        const QPixmap frame = editor->grab();
        opening.push_back(msSince(t0));

        NotePane *pane = editor->fraExternal[1];
        QScrollBar *bar = editor->hsbAcross;
        for (int step = 0; step < 40; ++step) {
            bar->setValue(bar->maximum() * step / 40);
            const Clock::time_point r0 = Clock::now();
            pane->repaint();
            repaint.push_back(msSince(r0));
        }
        tuneChanged = false;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf(
        "editor open, 300 s tune, 4 tracks, 20000 notes: median %.1f ms, worst %.1f ms (goal 300 ms)\n",
        median(opening), *std::max_element(opening.begin(), opening.end()));
    std::printf("full pane repaint while scrolling: median %.2f ms, worst %.2f ms (goal 8 ms)\n",
                median(repaint), *std::max_element(repaint.begin(), repaint.end()));

    makeTune(50000);
    std::vector<double> scrolling;
    for (int run = 0; run < 3; ++run) {
        frmEditNotes *editor = openNoteEditor();
        editor->showNormal();
        editor->setGeometry(0, 0, 1920, 1080);
        editor->initWidths();
        editor->initCtrlSizes();
        static_cast<void>(editor->grab());
        QScrollBar *bar = editor->hsbAcross;
        for (int step = 0; step < 60; ++step) {
            const Clock::time_point s0 = Clock::now();
            bar->setValue(bar->value() + bar->pageStep());
            editor->repaint();
            QCoreApplication::processEvents();
            scrolling.push_back(msSince(s0));
        }
        tuneChanged = false;
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf(
        "scroll step, 1920 x 1080, 50000 notes in a track: median %.2f ms, worst %.2f ms (goal 8 ms)\n",
        median(scrolling), *std::max_element(scrolling.begin(), scrolling.end()));
    return 0;
}
