/*
 * Computes the result of one edit step on a note as plain values, so nothing is stored between
 * calls. On the time grid a step is added in seconds; on the beat grid a time goes to beat text,
 * beatChange shifts it by eighths, and the text goes back to a time. The raw result is then held
 * to the limits, with guardEnd as the last check on the end in the two functions that move a
 * single edge. moveNoteTimes shifts both edges by one offset and refuses steps that don't fit the
 * beat grid.
 */
#include "editor/model/note_steps.h"

#include "editor/model/scales.h"

#include <QString>
#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

// A note shorter than this after a beat step is given the least length.
constexpr float shortOnGrid = 0.06f;
// Beat positions (beat + eighth / 10) closer than this are one place.
constexpr float posTolerance = 0.005f;
constexpr int eighthsPerBeat = 8;

// The last end the time grid offers.
float upperEnd(const StepGrid &g)
{
    // Time-grid steps stop minNoteLength before the tune's end, whereas hardEnd allows the end
    // itself: 9.95 against 10 in a ten-second tune.
    return std::min(g.editLength - minNoteLength, g.maxSeconds);
}

// No step takes an end past this.
float hardEnd(const StepGrid &g)
{
    return std::min(g.editLength, g.maxSeconds);
}

// Good for ordering places, not for measuring between them: 3.7 and 4.0 are one eighth apart. The
// tolerance used with it stays well below the 0.1 between neighbouring eighths.
float beatPos(const QString &text)
{
    int16_t b = 0, s = 0;
    getBeatInfo(text, b, s);
    return static_cast<float>(b) + static_cast<float>(s) / 10.0f;
}

void lastBeatOf(float lastBeatPos, int16_t &beat, int16_t &eighth)
{
    // The small addition keeps a float just under a whole beat on that beat: 3.9999 gives beat 4,
    // eighth 0, where a bare floor would give beat 3 with ten eighths.
    const auto b = static_cast<int>(std::floor(lastBeatPos + 0.001f));
    beat = static_cast<int16_t>(b);
    eighth = static_cast<int16_t>(std::lround((lastBeatPos - static_cast<float>(b)) * 10.0f));
}

// The time of a beat place, or keep when it has none.
float timeOfBeat(int beat, int eighth, int beatRate, float keep)
{
    // A negative time means there is no rate, the text can't be read, or the place lies before
    // beat 1.
    const float t = convertBeatToTime(beatText(beat, eighth), beatRate);
    return t < 0 ? keep : t;
}

// An end moved by a step may only go the step's way, and never past the
// tune's end unless it already was.
float guardEnd(float newEnd, float oldEnd, bool earlier, const StepGrid &g)
{
    // The min or max undoes a result that went the wrong way, as when a later step is cut to a
    // limit the old end had already passed.
    float e = earlier ? std::min(newEnd, oldEnd) : std::max(newEnd, oldEnd);
    if (e > oldEnd)
        e = std::min(e, std::max(oldEnd, hardEnd(g)));
    return std::max(e, 0.0f);
}

} // namespace

QString beatText(int beat, int eighth)
{
    return eighth == 0 ? QString::number(beat) : QString::number(beat) + u'.' + QString::number(eighth);
}

// The order matters: the start is settled first, then the end is adjusted to it, and only then is
// the start pulled back if the end was held.
NoteTimes stepStartTime(NoteTimes note, bool earlier, const StepGrid &g)
{
    float s = note.start;
    float e = note.end;
    if (!g.beatMode) {
        const float step = g.timeStep;
        if (earlier)
            s = step > s ? 0.0f : s - step;
        else
            s = e - minNoteLength - step < s ? e - minNoteLength : s + step;
    } else {
        const QString startText = convertTimeToBeatStr(note.start, g.beatRate);
        const QString endText = convertTimeToBeatStr(note.end, g.beatRate);
        // False when both ends read as the same beat place or the note is under 0.06 s. Such a
        // note has no grid place between its ends for the start to move to.
        const bool spread = startText != endText && note.end - note.start >= shortOnGrid;
        int16_t b = 0, sub = 0;
        const float pos = beatChange(startText, g.beatStep, earlier, eighthsPerBeat, b, sub);
        if (earlier) {
            if (pos < 1.0f - posTolerance) {
                b = 1;
                sub = 0;
            }
        } else if (pos > beatPos(endText) + posTolerance) {
            // A start can't step beyond the end's place; landing on it leaves no length, which the
            // shortOnGrid test below repairs by moving the end.
            getBeatInfo(endText, b, sub);
        }
        if (earlier || spread)
            s = timeOfBeat(b, sub, g.beatRate, s);
    }
    // Needed for a note already shorter than minNoteLength: on the time grid, end minus that
    // length lies before the start, so a later step would move it earlier.
    s = earlier ? std::min(s, note.start) : std::max(s, note.start);
    s = std::max(s, 0.0f);
    if (g.beatMode && e - s < shortOnGrid)
        e = s + minNoteLength;
    // With the tune ending at 10, a start stepped onto an end of 10 asks for an end of 10.05;
    // guardEnd returns 10, and the start becomes 9.95.
    e = guardEnd(e, note.end, earlier, g);
    // The end could not follow (the tune ends there): the start stops
    // short of it instead.
    if (e <= s && note.end > note.start)
        s = std::max(note.start, e - minNoteLength);
    return {s, e};
}

NoteTimes stepEndTime(NoteTimes note, bool earlier, const StepGrid &g)
{
    const float s = note.start;
    float e = note.end;
    if (!g.beatMode) {
        const float step = g.timeStep;
        if (earlier)
            e = s + minNoteLength + step > e ? s + minNoteLength : e - step;
        else
            e = upperEnd(g) - step < e ? upperEnd(g) : e + step;
    } else {
        const QString startText = convertTimeToBeatStr(note.start, g.beatRate);
        const QString endText = convertTimeToBeatStr(note.end, g.beatRate);
        const bool spread = startText != endText && note.end - note.start >= shortOnGrid;
        int16_t b = 0, sub = 0;
        const float pos = beatChange(endText, g.beatStep, earlier, eighthsPerBeat, b, sub);
        if (earlier) {
            // The start's place may differ from its exact time, so the resulting end can even
            // precede the start; the length test below then sets it 0.05 s after the start.
            if (pos < beatPos(startText) - posTolerance)
                getBeatInfo(startText, b, sub);
        } else if (pos > g.lastBeatPos + posTolerance) {
            lastBeatOf(g.lastBeatPos, b, sub);
        }
        // Lengthening works for a note of any length, but shortening needs two distinct places to
        // step between.
        if (!earlier || spread)
            e = timeOfBeat(b, sub, g.beatRate, e);
        if (e - s < shortOnGrid)
            e = s + minNoteLength;
    }
    e = guardEnd(e, note.end, earlier, g);
    if (e <= s && note.end > s)
        e = note.end;
    return {s, e};
}

// On the time grid this returns a value even if the note couldn't move, so a result alone doesn't
// prove a change.
std::optional<NoteTimes> moveNoteTimes(NoteTimes note, bool earlier, const StepGrid &g)
{
    const float s = note.start;
    const float e = note.end;
    const float len = e - s;
    float newStart = s;
    if (!g.beatMode) {
        const float step = g.timeStep;
        if (earlier) {
            newStart = 0.0f + step > s ? 0.0f : s - step;
            newStart = std::max(std::min(newStart, s), 0.0f);
        } else {
            // In a ten-second tune, a note from 9.0 to 9.9 stepped by 0.1 would pass 9.95, so it
            // starts at 9.05 instead. The max below holds a note that already ends later.
            newStart = upperEnd(g) - step < e ? upperEnd(g) - len : s + step;
            newStart = std::max(newStart, s);
        }
        return NoteTimes{newStart, newStart + len};
    }
    const QString startText = convertTimeToBeatStr(s, g.beatRate);
    const QString endText = convertTimeToBeatStr(e, g.beatRate);
    int16_t b = 0, sub = 0, endBeat = 0, endSub = 0;
    const float startPos = beatChange(startText, g.beatStep, earlier, eighthsPerBeat, b, sub);
    const float endPos = beatChange(endText, g.beatStep, earlier, eighthsPerBeat, endBeat, endSub);
    if (earlier && startPos < 1.0f - posTolerance)
        return std::nullopt;
    if (!earlier && endPos > g.lastBeatPos + posTolerance)
        return std::nullopt;
    // Only the start is put on the grid; the end follows at the old length, so endPos serves just
    // for the limit test.
    newStart = convertBeatToTime(beatText(b, sub), g.beatRate);
    if (newStart < 0 || (earlier && newStart > s) || (!earlier && newStart < s))
        return std::nullopt;
    if (!earlier && newStart + len > hardEnd(g) && newStart + len > e)
        return std::nullopt;
    return NoteTimes{newStart, newStart + len};
}

int16_t stepPitch(int value, bool down, int step)
{
    int v = 0;
    if (down)
        v = value < step ? 0 : value - step;
    else
        v = value > 127 - step ? 127 : value + step;
    // The clamp matters when the value starts outside the range: 140 stepped down by 1 is 139 and
    // comes back as 127.
    return static_cast<int16_t>(std::clamp(v, 0, 127));
}

int16_t stepVolume(int volume, bool higher, int step)
{
    int v = 0;
    if (higher)
        v = volume > 127 - step ? 127 : volume + step;
    else
        v = volume - step < 1 ? 1 : volume - step;
    return static_cast<int16_t>(std::clamp(v, 1, 127));
}

int16_t clampNoteNumber(long value)
{
    // Clamped before narrowing, because a large long cut to 16 bits could wrap into a
    // valid-looking note.
    return static_cast<int16_t>(std::clamp(value, 0L, 127L));
}

} // namespace kanolu
