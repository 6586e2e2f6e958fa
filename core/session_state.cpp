/*
 * Defines the program-wide variables that the header declares extern, with the values they hold
 * until something assigns them. They are plain globals without a lock, which is why use from one
 * thread matters.
 */
#include "core/session_state.h"

namespace kanolu {

QString contactFolder;
QString helpFolder;
QString backingFolder;

bool personalSettings = false;
int16_t timesUsed = 0;
bool showHints = true;
int16_t nextHintID = 1;
int16_t lastHintAt = 0;
bool editHintShown = false;
bool trackHintShown = false;

int32_t maxKeyboardWidth = 0;
std::array<int16_t, 3> minKeyWidths{255, 450, 555};
std::array<int16_t, 3> startKeyWidths{315, 525, 645};

QString tuneFileName;
QString openFolder;
QString saveFolder;
bool tuneChanged = false;
bool askSaveAfterPlay = true;
bool isKanoluTune = false;
int16_t chosenTrack = 1;
// The empty braces value-initialise the array, so no slot starts out chosen.
std::array<bool, 10> trackChosen{};
std::array<QString, 10> trackInstNames{};
bool instrDialogMode = true;
int16_t chosenInstrument = 0;
int16_t trackDialogMode = 0;
int16_t dialogRhythmLine = 0;

bool metroChosen = false;
bool metroOn = false;
bool backingChosen = false;
bool backingOn = false;

} // namespace kanolu
