#pragma once
// What the program stores about the user when it is left: the hint flags
// and counters, and how many times it has been used.
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace kanolu
{

// The count is kept within 1..1000: it only needs to tell a new user from
// one who has used the program a while.
inline constexpr int16_t maxTimesUsed = 1000;
int16_t timesUsedAfterExit(int16_t timesUsed);

struct ExitCounters {
    bool editHintShown = false;
    bool trackHintShown = false;
    int16_t timesUsed = 0; // already counted up for this use
    bool showHints = true;
    int16_t nextHintID = 1;
    int16_t lastHintAt = 0;
};

// The values to write into the user's section, in the order written:
// (value name, text).
std::vector<std::pair<QString, QString>> exitSettingValues(const ExitCounters &counters);

} // namespace kanolu
