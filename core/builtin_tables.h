#pragma once
// The program's fixed vocabulary of sounds and speeds: the General MIDI
// program names and the drum kit grouped into instrument types, the
// percussion sounds grouped into rhythm types, the track names, the
// velocity of notes played from the keys and the mouse, and the items of
// the instrument-type and speed lists.
//
// The tables are globals, filled once by buildTables() when the main
// window finishes loading and only read afterwards (beatsPerBar excepted:
// the timekeeping start sets it). Indexes are the program's own: element
// 0 of a 1-based table is unused.
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace kanolu {

inline constexpr int numInstTypes = 14;
inline constexpr int instPositions = 16; // positions 0..15 in every instrument type
inline constexpr int numRhythmTypes = 7;
inline constexpr int rhythmPositions = 11; // positions 0..10 in every rhythm type
inline constexpr int drumKitProgram = 129;
inline constexpr int firstRhythmNote = 27;
inline constexpr int lastRhythmNote = 87;
inline constexpr int16_t noInstrument = -1;  // empty position of the instrument grid
inline constexpr int16_t noRhythmSound = -2; // empty position of the rhythm grid
inline constexpr int numPlayRateItems = 41;
inline constexpr int normalSpeedItem = 20;

extern std::array<QString, 130> instNames;                                     // 1..129
extern std::array<QString, 15> instTypeNames;                                  // 1..14
extern std::array<QString, 15> instTypeKeys;                                   // 1..14
extern std::array<QString, 16> instNameKeys;                                   // 0..15
extern std::array<std::array<int16_t, instPositions>, 15> instsOfType;         // [1..14][0..15]
extern std::array<QString, 88> rhythmSoundNames;                               // 27..87
extern std::array<QString, 8> rhythmTypeNames;                                 // 1..7
extern std::array<QString, 8> rhythmTypeKeys;                                  // 1..7
extern std::array<QString, 11> rhythmSoundKeys;                                // 0..10
extern std::array<std::array<int16_t, rhythmPositions>, 8> rhythmSoundsOfType; // [1..7][0..10]
extern std::array<QString, 5> trackTypeNames;                                  // 1..4
extern std::array<int16_t, 5> keyVelocity;                                     // 1..4, by track
extern int16_t beatsPerBar;

// Fills every table. Calling it again rebuilds the same content (and puts
// beatsPerBar back to its starting value).
void buildTables();

struct TablePosition {
    int16_t type = 0;
    int16_t position = 0;
    bool operator==(const TablePosition &) const = default;
};

// Where a program (1..129) stands in the instrument grid; nothing for a
// value that is in no type (0, -1, 130 ...).
std::optional<TablePosition> findInstrumentPosition(int program);
// Where a percussion note (27..87) stands in the rhythm grid; nothing for a
// free rhythm slot (-1) or a note outside the catalogue.
std::optional<TablePosition> findRhythmPosition(int note);

// The items of the instrument-type list, in type order (index = type - 1):
// the type key, a blank and the type name. Empty until the tables are built.
QStringList instrumentTypeItems();

// The 41 items of the speed list, from "6 times faster" through
// "Normal Speed" (index 20) to "6 times slower".
QStringList playRateItems();
// The playback step of a speed-list index and back: step = 20 - index.
inline int16_t playRateOfItem(int index)
{
    return static_cast<int16_t>(normalSpeedItem - index);
}
inline int playRateItemOf(int playRateStep)
{
    return normalSpeedItem - playRateStep;
}

} // namespace kanolu
