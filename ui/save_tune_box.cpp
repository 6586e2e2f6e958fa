/*
 * Runs the save, puts its message in a box when the result tests false, and returns the saved
 * flag.
 */
#include "ui/save_tune_box.h"

#include "core/program_title.h"
#include "ui/frm_my_msg_box.h"

namespace kanolu
{

bool saveTuneFileReporting(const QString &fileName, const TrackLists &lists, const InstrumentSlots &insts)
{
    const TuneSaveResult result = saveTuneFile(fileName, lists, insts);
    if (!result)
        myMsgBox(result.message, msgOKOnly, programTitle);
    return result.saved;
}

} // namespace kanolu
