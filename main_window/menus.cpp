// The menu commands of the main window that do work of their own (New
// Tune, the screen keyboard, the output set-up, Restart MIDI, About, the
// hints and help items) and the exit. Opening and saving tunes live in
// tune_files.cpp, the conversion to WAV in wav_conversion.cpp.
#include "core/exit_settings.h"
#include "core/midi_file.h"
#include "core/midi_restart.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/program_title.h"
#include "core/recording_logic.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "help/frm_help.h"
#include "help/frm_welcome.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_colours.h"
#include "setup/frm_data_dir.h"
#include "setup/frm_keyboard_setup.h"
#include "setup/frm_midi_in_setup.h"
#include "setup/frm_midi_out_setup.h"
#include "setup/frm_recording_buttons.h"
#include "setup/frm_time_keep.h"
#include "setup/frm_user_setup.h"
#include "ui/frm_my_msg_box.h"
#include "ui/instrument_lists.h"

#include <QApplication>
#include <QCloseEvent>

#include <algorithm>
#include <utility>

namespace kanolu
{

namespace
{

const QString saveQuestion = QStringLiteral("Do you want to save ");

// A modal dialog made for one showing; the pointer guards against a dialog
// deleted while its loop ran. True when the user finished it (a set-up
// dialog has then saved its choices) and the window that opened it, which
// applies them, is still there.
template <typename Dialog, typename... Extra> bool showModal(QWidget *parent, Extra... extra)
{
    QPointer<QWidget> opener(parent);
    QPointer<Dialog> dialog = new Dialog(parent, extra...);
    const bool finished = dialog->exec() == QDialog::Accepted;
    delete dialog;
    return finished && opener;
}

} // namespace

// Shows what a hint's answer turned on, then lays the window out again.
static void showHintFollowUp(frmMain &w, HintFollowUp step)
{
    QPointer<frmMain> self(&w);
    switch (step) {
    case HintFollowUp::none:
    case HintFollowUp::openColourSetup:
        break;
    case HintFollowUp::showRecordingButtons:
        w.applyRecordingButtonsOption();
        break;
    case HintFollowUp::rebuildKeyboard:
        w.buildKeyboard();
        w.fitMainWindow();
        break;
    case HintFollowUp::showPlaybackOptions:
        if (tuneState == stateStopped)
            w.fraPlaybackRate->show();
        if (!w.lblFileName->isHidden())
            w.placeTuneName(w.lblFileName->x());
        break;
    case HintFollowUp::showTimeKeepButtons:
        w.applyTimeKeepOption();
        break;
    }
    if (self)
        self->arrangeMainWindow();
}

void frmMain::connectMenuCommands()
{
    setMenuCommand(mnuFileNewTune, [this] { mnuFileNewTune_Click(); });
    setMenuCommand(mnuFileConvertToWav, [this] { mnuFileConvertToWav_Click(); });
    setMenuCommand(mnuFileExit, [this] { mnuFileExit_Click(); });
    setMenuCommand(mnuDisplayHints, [this] { mnuDisplayHints_Click(); });
    setMenuCommand(mnuSetupMIDIOut, [this] { mnuSetupMIDIOut_Click(); });
    setMenuCommand(mnuSetupMIDIRestart, [this] { mnuSetupMIDIRestart_Click(); });
    setMenuCommand(mnuShowHelp, [this] { mnuShowHelp_Click(); });
    setMenuCommand(mnuHelpIndex, [this] { mnuHelpIndex_Click(); });
    setMenuCommand(mnuUsingHelp, [this] { mnuUsingHelp_Click(); });
    setMenuCommand(mnuHelpAbout, [this] { mnuHelpAbout_Click(); });
    setMenuCommand(mnuHelpContactUs, [this] { mnuHelpContactUs_Click(); });
    setMenuCommand(mnuEditNotes, [this] { mnuEditNotes_Click(); });
    setMenuCommand(mnuDisplayKeyboard, [this] { mnuDisplayKeyboard_Click(); });
    setMenuCommand(mnuDisplayRecording, [this] { mnuDisplayRecording_Click(); });
    setMenuCommand(mnuDisplayTimeKeep, [this] { mnuDisplayTimeKeep_Click(); });
    setMenuCommand(mnuDisplayColours, [this] { mnuDisplayColours_Click(); });
    setMenuCommand(mnuSetupMIDIIn, [this] { mnuSetupMIDIIn_Click(); });
    setMenuCommand(mnuSetupUsers, [this] { mnuSetupUsers_Click(); });
    setMenuCommand(mnuSetupDataDir, [this] { mnuSetupDataDir_Click(); });

    setGuidanceHost(this, [this](HintFollowUp step) { showHintFollowUp(*this, step); });
    // The colour hint, accepted at start-up, opens the colour set-up over the
    // window that hosts the hints (null once it has gone), which then takes
    // the colours chosen.
    setColourSetupOpener([](QWidget *parent) {
        QPointer<frmMain> host(qobject_cast<frmMain *>(parent));
        if (host && showModal<frmColours>(parent))
            host->applyColours();
    });
}

// ---- Which items are offered ----

void frmMain::setMenuCommand(QAction *item, std::function<void()> command)
{
    MenuItemCommand &entry = menuItemCommands[item];
    entry.command = std::move(command);
    if (!std::exchange(entry.connected, true))
        connect(item, &QAction::triggered, this, [this, item] {
            // A copy: the command may give the item another one while it runs.
            const auto found = menuItemCommands.find(item);
            if (found == menuItemCommands.end() || !found->second.command)
                return;
            const std::function<void()> command = found->second.command;
            command();
        });
    item->setEnabled(entry.allowed && entry.command);
}

bool frmMain::hasMenuCommand(const QAction *item) const
{
    const auto found = menuItemCommands.find(item);
    return found != menuItemCommands.end() && found->second.command;
}

void frmMain::enableMenuItems(std::initializer_list<QAction *> items, bool allowed)
{
    for (QAction *item : items) {
        menuItemCommands[item].allowed = allowed;
        item->setEnabled(allowed && hasMenuCommand(item));
    }
}

// ---- File ----

void frmMain::mnuFileNewTune_Click()
{
    QPointer<frmMain> self(this);
    // The old tune's playback (or conversion) ends with the tune.
    if (tuneState == statePlaying) {
        cmdStopPlayRecord_Click();
        if (!self)
            return;
    }

    const int16_t stateBefore = tuneState;
    const double recordStartBefore = recordStart;
    tuneState = stateEmpty;
    recordStart = -1;
    if (!checkSaveTune(saveQuestion + QStringLiteral("the last tune, before you start a new one?"))) {
        // The user chose to save and the tune is still unsaved: it stays.
        tuneState = stateBefore;
        recordStart = recordStartBefore;
        return;
    }
    if (!self)
        return;

    curChannel = 0;
    curTrack = 1;
    chosenTrack = 1;
    tuneFileName.clear();
    askSaveAfterPlay = true;
    tuneChanged = false;
    isKanoluTune = true;
    tuneBeatRate = 0;
    // Nothing of the old tune may reach the new one, nor another
    // program's file stay loaded behind it.
    lstTrackTimes.clear();
    tuneLen = 0;
    Midifile1().closeFile();

    setDefaultInsts();
    if (selectInstInKanolu) {
        // With no entry selected the track keeps no instrument.
        if (const int16_t program = selectedItemNumber(*lstInstrumentNames); program > 0)
            trackInst[static_cast<size_t>(curTrack)] = program;
    }

    lblInstrumentHidden[0]->clear();
    lblInstrumentHidden[1]->clear();
    lblInstChosenHdg->setText(QStringLiteral("Instrument Chosen: "));
    fraInstrumentNoDetail->hide();
    fraInstrumentDetail->show();

    lblKeyboardHidden->clear();
    fraKeyboardNoDetail->hide();
    fraKeyboardDetail->show();

    lblTimeKeepHidden->clear();
    fraTimeKeepNoDetail->hide();
    fraTimeKeepDetail->show();

    resetPlayProgress();
    lblTuneLengthHdg->hide();
    lblTotalTime->hide();
    fraPlaybackRate->hide();

    applyTuneState();
    cmdStartRecord->setFocus();
    lblFileName->hide();
    lblPlayStatus->hide();

    enableOpen();
    enableMenuItems({mnuFileSaveTune, mnuFileSaveAs, mnuFileConvertToWav, mnuEditNotes, mnuAddTrack,
                     mnuDeleteTrack, mnuTracksVolumes},
                    false);

    // Choosing the selected instrument again, through a neighbour, makes
    // its Click handler apply it anew. With nothing selected there is
    // nothing to apply, and a neighbour's instrument would be applied
    // while none shows as chosen.
    const int selected = lstInstrumentNames->currentRow();
    if (selected < 0 || !lstInstrumentNames->currentItem()->isSelected())
        return;
    const int neighbour = selected > 0 ? selected - 1 : 1;
    if (neighbour < lstInstrumentNames->count()) {
        setListIndex(*lstInstrumentNames, neighbour);
        lstInstrumentNames_Click();
        if (!self)
            return;
    }
    setListIndex(*lstInstrumentNames, selected);
    lstInstrumentNames_Click();
}

void frmMain::mnuFileExit_Click()
{
    close();
}

// ---- Tracks ----

void frmMain::mnuEditNotes_Click()
{
    QPointer<frmMain> self(this);
    QString question;
    if (tuneFileName.trimmed().isEmpty())
        question = QStringLiteral("You must save a tune before you can edit it.\n") + saveQuestion +
                   QStringLiteral("this tune now?");
    else if (tuneChanged)
        question = saveQuestion + QStringLiteral("this tune now, before you edit it?");
    if (!question.isEmpty()) {
        checkSaveTune(question);
        if (!self)
            return;
    }
    if (tuneFileName.trimmed().isEmpty())
        return;
    // Without a note or any other event there is no pane to edit in.
    if (!AnyNotesInTune()) {
        myMsgBox(QStringLiteral("This tune has no notes to edit."), msgOKOnly, programTitle);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmEditNotes *editor = openNoteEditor();
    if (!self)
        return;
    if (editor)
        hide();
    else
        QApplication::restoreOverrideCursor();
}

// ---- Display ----

void frmMain::setKeyboardSetupDialog(std::function<void()> showDialog)
{
    keyboardSetupDialog = std::move(showDialog);
}

void frmMain::mnuDisplayKeyboard_Click()
{
    QPointer<frmMain> self(this);
    bool finished = true;
    if (keyboardSetupDialog) {
        keyboardSetupDialog();
    } else {
        QPointer<frmKeyboardSetup> dialog = new frmKeyboardSetup(this);
        dialog->exec();
        finished = dialog && dialog->finished();
        delete dialog;
    }
    // Only a finished set-up changes the keyboard: a rebuild would also
    // put the octave shift back to normal.
    if (!self || !finished)
        return;
    applyKeyboardOption();
    fitMainWindow();
    arrangeMainWindow();
}

// Applies a section's shown or hidden option, then lays the window out
// again. Hiding a section stops what it runs (a recording, playback, the
// metronome), and events run meanwhile: the window may be gone after.
static void applySectionOption(frmMain &w, void (frmMain::*apply)())
{
    QPointer<frmMain> self(&w);
    (w.*apply)();
    if (self)
        w.arrangeMainWindow();
}

void frmMain::mnuDisplayRecording_Click()
{
    if (showModal<frmRecordingButtons>(this))
        applySectionOption(*this, &frmMain::applyRecordingButtonsOption);
}

void frmMain::mnuDisplayTimeKeep_Click()
{
    if (showModal<frmTimeKeep>(this))
        applySectionOption(*this, &frmMain::applyTimeKeepOption);
}

void frmMain::mnuDisplayColours_Click()
{
    if (showModal<frmColours>(this))
        applyColours();
}

void frmMain::mnuDisplayHints_Click()
{
    showHintsDialog();
}

// ---- Setup ----

// The device set-ups reopen the MIDI ports, which would cut off whatever
// plays: it is stopped first, and the user told. False when the window
// went meanwhile.
static bool stopForMidiSetup(frmMain &w)
{
    QPointer<frmMain> self(&w);
    bool stopped = w.stopRunningTune();
    if (self && metroOn) {
        w.stopMetro();
        stopped = true;
    }
    if (self && backingOn) {
        w.stopBacking();
        stopped = true;
    }
    if (self && stopped)
        myMsgBox(QStringLiteral("What was playing has been stopped, so that the MIDI devices can be set up."),
                 msgOKOnly, programTitle);
    return self;
}

void frmMain::mnuSetupMIDIOut_Click()
{
    if (stopForMidiSetup(*this))
        showModal<frmMidiOutSetup>(this);
}

void frmMain::mnuSetupMIDIIn_Click()
{
    if (stopForMidiSetup(*this) && showModal<frmMidiInSetup>(this))
        showInstSelectButtons();
}

void frmMain::mnuSetupUsers_Click()
{
    showModal<frmUserSetup>(this, this);
}

void frmMain::mnuSetupDataDir_Click()
{
    showModal<frmDataDir>(this);
}

void frmMain::mnuSetupMIDIRestart_Click()
{
    QPointer<frmMain> self(this);
    myMsgBox(
        QStringLiteral("Although you can use the 'Restart MIDI' command whenever you like, you only really "
                       "need to use it if you cannot hear the notes you're playing.\n\n(Remember also to "
                       "make sure that your speakers or headphones are connected and turned on)."),
        msgOKOnly, programTitle,
        QStringLiteral("After pressing [Enter] (or the 'OK' button), try playing the notes again."));
    if (!self)
        return;
    MIDIRestart();
}

// ---- Help ----

void frmMain::mnuShowHelp_Click()
{
    showHelpScreen(this);
}

void frmMain::mnuHelpIndex_Click()
{
    showHelpIndexThenHelp(this);
}

void frmMain::mnuUsingHelp_Click()
{
    offerHelpIntro();
}

void frmMain::mnuHelpAbout_Click()
{
    showModal<frmWelcome>(this);
}

void frmMain::mnuHelpContactUs_Click()
{
    showContactDetails();
}

// ---- The exit ----

void frmMain::closeEvent(QCloseEvent *event)
{
    int16_t cancel = 0;
    Form_Unload(cancel);
    if (cancel)
        event->ignore();
    else
        event->accept();
}

void frmMain::Form_Unload(int16_t &cancel)
{
    // A second close asked for while the first one's questions are open
    // waits for their answer.
    if (unloading) {
        cancel = 1;
        return;
    }
    QPointer<frmMain> self(this);
    unloading = true;
    const int16_t answer = myMsgBox(QStringLiteral("Are you sure you want to exit the '") + programTitle +
                                        QStringLiteral("' program?"),
                                    msgYesNo, programTitle);
    if (!self)
        return;
    if (answer != msgYes) {
        unloading = false;
        cancel = 1;
        return;
    }
    // What is being recorded is kept: the recording ends as Stop ends it
    // (the notes still held let go, an added track offered to keep) and is
    // then offered for saving. The state is read only now: while the
    // question was open the count-in may have ended, or the limit stopped
    // the recording.
    if (recordingUnderWay(tuneState)) {
        cmdStopPlayRecord_Click();
        if (!self)
            return;
        // A stop already under way is still asking its questions.
        if (recordingUnderWay(tuneState)) {
            unloading = false;
            cancel = 1;
            return;
        }
    }
    // A tune the user chose to save, and that did not get saved, keeps the
    // program open: leaving now would lose it.
    const bool mayGoOn =
        checkSaveTune(saveQuestion + QStringLiteral("the last tune, before you exit the program?"), true);
    if (!self)
        return;
    if (!mayGoOn) {
        unloading = false;
        cancel = 1;
        return;
    }
    // A conversion cut short by the exit still leaves its file, and says so.
    if (convertingToWav) {
        stopRecordWav();
        if (!self)
            return;
    }

    timesUsed = timesUsedAfterExit(timesUsed);
    const QString section = userSettingsSection();
    for (const auto &[name, value] :
         exitSettingValues({editHintShown, trackHintShown, timesUsed, showHints, nextHintID, lastHintAt}))
        saveSetting(section, name, value);
    syncSettings();

    closeDownMIDIControls();
    QCoreApplication::processEvents();
    if (!self)
        return;

    // The other windows, the most recent first; this one closes when the
    // close event is accepted.
    QList<QPointer<QWidget>> others;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget != this && widget->isVisible())
            others.append(widget);
    std::reverse(others.begin(), others.end());
    for (const QPointer<QWidget> &widget : others)
        if (widget)
            widget->close();
    unloading = false;
}

} // namespace kanolu
