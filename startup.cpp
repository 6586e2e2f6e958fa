/*
 * Takes the program from its first globals to a finished main window in one straight run, leaving
 * nearly all results in shared variables for the other windows. Main() needs a MIDI output before
 * it goes on, and gives up early without one. After that each step builds on the one before: the
 * data folder, then the user, then the user's folder, the clean-up and the options. The main
 * window is completed last, when all of these are settled.
 */
#include "startup.h"
#include "help/frm_help.h"

#include "core/live_notes.h"
#include "core/midi_setup.h"
#include "core/numbers.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/temporary_files.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "help/frm_welcome.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/recent_tune_store.h"
#include "platform/settings_store.h"
#include "platform/user_options.h"
#include "setup/frm_get_user_name.h"
#include "setup/frm_midi_out_setup.h"
#include "ui/frm_my_msg_box.h"
#include "ui/midi_message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cmath>

namespace kanolu
{

namespace
{

QString withSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Whole numbers as the settings keep them: the leading number, halves to
// the even neighbour; no number gives 0.
int16_t storedNumber(const QString &text)
{
    // Clamped before the cast, which would otherwise wrap: 70000 becomes 32767, not 4464. Halves
    // show the rounding: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int16_t>(
        std::clamp<int64_t>(roundHalfEven(leadingNumber(text)), INT16_MIN, INT16_MAX));
}

bool readFlag(const QString &section, const keys::Value &value)
{
    // Anything but the exact text of flagOn reads as off, so a damaged value switches the flag
    // off.
    return getSetting(section, value.name, value.defaultValue) == QLatin1String(keys::flagOn);
}

bool folderIsWritable(const QString &folder)
{
    if (!QDir().mkpath(folder))
        return false;
    // Creating a real file is the test, as permission bits alone can mislead. QTemporaryFile puts
    // a unique name in place of the X's and deletes the file when probe goes out of scope; the
    // folder made above stays.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".kanolu-XXXXXX")));
    return probe.open();
}

} // namespace

QString defaultDataFolder()
{
    const QString beside = withSeparator(joinPath(programFolder(), QStringLiteral("tunes")));
    if (folderIsWritable(beside))
        return beside;
    // This folder is neither tested nor made here; Main() makes it later, together with the user's
    // folders.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return withSeparator(joinPath(dataHome, QStringLiteral("tunes")));
}

bool Main(frmMain &mainWindow)
{
    helpTopic = 100;
    // F1 in every window opens the help screen.
    installHelpScreen();
    contactFolder = withSeparator(joinPath(programFolder(), QStringLiteral("licence")));
    currentScreen = screenStartUp;
    askSaveAfterPlay = true;
    tuneChanged = false;

    mainWindow.Form_Load();
    QCoreApplication::processEvents();

    const QString setAside = settingsSetAside();
    if (!setAside.isEmpty())
        myMsgBox(QStringLiteral("The settings file '") + settingsFilePath() +
                     QStringLiteral("' could not be read. It has been kept as '") + setAside +
                     QStringLiteral("', and the program starts with its first settings."),
                 msgOKOnly, programTitle);

    const QString midi = QLatin1String(keys::midiSetupSection);
    inputName = getSetting(midi, keys::inputName.name, keys::inputName.defaultValue);
    outputName = getSetting(midi, keys::outputName.name, keys::outputName.defaultValue);
    inputPort = storedNumber(getSetting(midi, keys::inputPort.name, keys::inputPort.defaultValue));
    outputPort = storedNumber(getSetting(midi, keys::outputPort.name, keys::outputPort.defaultValue));
    selectInstInKanolu = readFlag(midi, keys::selectInstInKanolu);

    showMidiMessagesInMsgBox();
    // A stored name is enough to count as set up. This branch does not test afterwards whether the
    // ports opened, so a device that is unplugged does not end the start here.
    if (!outputName.isEmpty()) {
        midiOutputSet = true;
        openStoredMidiPorts();
    } else {
        // Cleared before the dialog runs, because the flag and not the result of exec() tells
        // below whether an output was chosen.
        midiOutputSet = false;
        {
            frmMidiOutSetup setup(&mainWindow);
            setup.exec();
        }
        if (!midiOutputSet) {
            myMsgBox(QStringLiteral("You must set up a MIDI Output device before you can use this software."),
                     0, programTitle);
            return false;
        }
    }

    helpFolder = joinPath(programFolder(), QStringLiteral("help"));
    // The default is left empty here because defaultDataFolder() makes a folder and a probe file;
    // it runs only when the stored value cannot be used.
    const QString storedFolder =
        getSetting(QLatin1String(keys::generalSection), QLatin1String(keys::dataFolder), QString());
    // A damaged value (not a full path) falls back to the default.
    dataFolder = storedFolder.isEmpty() || !QDir::isAbsolutePath(nativePath(storedFolder))
                     ? defaultDataFolder()
                     : withSeparator(nativePath(storedFolder));

    {
        frmWelcome welcome(&mainWindow);
        welcome.exec();
    }
    currentScreen = screenMain;

    maxKeyboardWidth = static_cast<int32_t>(roundHalfEven(screenWidthTwips() - 360));
    minKeyWidths = {255, 450, 555};
    startKeyWidths = {315, 525, 645};

    const QString general = QLatin1String(keys::generalSection);
    personalSettings = readFlag(general, keys::personalSettings);
    if (personalSettings) {
        frmGetUserName getUser(&mainWindow);
        getUser.exec();
    } else {
        userName = QLatin1String(keys::generalUser);
        settingsUser = QLatin1String(keys::generalUser);
    }
    userFolder = joinPath(dataFolder, userName);

    // A folder that cannot be made is skipped; saving reports it later.
    QDir().mkpath(dataFolder);
    QDir().mkpath(userFolder);
    // Made whoever is running. For the general user it is the same folder as the one above, and
    // mkpath() succeeds on a folder that exists.
    QDir().mkpath(joinPath(dataFolder, QLatin1String(keys::generalUser)));

    // What a program killed while saving or converting left: hidden files
    // as large as a tune or a recording, in folders the user may never
    // save into again.
    QStringList recentFolders;
    // A relative path is passed over, since it would point into whatever folder the program was
    // started from. Two tunes in one folder list that folder twice.
    for (const QString &path : storedRecentTunes())
        if (QDir::isAbsolutePath(path))
            recentFolders << QFileInfo(path).path();
    removeStaleTemporaryFilesAtStart(dataFolder, recentFolders);

    // Value by value, so a damaged or half-written settings file never
    // resets the other options.
    loadUserOptions();
    if (showHints)
        showStartupHint();

    mainWindow.applyColours();
    chooseHighlightColour();
    mainWindow.FinishFormLoad();
    return true;
}

} // namespace kanolu
