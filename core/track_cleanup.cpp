#include "core/track_cleanup.h"

#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{
constexpr int noteOnFirst = 144;
constexpr int noteOnLast = 159;
constexpr int rhythmNoteOn = 153; // note-on, channel 10
constexpr double backingNoteSecs = 0.05;

// A release moved to a later time goes before the lines played at that
// time: its note was let go before any of them, so a pedal pressed there
// does not hold it and a new note of its pitch there is not ended by it.
void insertReleaseAtItsTime(QStringList &sorted, const QString &release)
{
    const auto at =
        std::lower_bound(sorted.begin(), sorted.end(), release,
                         [](const QString &a, const QString &b) { return trackLineBefore(a, b); });
    sorted.insert(at, release);
}
} // namespace

bool onOffSameTime(QStringList &sorted, int currIdx, float timeCurr, int16_t inMessageCurr,
                   int16_t inData1Curr, int16_t inData2Curr)
{
    if (inMessageCurr < noteOnFirst || inMessageCurr > noteOnLast || inData2Curr == 0)
        return false;
    const int channel = inMessageCurr - noteOnFirst;
    for (int j = currIdx + 1; j < sorted.size(); ++j) {
        const auto e = parseTrackEvent(sorted[j]);
        if (!e)
            continue;
        // The bound is meant as the float nearest a hundredth: a gap of
        // exactly 0.01 s passes or fails as float arithmetic has it.
        if (std::fabs(e->time - timeCurr) > 0.01f)
            return false;
        if (classifyMessage(e->status, e->data1, e->data2) == kindNoteOff && e->data1 == inData1Curr &&
            (e->status & 0x0F) == channel) {
            sorted.removeAt(j);
            insertReleaseAtItsTime(sorted, formatTrackEvent(static_cast<double>(e->time + 0.05f), kindNoteOff,
                                                            e->status, e->data1, e->data2));
            return true;
        }
    }
    return false;
}

void sortTrackTimes(QStringList &lst)
{
    QStringList sorted = lst;
    sortTrackEventLines(sorted);
    const int count = static_cast<int>(sorted.size());
    for (int i = 0; i <= count - 2; ++i) {
        const auto e = parseTrackEvent(sorted[i]);
        if (!e)
            continue;
        onOffSameTime(sorted, i, e->time, static_cast<int16_t>(e->status), static_cast<int16_t>(e->data1),
                      static_cast<int16_t>(e->data2));
    }
    lst = sorted;
}

std::optional<QStringList> backingTrackLines(const BackingPattern &pattern, const BackingRecording &recording)
{
    if (recording.recordBacking == 0 || recording.recordStart < 0 || recording.backingStartPos == 0)
        return std::nullopt;
    QStringList lines;
    if (!isPlayablePattern(pattern) || recording.backingRate < 20 || recording.backingRate > 240 ||
        recording.backingStartPos < 1 || recording.backingStartPos > pattern.patternPositions)
        return lines;

    const double sub = (60.0 / recording.backingRate) / pattern.subBeatsPerBeat;
    int16_t pos = recording.backingStartPos;
    // Both are readings of the monotonic clock, so no midnight lies between.
    double t = recording.backingStartTimer - recording.recordStart;
    const double end = recording.recordStop - recording.recordStart;
    const auto &notes = pattern.positionNotes;
    const auto &velocities = pattern.positionVelocities;
    while (t <= end) {
        const auto p = static_cast<size_t>(pos);
        for (size_t k = 1; k <= maxPositionNotes; ++k) {
            const int note = notes[p][k];
            if (note >= 0 && note <= 127 && t >= 0 && t <= recording.maxRecordSecs)
                lines << formatTrackEvent(t, kindNoteOn, rhythmNoteOn, note, velocities[p][k]);
        }
        const double off = t + backingNoteSecs;
        for (size_t k = 1; k <= maxPositionNotes; ++k) {
            const int note = notes[p][k];
            if (note >= 0 && note <= 127 && t >= 0 && off <= recording.maxRecordSecs + backingNoteSecs)
                lines << formatTrackEvent(off, kindNoteOff, rhythmNoteOn, note, 0);
        }
        // Never less than one sub-beat, so the walk always moves on.
        t += pattern.subBeatsToNext(pos) * sub;
        pos = pattern.nextPosition(pos);
    }
    return lines;
}

bool AnyNotesInTune(const TrackLists &lists)
{
    for (int t = 1; t <= 4; ++t)
        if (!lists[t].isEmpty())
            return true;
    return false;
}

} // namespace kanolu
