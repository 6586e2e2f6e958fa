#pragma once
// Putting a tune's track lists in order once a recording ends: each list
// sorted by time, a release that came within a hundredth of a second of
// its note-on moved to 0.05 s after it (so the note is heard and its
// release sorts after it), and the rhythm track written from the backing
// that played during the recording.
#include "core/backing_files.h"
#include "core/tune_store.h"

#include <QStringList>
#include <cstdint>
#include <optional>

namespace kanolu
{

// Sorts the lines by time, lines of one time in the order they were played
// (trackLineBefore), then moves every release that follows its note-on
// within 0.01 s.
void sortTrackTimes(QStringList &lst);

// One step of sortTrackTimes: `sorted` is kept in time order; currIdx is
// the index of a line whose time and message are given. When that line is
// a note-on with a velocity, the first release of the same note on the
// same channel among the following lines within 0.01 s (compared as
// 32-bit floats) is replaced by a release 0.05 s after its own time, put
// before the lines already at that time. True when a release was moved.
bool onOffSameTime(QStringList &sorted, int currIdx, float timeCurr, int16_t inMessageCurr,
                   int16_t inData1Curr, int16_t inData2Curr);

// What a recording with the backing left behind for the rhythm track.
struct BackingRecording {
    int16_t recordBacking = 0; // 0: the backing was not recorded
    double recordStart = -1;   // clock readings (monotonic seconds)
    double recordStop = 0;
    int16_t backingStartPos = 0; // the position sounding when recording started; 0 none
    double backingStartTimer = 0;
    int16_t backingRate = 0; // beats a minute
    double maxRecordSecs = kanolu::maxRecordSecs;
};

// The rhythm track's lines: every backing note from the start position to
// the end of the recording, each 0.05 s long, on channel 10. Nothing (the
// track is left as it is) unless the backing was recorded, the recording
// started and a start position was noted. A pattern the scheduler cannot
// play or a rate outside 20..240 gives an empty track.
std::optional<QStringList> backingTrackLines(const BackingPattern &pattern,
                                             const BackingRecording &recording);

// True when any track list holds a line.
bool AnyNotesInTune(const TrackLists &lists);

} // namespace kanolu
