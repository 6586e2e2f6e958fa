// The second stage of the main window's load: everything that needs the
// user, the folders and the display options.
#include "core/builtin_tables.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "help/frm_first_use.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "ui/loading_gate.h"

namespace kanolu
{

void frmMain::FinishFormLoad()
{
    initInstrumentArrays();
    convertingToWav = false;
    recordStart = -1;
    trackChosen.fill(false);
    trackInstNames.fill(QString());

    const QString title = QLatin1String(programTitle);
    setWindowTitle(personalSettings ? title + QStringLiteral(" (%1)").arg(userName) : title);
    mnuHelpAbout->setText(QStringLiteral("&About '") + title + QStringLiteral("'"));

    clearBeatLights();
    fraTimeKeepDetail->move(twipsToPixelsX(60), twipsToPixelsY(240));
    fraTimeKeepNoDetail->move(fraTimeKeepDetail->pos());
    keepDetailsUnderCaption(fraKeepingTime);

    curChannel = 0;
    curTrack = 1;
    chosenTrack = 1;
    metroChosen = metroOn = backingChosen = backingOn = false;
    backingFolder = joinPath(programFolder(), QStringLiteral("backing"));

    buildTables();
    tuneState = stateEmpty;
    setDefaultInsts();
    keyVelocity.fill(99);
    fillInstrumentTypes();

    fraRecording->setTitle(QStringLiteral("Recording/Playback (press F3 R to start recording):"));
    applyRecordingButtonsOption();
    fillPlayRateTimes();
    applyTimeKeepOption();

    openFolder = userFolder;
    saveFolder = userFolder;
    tuneFileName.clear();
    refreshRecentTunes();

    enableMenuItems({mnuFileSaveTune, mnuFileSaveAs, mnuFileConvertToWav, mnuEditNotes, mnuAddTrack,
                     mnuDeleteTrack, mnuTracksVolumes},
                    false);

    fillRhythmCategories();
    cmdTimeKeepStop->move(cmdTimeKeepStart->pos());
    showInstSelectButtons();
    fraMetroBeats->move(fraRhythmInsts->pos());
    beatsPerBar = 4;

    // The sections and the keyboard first, then the window fitted to them,
    // and fitted again to the frame the window system gave it.
    activeSection = 1;
    resetFrameCaptions();
    applyKeyboardOption();
    fitMainWindow();
    show();
    fitMainWindow();
    resetFocus();
    FKeyOn();
    unsetCursor();
    if (timesUsed == 0) {
        // They follow the welcome screen, which closes by itself: the user
        // may be trying out the keyboard by then.
        frmFirstUse tips(this);
        tips.guardKeysOnOpening();
        tips.exec();
    }
    arrangeMainWindow();
    formLoaded = true;
    loadingGate.reset();
}

} // namespace kanolu
