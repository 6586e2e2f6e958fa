#pragma once
// One step of an edit to a note: its start, its end, its place in time,
// its pitch or its velocity, on the time grid or the beat grid.
//
// Whatever the step and whatever state the note was in, a step never moves
// a start or an end against the direction asked, no time goes below 0, an
// end never passes the editor's tune length (nor the recording limit) by
// the step's doing, a note that ended after its start still does, and a
// velocity stays a sounding one (1..127: 0 would be saved as a release).
#include <cstdint>
#include <optional>

class QString;

namespace kanolu
{

// A note needs at least this long to be seen and heard.
inline constexpr float minNoteLength = 0.05f;

struct NoteTimes {
    float start = 0;
    float end = 0;
};

// The grid a step is taken on and the limits of the tune.
struct StepGrid {
    bool beatMode = false;
    float timeStep = 0;     // tune seconds (time grid)
    int beatStep = 0;       // eighths of a beat (beat grid)
    int beatRate = 0;       // beats a minute (beat grid)
    float lastBeatPos = 0;  // the last beat-grid line, beat + eighth / 10
    float editLength = 0;   // the editor's tune length, seconds
    float maxSeconds = 300; // no note ends later
};

// The start one step earlier or later; the end follows only where the
// note would otherwise be too short.
NoteTimes stepStartTime(NoteTimes note, bool earlier, const StepGrid &grid);
// The end one step earlier (shorter) or later (longer).
NoteTimes stepEndTime(NoteTimes note, bool earlier, const StepGrid &grid);
// The whole note one step earlier or later, keeping its length. On the
// time grid a note at a limit stops there; on the beat grid a note that
// cannot take the whole step stays where it is (nothing).
std::optional<NoteTimes> moveNoteTimes(NoteTimes note, bool earlier, const StepGrid &grid);

int16_t stepPitch(int value, bool down, int step);
int16_t stepVolume(int volume, bool higher, int step);
// A note number worked out from a position, held to the notes MIDI has.
int16_t clampNoteNumber(long value);

// The beat text of a beat and an eighth ("3" or "3.4").
QString beatText(int beat, int eighth);

} // namespace kanolu
