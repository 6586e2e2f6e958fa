// What every benchmark that runs the program's windows sets up first, as
// start-up does, and the figures they all report.
#pragma once

#include "core/builtin_tables.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/display.h"

#include <QApplication>
#include <QStyleFactory>

#include <algorithm>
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

} // namespace kanolu::bench
