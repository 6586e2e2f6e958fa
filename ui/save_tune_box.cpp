#include "ui/save_tune_box.h"

#include "ui/frm_my_msg_box.h"

namespace kanolu
{

bool saveTuneFileReporting(const QString &fileName, const TrackLists &lists, const InstrumentSlots &insts)
{
    const TuneSaveResult result = saveTuneFile(fileName, lists, insts);
    if (!result)
        myMsgBox(result.message, msgOKOnly, QStringLiteral("Kanolu Music"));
    return result.saved;
}

} // namespace kanolu
