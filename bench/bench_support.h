// What every benchmark that runs the program's windows sets up first, as
// start-up does, and the figures they all report.
#pragma once

#include "core/builtin_tables.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"

#include <QApplication>
#include <QStyleFactory>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace kanolu::bench {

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

inline double msSince(Clock::time_point t0)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// What a benchmark's tune holds besides its notes: piano, guitar and bass
// on tracks 1-3 with no rhythm sound, its length, its beat rate and a
// file name.
inline void setTuneValues(double length, int16_t beatRate)
{
    trackInst.fill(-1);
    trackInst[1] = 1;
    trackInst[2] = 25;
    trackInst[3] = 33;
    tuneLen = length;
    tuneBeatRate = beatRate;
    tuneFileName = QStringLiteral("/tmp/bench.mid");
}

// A tune of tracks 1-3 alone: notes[t - 1] notes in track t, spread evenly
// over seconds, each sounding 0.15 s, on pitches that wander over 40..79.
inline void makeMelodicTune(const std::array<int, 3> &notes, double seconds, double length)
{
    lstTrackTimes.clear();
    for (int t = 1; t <= 3; ++t) {
        const int status = 143 + t;
        const int count = notes[static_cast<size_t>(t - 1)];
        const double gap = seconds / count;
        QStringList lines;
        for (int i = 0; i < count; ++i) {
            const int note = 40 + (i * 7 + t) % 40;
            lines << formatTrackEvent(gap * i, kindNoteOn, status, note, 90)
                  << formatTrackEvent(gap * i + 0.15, kindNoteOff, status, note, 0);
        }
        std::sort(lines.begin(), lines.end());
        lstTrackTimes[t] = lines;
    }
    setTuneValues(length, 0);
}

} // namespace kanolu::bench
