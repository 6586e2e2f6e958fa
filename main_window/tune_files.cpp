// Opening and saving tunes: the File menu's open and save commands, the
// recent-tune items, the offer to save a changed tune and the save prompt.
#include "core/common_routines.h"
#include "core/midi_file.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/program_title.h"
#include "core/queued_playback.h"
#include "core/recording_logic.h"
#include "core/session_state.h"
#include "core/tune_file_names.h"
#include "core/tune_file_reader.h"
#include "core/tune_file_writer.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window/frm_save.h"
#include "platform/paths.h"
#include "platform/recent_tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "ui/instrument_lists.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QScreen>

#include <algorithm>

namespace kanolu
{

namespace
{

const QString saveQuestion = QStringLiteral("Do you want to save ");
const QString tuneFileFilter = QStringLiteral("Midi files (*.mid)");
const QString tuneFileExtension = QStringLiteral("mid");

// The hourglass for the length of an open; put back once whatever happens.
class BusyPointer
{
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { release(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
    void release()
    {
        if (m_held)
            QApplication::restoreOverrideCursor();
        m_held = false;
    }

private:
    bool m_held = true;
};

// The prompt's answer: whether the caller may go on.
bool mayGoOn(frmSave::Answer answer)
{
    return answer == frmSave::saved || answer == frmSave::noSave;
}

// Why a file marked as ours opens to be played only, said once as it opens.
QString playOnlyMessage(const QString &reason)
{
    return QStringLiteral("This file is marked as a ") + QLatin1String(programTitle) +
           QStringLiteral(" tune, but ") + reason + QStringLiteral(".\n\n") +
           QStringLiteral("You can play it and convert it to WAV format, but you cannot edit its notes "
                          "or save it, so that nothing in it is lost.");
}

frmSave::Answer showSavePrompt(frmMain *main, Opening opening = Opening::Asked)
{
    QPointer<frmSave> prompt = new frmSave(main, main);
    if (opening == Opening::ByItself)
        prompt->guardKeysOnOpening();
    prompt->exec();
    if (!prompt)
        return frmSave::notAnswered;
    const frmSave::Answer answer = prompt->answer();
    delete prompt;
    return answer;
}

} // namespace

void frmMain::connectTuneFileMenus()
{
    for (int16_t i = 1; i <= 6; ++i)
        connect(mnuOpenRecentTune[static_cast<size_t>(i)], &QAction::triggered, this,
                [this, i] { mnuOpenRecentTune_Click(i); });
    // A recent tune's caption may be cut short; its tip holds the path.
    mnuFile->setToolTipsVisible(true);
    connect(mnuOpenAnyTune, &QAction::triggered, this, &frmMain::mnuOpenAnyTune_Click);
    setMenuCommand(mnuFileSaveTune, [this] { mnuFileSaveTune_Click(); });
    setMenuCommand(mnuFileSaveAs, [this] { mnuFileSaveAs_Click(); });
}

// ---- Opening ----

void frmMain::finishOpenTune(const QString &fullFileName)
{
    if (fullFileName.isEmpty() || !QFileInfo::exists(fullFileName)) {
        myMsgBox(QStringLiteral("This tune file has been deleted."), msgOKOnly, programTitle);
        return;
    }
    QPointer<frmMain> self(this);
    // The tune playing ends as Stop ends it, before another takes its
    // place; whether to save it was asked before the open.
    if (tuneState == statePlaying) {
        askSaveAfterPlay = false;
        cmdStopPlayRecord_Click();
        if (!self)
            return;
    }
    BusyPointer busy;

    // The whole file is read before anything changes, so a file that is
    // broken halfway leaves no half-read tune behind.
    OpenedTune tune;
    QString error;
    if (!readTuneFile(Midifile1(), fullFileName, tune, error)) {
        busy.release();
        tuneChanged = false;
        lstTrackTimes.clear();
        tuneLen = 0;
        myMsgBox(QStringLiteral("Error opening tune: ") + error, msgOKOnly, programTitle);
        if (!self)
            return;
        // What is left is a new, empty tune.
        mnuFileNewTune_Click();
        return;
    }

    QString folder, file;
    splitPath(fullFileName, folder, file);
    openFolder = folder;
    tuneFileName = fullFileName;
    askSaveAfterPlay = false;
    tuneChanged = false;
    msPerTick = tune.msPerTick;
    firstFileTrack = tune.firstFileTrack;
    tuneLen = tune.tuneLen;
    isKanoluTune = tune.header.isKanoluTune;
    playRate = tune.header.playRate;
    tuneBeatRate = tune.header.beatRate;
    setDefaultInsts();
    for (size_t slot = 1; slot < trackInst.size(); ++slot)
        trackInst[slot] = tune.insts[slot];
    lstTrackTimes = tune.lists;

    enableStartPlay(); // lets pending events run
    if (!self)
        return;
    showTuneName(tuneDisplayName(fullFileName));
    if (showPlayProgress)
        showTotalTuneLength(tuneLen);

    enableMenuItems({mnuFileNewTune}, true);
    enableMenuItems(
        {mnuFileSaveTune, mnuFileSaveAs, mnuEditNotes, mnuAddTrack, mnuDeleteTrack, mnuTracksVolumes},
        isKanoluTune);
    enableMenuItems({mnuFileConvertToWav}, true);

    fraInstrumentDetail->hide();
    showInstrumentsChosen(3);
    lblInstrumentHidden[0]->setText(QString::fromLatin1(instrumentsHiddenAfterText));
    lblInstrumentHidden[1]->setText(newTuneHintText(showRecordingButtons));
    fraInstrumentNoDetail->show();
    fraKeyboardDetail->hide();
    lblKeyboardHidden->setText(keyboardHiddenAfterText(showRecordingButtons));
    fraKeyboardNoDetail->show();
    showOpenedTuneTimeKeep(tuneBeatRate);

    if (!enablePlaySpeedChange)
        playRate = 0;
    setListIndex(*lstPlayRateTimes, 20 - playRate);
    lstPlayRateTimes_Click();

    lblFKey_Click(2);
    busy.release();
    if (self && !tune.playOnlyReason.isEmpty())
        myMsgBox(playOnlyMessage(tune.playOnlyReason), msgOKOnly, programTitle);
}

void frmMain::mnuOpenAnyTune_Click()
{
    if (!checkSaveTune(saveQuestion + QStringLiteral("the last tune, before you open another one?")))
        return;
    const QString name = showTuneFileDialog({false, QStringLiteral("Open Tune"), openFolder});
    if (name.isEmpty())
        return;
    if (notOnRecentTuneMenu(name)) {
        addRecentTune(name);
        refreshRecentTunes();
    }
    finishOpenTune(name);
}

void frmMain::mnuOpenRecentTune_Click(int16_t index)
{
    if (index < 1 || index > 6)
        return;
    // Taken before the save question: saving the current tune may list it
    // as recent and move this one down the menu.
    const QString path = recentTunePaths[static_cast<size_t>(index)];
    if (path.isEmpty())
        return;
    if (!checkSaveTune(saveQuestion + QStringLiteral("the last tune, before you open another one?")))
        return;
    promoteRecentTune(path);
    refreshRecentTunes();
    finishOpenTune(path);
}

QString frmMain::showTuneFileDialog(const TuneFileDialog &request)
{
    if (chooseTuneFile)
        return chooseTuneFile(request);
    QPointer<QFileDialog> dialog = new QFileDialog(this, request.title, request.folder, tuneFileFilter);
    dialog->setOption(QFileDialog::DontUseNativeDialog, true);
    dialog->setDefaultSuffix(tuneFileExtension);
    if (request.save) {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    const bool chosen = dialog->exec() == QDialog::Accepted;
    if (!dialog)
        return {};
    const QStringList files = dialog->selectedFiles();
    delete dialog;
    return chosen && !files.isEmpty() ? files.first() : QString();
}

// ---- Saving ----

bool frmMain::checkSaveTune(const QString &msg, bool evenWhenHidden, Opening opening)
{
    if ((!showRecordingButtons && !evenWhenHidden) || !tuneChanged)
        return true;
    savePrompt = msg;
    if (tuneFileName.trimmed().isEmpty())
        return mayGoOn(showSavePrompt(this, opening));
    if (myMsgBox(savePrompt, msgYesNo, programTitle, {}, opening) != msgYes)
        return true;
    return saveTune();
}

void frmMain::mnuFileSaveTune_Click()
{
    saveTune();
}

void frmMain::takeEditedTune(const EditedTune &tune)
{
    trackInst = tune.instruments;
    lstTrackTimes = tune.lists;
    playRate = tune.playRate;
    // The speed the editor left, its Click handler run once as for a
    // user's choice.
    setListIndex(*lstPlayRateTimes, tune.speedRow);
    lstPlayRateTimes_Click();
    showInstrumentsChosen(2);
}

QColor frmMain::editorBackColour() const
{
    return palette().color(QPalette::Window);
}

QIcon frmMain::editorIcon() const
{
    return windowIcon();
}

SpeedChoices frmMain::editorSpeedChoices() const
{
    SpeedChoices speeds;
    for (int i = 0; i < lstPlayRateTimes->count(); ++i)
        speeds.rows << lstPlayRateTimes->item(i)->text();
    speeds.chosenRow = lstPlayRateTimes->currentRow();
    return speeds;
}

void frmMain::reopenForEditing(const QString &fileName)
{
    finishOpenTune(fileName);
    mnuEditNotes_Click();
}

void frmMain::noteEditorClosed(double tuneLength)
{
    tuneLen = tuneLength;
    // At the speed the list shows, as the progress bar counts it.
    lblTotalTime->setText(formatMinSec(playedTuneLength(), false));
    show();
}

bool frmMain::saveTune()
{
    if (tuneFileName.trimmed().isEmpty()) {
        savePrompt = saveQuestion + QStringLiteral("this tune now?");
        return showSavePrompt(this) == frmSave::saved;
    }
    return FinishSaveTune(tuneFileName);
}

void frmMain::mnuFileSaveAs_Click()
{
    saveTuneAs();
}

bool frmMain::saveTuneAs()
{
    const QString chosen = showTuneFileDialog({true, QStringLiteral("Save Tune"), saveFolder});
    if (chosen.isEmpty())
        return false;
    // The dialog asked about replacing the name as it was typed; a name
    // that gets the extension only now is asked about here.
    const QString fullFileName = withDefaultExtension(chosen, tuneFileExtension);
    if (fullFileName != chosen && QFileInfo::exists(fullFileName)) {
        QString folder, file;
        splitPath(fullFileName, folder, file);
        QPointer<frmMain> self(this);
        // No is the default: Enter alone must not replace a tune.
        if (myMsgBox(file + QStringLiteral(" already exists.\nDo you want to replace it?"),
                     msgYesNo + msgDefaultButton2, programTitle) != msgYes ||
            !self)
            return false;
    }
    // A file already under that name stays until the new one is complete
    // and takes its place (FinishSaveTune).
    return FinishSaveTune(fullFileName);
}

bool frmMain::FinishSaveTune(const QString &fullFileName)
{
    QString folder, file;
    splitPath(fullFileName, folder, file);
    const TuneSaveResult result = saveTuneFile(fullFileName);
    if (result.readOnly) {
        // The user made that file read-only: it stays, and the tune can
        // still be kept under another name.
        if (myMsgBox(result.message + QStringLiteral("\nDo you want to save the tune under another name?"),
                     msgYesNo, programTitle) == msgYes)
            return saveTuneAs();
        return false;
    }
    if (!result) {
        myMsgBox(result.message, msgOKOnly, programTitle);
        return false;
    }
    tuneFileName = fullFileName;
    if (notOnRecentTuneMenu(fullFileName)) {
        addRecentTune(fullFileName);
        refreshRecentTunes();
        saveFolder = folder;
    }
    showTuneName(tuneDisplayName(fullFileName));
    resetRecordingCaption();
    tuneChanged = false;
    return true;
}

bool frmMain::quickSaveTune()
{
    const QString name = nextTuneName(userFolder);
    const QString path = joinPath(userFolder, name + QLatin1Char('.') + tuneFileExtension);
    const TuneSaveResult result = saveTuneFile(path);
    if (!result) {
        myMsgBox(result.message, msgOKOnly, programTitle);
        return false;
    }
    tuneFileName = path;
    // A tune deleted since it was listed may have had this name.
    if (notOnRecentTuneMenu(path))
        addRecentTune(path);
    else
        promoteRecentTune(path);
    refreshRecentTunes();
    showTuneName(name);
    tuneChanged = false;
    return true;
}

// ---- The recent-tune menu ----

bool frmMain::notOnRecentTuneMenu(const QString &fullName) const
{
    // The stored list, which the menu shows, is asked: with the recording
    // buttons hidden the menu is empty, and a tune saved then must not be
    // listed again.
    const RecentTuneValues stored = storedRecentTunes();
    return std::none_of(stored.begin() + 1, stored.end(),
                        [&fullName](const QString &path) { return !path.isEmpty() && path == fullName; });
}

void frmMain::refreshRecentTunes()
{
    for (size_t i = 1; i <= 6; ++i) {
        mnuOpenRecentTune[i]->setVisible(false);
        recentTuneFolders[i].clear();
        recentTuneNames[i].clear();
        recentTunePaths[i].clear();
    }
    if (!showRecordingButtons)
        return;
    // A caption is kept to half the screen's width, so that the menu, its
    // shortcut keys and the end of every name stay on the screen.
    const QFontMetrics menuFont(mnuFile->font());
    const RecentTuneRoom fit{
        [&menuFont](const QString &caption) { return menuFont.horizontalAdvance(caption); },
        screen()->availableGeometry().width() / 2};
    const RecentTuneMenu menu = recentTuneMenu(storedRecentTunes(), userFolder, fit);
    if (menu.count == 0) {
        mnuOpenRecentTune[1]->setText(noRecentTunesCaption());
        mnuOpenRecentTune[1]->setToolTip(QString());
        mnuOpenRecentTune[1]->setVisible(true);
        mnuOpenRecentTune[1]->setEnabled(false);
        return;
    }
    for (size_t i = 1; i <= static_cast<size_t>(menu.count); ++i) {
        const RecentTuneItem &item = menu.items[i];
        recentTuneFolders[i] = item.folder;
        recentTuneNames[i] = item.name;
        recentTunePaths[i] = item.path;
        mnuOpenRecentTune[i]->setText(item.caption);
        // The whole path of a shortened caption, where the pointer rests.
        mnuOpenRecentTune[i]->setToolTip(item.shortened ? QDir::toNativeSeparators(item.path) : QString());
        mnuOpenRecentTune[i]->setVisible(true);
        mnuOpenRecentTune[i]->setEnabled(true);
    }
}

void frmMain::disableOpen()
{
    mnuFileOpenTune->setEnabled(false);
    for (size_t i = 1; i <= 6; ++i) {
        mnuOpenRecentTune[i]->setVisible(false);
        mnuOpenRecentTune[i]->setEnabled(false);
    }
    mnuOpenAnyTune->setEnabled(false);
}

void frmMain::enableOpen()
{
    mnuFileOpenTune->setEnabled(true);
    refreshRecentTunes();
    mnuOpenAnyTune->setEnabled(true);
}

} // namespace kanolu
