#pragma once
// State the windows share for the life of the program: folders, the
// user's hint counters, the tune's file and the timekeeping choice. Owned
// by the GUI thread.
#include <QString>
#include <array>
#include <cstdint>

namespace kanolu {

// Folders beside the program.
extern QString contactFolder; // holds author.txt
extern QString helpFolder;
extern QString backingFolder;

// The user.
extern bool personalSettings;
extern int16_t timesUsed;  // times the program was left, at most 1000
extern bool showHints;
extern int16_t nextHintID; // 1..7, 8 none left
extern int16_t lastHintAt;
extern bool editHintShown;
extern bool trackHintShown;

// The on-screen keyboard's limits, in twips.
extern int32_t maxKeyboardWidth;
extern std::array<int16_t, 3> minKeyWidths;   // by key size
extern std::array<int16_t, 3> startKeyWidths; // by key size

// The tune's file and its state.
extern QString tuneFileName;
extern QString openFolder;
extern QString saveFolder;
extern bool tuneChanged;
extern bool askSaveAfterPlay;
extern bool isKanoluTune;
extern int16_t chosenTrack;
// One entry per instrument slot 1..9 (index 0 unused).
extern std::array<bool, 10> trackChosen;
extern std::array<QString, 10> trackInstNames;

// What the instrument and track dialogs are asked and answer.
// True: a melodic instrument is chosen; False: a rhythm sound.
extern bool instrDialogMode;
// In: the sound shown selected (0 or less: none); out, on OK: the choice.
extern int16_t chosenInstrument;
// 0 deselect, 1 select, 2 add, 3 delete, 4 tracks heard.
extern int16_t trackDialogMode;
// The rhythm line chosen, 1..6; 0 none.
extern int16_t dialogRhythmLine;

// Timekeeping: which option is chosen and which one runs.
extern bool metroChosen;
extern bool metroOn;
extern bool backingChosen;
extern bool backingOn;

} // namespace kanolu
