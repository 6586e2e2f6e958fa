#pragma once
// Saving a tune as a standard MIDI file (format 1, 25 frames of 4 ticks a
// second, so one tick is 1/100 s), with the text events that let the
// program read it back as its own tune: its mark, the play rate, the beat
// rate and which tune track each file track holds.
//
// A save never destroys the old file before the new one is whole: the new
// file is written completely beside it and only then takes its place.
#include "core/tune_store.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace kanolu
{

struct TuneFileValues {
    int playRate = 0;           // -20..20
    bool writePlayRate = false; // the playback speed can be chosen (enablePlaySpeedChange)
    int beatRate = 0;           // 20..240; anything else is written as 0
};

struct TuneSaveResult {
    bool saved = false;
    // When not saved: "Unable to save tune: " and the system's reason, for
    // the caller to show.
    QString message;
    // Not saved because the file the tune would replace is read-only; the
    // message names it.
    bool readOnly = false;
    explicit operator bool() const { return saved; }
};

// The bytes of the tune file for a tune's four track lists and its
// instrument slots (as trackInst).
std::vector<uint8_t> tuneFileBytes(const TrackLists &lists, const InstrumentSlots &insts,
                                   const TuneFileValues &values);

// Writes the tune file. On failure the file that stood under that name is
// left exactly as it was; no other file is touched.
TuneSaveResult saveTuneFile(const QString &fileName, const TrackLists &lists, const InstrumentSlots &insts,
                            const TuneFileValues &values);

// A window's track lists and instrument slots (the main window's by
// default) with the shared playRate, tuneBeatRate and
// enablePlaySpeedChange. tuneBeatRate becomes 0 when it lies outside
// 20..240. The caller shows the message of a failed save (see
// ui/save_tune_box.h for a caller that does).
TuneSaveResult saveTuneFile(const QString &fileName, const TrackLists &lists = lstTrackTimes,
                            const InstrumentSlots &insts = trackInst);

// True when a track list ends with a note and its release (same note
// status and note, the earlier velocity above 0, the later 0) or with two
// releases of different notes with the same status; settings after them
// (a pedal let go, a controller) are passed over. Controllers, pressure
// and program changes of the same shape are no notes.
bool lastNoteReleased(const QStringList &list);

} // namespace kanolu
