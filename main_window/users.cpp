// The running user changing while the program runs: renamed in the user
// set-up, or another user (General User) taking over, whose options,
// colours, hint counters and recent tunes the window then shows.
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "platform/paths.h"
#include "platform/user_options.h"

#include <QDir>
#include <QPointer>

namespace kanolu
{

void frmMain::renameRunningUser(const QString &oldName, const QString &newName)
{
    const QString oldFolder = joinPath(dataFolder, oldName);
    userName = newName;
    userFolder = joinPath(dataFolder, newName);
    openFolder = movedPath(openFolder, oldFolder, userFolder);
    saveFolder = movedPath(saveFolder, oldFolder, userFolder);
    tuneFileName = movedPath(tuneFileName, oldFolder, userFolder);
    // The stored recent tunes were moved with the folder.
    refreshRecentTunes();
}

void frmMain::showRunningUserTitle(const QString &caption)
{
    setWindowTitle(caption);
}

void frmMain::switchToUser(const QString &name, const QString &user)
{
    userName = name;
    settingsUser = user;
    userFolder = joinPath(dataFolder, userName);
    QDir().mkpath(userFolder);
    openFolder = userFolder;
    saveFolder = userFolder;
    loadUserOptions();

    QPointer<frmMain> self(this);
    applyColours();
    chooseHighlightColour();
    applyRecordingButtonsOption();
    if (!self)
        return;
    applyTimeKeepOption();
    if (!self)
        return;
    applyKeyboardOption();
    refreshRecentTunes();
    fitMainWindow();
    arrangeMainWindow();
}

} // namespace kanolu
