// What every benchmark that runs the program's windows sets up first, as
// start-up does, and the figures they all report.
#pragma once

#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyleFactory>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <vector>

namespace kanolu::bench
{

using Clock = std::chrono::steady_clock;

// After the QApplication is made: the program's name, style, fonts and
// tables, for the general user.
inline void setUpProgram()
{
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installFontSubstitutes();
    QApplication::setFont(programFont());
    initInstrumentArrays();
    buildTables();
    userName = settingsUser = QStringLiteral("General User");
}

// Lets events run for a while, as the program does between a user's acts.
inline void runEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The tune in memory as if opened from a file: each track's lines sorted,
// the melody on the piano, the accompaniment on a guitar and the bass on a
// bass guitar, no rhythm instruments.
inline void useTune(TrackLists lists, double length, int16_t beatRate)
{
    for (int t = 1; t <= 4; ++t)
        std::sort(lists[t].begin(), lists[t].end());
    lstTrackTimes = lists;
    trackInst.fill(-1);
    trackInst[1] = 1;
    trackInst[2] = 25;
    trackInst[3] = 33;
    tuneLen = length;
    tuneBeatRate = beatRate;
    tuneFileName = QStringLiteral("/tmp/bench.mid");
}

// Notes evenly spread over seconds on the three melodic tracks, each
// 0.15 s long: melodyNotes on the melody, otherNotes on the other two.
inline TrackLists evenNotes(int melodyNotes, int otherNotes, double seconds)
{
    TrackLists lists;
    for (int t = 1; t <= 3; ++t) {
        const int status = 143 + t;
        const int count = t == 1 ? melodyNotes : otherNotes;
        const double gap = seconds / count;
        for (int i = 0; i < count; ++i) {
            const int note = 40 + (i * 7 + t) % 40;
            lists[t] << formatTrackEvent(gap * i, kindNoteOn, status, note, 90)
                     << formatTrackEvent(gap * i + 0.15, kindNoteOff, status, note, 0);
        }
    }
    return lists;
}

inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace kanolu::bench
