#pragma once
// Saving the tune where the user is told at once when it fails.
#include "core/tune_file_writer.h"

namespace kanolu
{

// saveTuneFile with the shared tune values; a failed save is shown in the
// message box ("Unable to save tune: " and the system's reason) and the
// file that stood under the name is left as it was. True when saved, so
// callers never count a failed save as saved.
bool saveTuneFileReporting(const QString &fileName, const TrackLists &lists = lstTrackTimes,
                           const InstrumentSlots &insts = trackInst);

} // namespace kanolu
