// The Tracks menu's commands that add and delete a track, which work only
// on a tune that has been saved to a file (and ask to save it first), and
// the one that sets the tracks' volumes.
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/midi_setup.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_add_delete_track.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_set_volumes.h"
#include "main_window/frm_main.h"
#include "ui/frm_my_msg_box.h"

#include <QPointer>

namespace kanolu
{

namespace
{

constexpr int16_t addTrackMode = 2;
constexpr int16_t deleteTrackMode = 3;

// Shows a dialog made for one showing; false when the window that asked
// went while it was open.
template <typename Dialog> bool showModalFor(QWidget *parent)
{
    QPointer<QWidget> self(parent);
    QPointer<Dialog> dialog = new Dialog(parent);
    dialog->exec();
    delete dialog;
    return !self.isNull();
}

// The track the dialog chose, 1..4; -1 none.
int16_t firstChosenTrack()
{
    for (size_t t = 1; t <= 4; ++t)
        if (trackChosen[t])
            return static_cast<int16_t>(t);
    return -1;
}

} // namespace

void frmMain::connectTrackCommands()
{
    setMenuCommand(mnuAddTrack, [this] { mnuAddTrack_Click(); });
    setMenuCommand(mnuDeleteTrack, [this] { mnuDeleteTrack_Click(); });
    setMenuCommand(mnuTracksVolumes, [this] { mnuTracksVolumes_Click(); });
}

bool frmMain::saveBeforeTrackCommand(const QString &firstLine, const QString &beforeWhat)
{
    const QString saveQuestion = QStringLiteral("Do you want to save ");
    QString question;
    if (tuneFileName.trimmed().isEmpty())
        question = firstLine + u'\n' + saveQuestion + QStringLiteral("this tune now?");
    else if (tuneChanged)
        question = saveQuestion + QStringLiteral("this tune now, before ") + beforeWhat + u'?';
    if (!question.isEmpty())
        checkSaveTune(question);
    return !tuneFileName.trimmed().isEmpty();
}

void frmMain::mnuAddTrack_Click()
{
    QPointer<frmMain> self(this);
    if (!saveBeforeTrackCommand(QStringLiteral("You must save a tune before you can add a track to it."),
                                QStringLiteral("you add a track to it")) ||
        !self)
        return;

    trackDialogMode = addTrackMode;
    if (!showModalFor<frmAddDeleteTrack>(this))
        return;
    chosenTrack = firstChosenTrack();
    // The rhythm track is only recorded with a new tune.
    if (chosenTrack < 1 || chosenTrack > 3)
        return;

    if (selectInstInKanolu) {
        instrDialogMode = true;
        chosenInstrument = 0;
        if (!showModalFor<frmInstrument>(this))
            return;
        if (chosenInstrument < 1) {
            myMsgBox(QStringLiteral("Adding track abandoned: no instrument chosen."), msgOKOnly,
                     programTitle);
            return;
        }
        setupNewTrack();
        queueExistingTracks();
        if (!self)
            return;
        trackInst[static_cast<size_t>(curTrack)] = chosenInstrument;
        // The drum kit is sent as the rhythm channel's standard kit, a
        // program value MIDI allows.
        curChannel = channelForTrack(trackInst[static_cast<size_t>(curTrack)], curTrack);
        sendProgramChange(curChannel, chosenSound(chosenInstrument).instrument, programChangeNow);
        if (!self)
            return;
        showInstrumentsChosen(chosenTracksChanged);
        return;
    }
    setupNewTrack();
    queueExistingTracks();
    if (!self)
        return;
    myMsgBox(QStringLiteral("Please use your MIDI instrument to choose the sound you would like for the new "
                            "track, before you start recording it."),
             msgOKOnly, programTitle);
}

void frmMain::mnuDeleteTrack_Click()
{
    QPointer<frmMain> self(this);
    if (!saveBeforeTrackCommand(QStringLiteral("You must save a tune before you can delete tracks from it."),
                                QStringLiteral("you delete tracks from it")) ||
        !self)
        return;

    trackDialogMode = deleteTrackMode;
    if (!showModalFor<frmAddDeleteTrack>(this))
        return;
    const int16_t track = firstChosenTrack();
    if (track < 1)
        return;
    lstTrackTimes[track].clear();
    if (track <= 3) {
        trackInst[static_cast<size_t>(track)] = 0;
    } else {
        // With the rhythm track gone none of its sounds is in use.
        for (size_t i = 1; i < rhythmSlotIndex.size(); ++i)
            trackInst[static_cast<size_t>(rhythmSlotIndex[i])] = -1;
    }
    showInstrumentsChosen(chosenTracksChanged);
    tuneChanged = true;
}

void frmMain::mnuTracksVolumes_Click()
{
    showModalFor<frmSetVolumes>(this);
}

} // namespace kanolu
