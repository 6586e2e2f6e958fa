#pragma once
// The plain rules of converting a tune to a WAV file: where the file goes,
// how long the tune plays, whether the whole of it was recorded and what
// the user is told at the end.
#include "core/tune_store.h"

#include <QString>
#include <cstdint>

namespace kanolu
{

// The WAV file beside a tune file: the tune file's own name with its last
// extension replaced by ".wav" (a full stop in a folder's name is never
// taken for one). A tune file that already ends in ".wav" keeps its name
// whole and gains ".wav", so the recording can never overwrite the tune.
QString wavFileNameFor(const QString &tuneFileName);

// The time of the last event line of the four tracks, in tune seconds:
// where the queued tune ends. 0 for an empty tune.
double lastEventTime(const TrackLists &lists);

// How long tuneSeconds of tune take to play at a speed step (-20..20).
double playingSeconds(double tuneSeconds, int16_t playRate);

// A playback that was stopped this close to its end still counts as the
// whole tune: the measure is taken a moment after the queue starts.
inline constexpr double wholeTuneTolerance = 0.05;

// True when the sound recorded since the tune's queue started covers the
// whole of its playing time.
bool wholeTuneRecorded(double recordedSeconds, double playingSeconds);

// What the conversion ended with.
enum class WavOutcome {
    Whole,        // the tune played to its end and the file is complete
    StoppedEarly, // the playback was stopped first: the file holds what played
    Failed        // the file could not be written
};

// The message shown when a conversion ends. A failure names the WAV file
// the user asked for and gives reason, why it could not be written (the
// system's account, "No space left on device").
QString wavConversionEndMessage(WavOutcome outcome, const QString &wavFileName, const QString &reason = {});

// The message of a conversion that could not start; detail is why.
QString wavConversionErrorMessage(const QString &detail = {});

} // namespace kanolu
