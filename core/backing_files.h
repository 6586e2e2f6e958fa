#pragma once
// The backing rhythms: three text files in the "backing" folder beside the
// program, and the drum pattern of the style being played.
//
//   types.txt   one category a line:  number|name
//   titles.txt  one style a line:     style|category|title
//   beats.txt   per style a header    Style=N,positions,subBeats,subBeatsPerBeat
//               then its positions    subBeat,note@velocity|note@velocity...
//
// The files are data anyone may edit, so every number is checked as it is
// read. A broken categories or titles line is left out of its list; a style
// that cannot be read gives the message below and the two-beat default
// pattern, so the backing always has something sound to play. Nothing here
// throws or shows a window: the callers fill the lists and show messages.
#include "core/tune_store.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kanolu
{

inline constexpr int maxPositionNotes = 6;

// Limits of what a style may announce. A pattern is at least one beat
// long, so however fast the backing runs a bar takes a quarter of a second
// at least and the scheduler always moves forward.
inline constexpr int16_t maxSubBeatsPerBeat = 48;
inline constexpr int16_t maxPatternBeats = 16;
inline constexpr int16_t firstPercussionNote = 27;
inline constexpr int16_t lastPercussionNote = 87;

inline constexpr char backingDefaultsText[] = "Unable to set up backing instruments - defaults will be used.";

// Positions and note slots are numbered from 1 as the files number them;
// element 0 of each array is unused.
struct BackingPattern {
    using PositionSlots = std::array<int16_t, maxPositionNotes + 1>;

    int16_t patternPositions = 0; // sounding moments in one pattern
    int16_t patternSubBeats = 0;  // length of the pattern
    int16_t subBeatsPerBeat = 0;
    std::vector<int16_t> positionSubBeat;          // [1..patternPositions], from 1
    std::vector<PositionSlots> positionNotes;      // [p][1..6], -1 an empty slot
    std::vector<PositionSlots> positionVelocities; // [p][1..6], 1..127

    // The position after p, back to 1 after the last.
    int16_t nextPosition(int16_t p) const;
    // Sub-beats from position p to the next one, across the pattern's end
    // when the next is position 1. Never below 1, whatever the pattern
    // holds, so a loop that walks the positions through time always ends.
    int16_t subBeatsToNext(int16_t p) const;

    bool operator==(const BackingPattern &) const = default;
};

// The style last read; the scheduler plays it and the rhythm track is
// written from it.
extern BackingPattern backingPattern;

// Sizes the position arrays to patternPositions, all zero, every note -1.
void initialiseRhythmArrays(BackingPattern &pattern = backingPattern);

// The pattern used when a style cannot be read: two beats, bass drum (36,
// velocity 80) then snare (38, velocity 60).
BackingPattern defaultBackingPattern();

// True when the scheduler can play the pattern: the limits above hold,
// every position lies inside the pattern after the one before it, and
// every note and velocity is in range. Every pattern the reader gives
// passes.
bool isPlayablePattern(const BackingPattern &pattern);

// Beat lights and accent of a backing: 3 when the pattern's length in
// beats (to the nearest whole beat, halves to even) divides by 3, else 4.
int16_t backingBeatsPerBar(const BackingPattern &pattern = backingPattern);

// An entry of the category or style list: its text and the number kept
// with it (the list item's data).
struct BackingListItem {
    QString text;
    int16_t itemData = 0;
    bool operator==(const BackingListItem &) const = default;
};

// The category list from types.txt, in file order: the category number in
// upper-case hexadecimal, two blanks and the name, with the number as
// data. Empty when the file is missing. Lines that are not two fields, or
// whose number is not a whole number 0..32767, are left out.
std::vector<BackingListItem> readRhythmCategories(const QString &folder);

// The styles of one category from titles.txt, in file order: the title as
// written, with the style number as data. Nothing (as opposed to an empty
// list) when the file is missing: the style list is then left as it was.
// Lines that are not three fields, or whose style or category is not a
// whole number 0..32767, are left out.
std::optional<std::vector<BackingListItem>> getRhythmTitles(int16_t reqdRhythmCategory,
                                                            const QString &folder);

struct BackingReadResult {
    bool ok = false;
    QString message; // for the message box; empty when ok
    QString detail;  // what was wrong and where, for the box's short line
};

// Reads one style from beats.txt into pattern; on failure the pattern is
// left as it was. The style's positions end at the next "Style=" line or
// at the end of the file: a style with fewer position lines than its
// header announces keeps the positions it has. It fails when the file
// cannot be read, the header is missing or out of range, a position line
// holds a bad number, a pair without "@" or more than six pairs, or the
// style sounds no note at all.
BackingReadResult readBackingStyle(int16_t style, const QString &folder, BackingPattern &pattern);

// What the backing's start does with the selected style: empties rhythm
// slots 4 to 9 and reads the style; on success the slots then hold its
// distinct notes in order of first appearance. On failure the default
// pattern takes its place and its two notes are entered in the emptied
// slots just the same, and the result carries backingDefaultsText for the
// caller to show. Either way the pattern can be played.
BackingReadResult getRhythmDetails(int16_t style, const QString &folder,
                                   BackingPattern &pattern = backingPattern,
                                   InstrumentSlots &instSlots = trackInst);

} // namespace kanolu
