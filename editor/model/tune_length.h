#pragma once
// The arithmetic behind the editor's larger edits of time: rounding notes
// to a grid, how much space the user may add to the tune, and where copied
// or moved notes land at the position line and whether the tune must grow
// to hold them.
#include "editor/model/note_index.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kanolu
{

// The nearest multiple of interval, halves going up.
float lineUpTime(float time, float interval);

struct NoteSpan {
    float start = 0;
    float end = 0;
};
// A note's start and end on a grid of interval seconds: never before 0,
// and a note whose ends meet is given one interval, so no note vanishes.
NoteSpan lineUpNote(float start, float end, float interval);

// What the user may add with the Add Space commands: whole beats in beat
// mode, whole playback seconds otherwise, and never past the tune limit.
struct SpaceOffer {
    QString unit;           // "Beats" or "Seconds"
    int32_t largest = 0;    // the most units that still fit, 0 when none does
    double unitSeconds = 1; // tune seconds in one unit
    double room = 0;        // tune seconds left before the limit
    // Tune seconds for an amount of units, never more than the room left.
    float secondsFor(double amount) const;
};
SpaceOffer spaceOffer(float editLength, float maxLength, bool beatMode, int beatRate, float playFactor);
// The question asked for the amount; where says where the space goes.
QString spacePrompt(const SpaceOffer &offer, const QString &where);
// The amount typed when it is a number from 1 to the largest (fractions
// allowed); nothing otherwise.
std::optional<double> parseSpaceAmount(const QString &answer, int32_t largest);
// An answer that ends the asking: empty once blanks are trimmed.
bool isEmptyAnswer(const QString &answer);

// Copying or moving notes so that the earliest starts at the line.
struct PlacedNote {
    NoteIndex index = 0; // the note copied or moved
    float start = 0;     // its new times
    float end = 0;
};
struct CopyPlan {
    bool anyNote = false; // present notes were given
    float earliest = 0;
    float latest = 0;
    // The length the tune needs: the notes' end plus a margin.
    float needed = 0;
    // The notes would pass maxLength: only those that fit are placed.
    bool passesLimit = false;
    // The length the tune is to be given first; at most editLength when
    // it needs no more room.
    float extendTo = 0;
    // In the order given: the notes that fit, at their new times.
    std::vector<PlacedNote> placed;
};
struct NoteToPlace {
    NoteIndex index = 0;
    float start = 0;
    float end = 0;
};
CopyPlan planCopyOrMove(const std::vector<NoteToPlace> &notes, float lineTime, float editLength,
                        float maxLength);
// Space left after the last note of a copy or move.
inline constexpr float copyMargin = 0.2f;

// The Line Up dialog in time mode: the four spacings offered (playback
// seconds, as "0.1" text) at a playback factor, and which is recommended.
struct LineUpChoices {
    std::array<QString, 4> spacings;
    int recommended = 1;
};
LineUpChoices lineUpTimeChoices(float playFactor);

} // namespace kanolu
