/*
 * Loads the current user's options into shared variables, and carries a user's rename or removal
 * through settings and disk. The display options and colours go through readFlag, readNumber and
 * readColour, which try two sections before the default. renameUser gets both folders from
 * userTuneFolder, where an empty result means the name gives no usable folder, and corrects the
 * recent tunes with movedPath. Removal comes in separate pieces: deleteUserSettings touches the
 * settings alone, removeTuneFolder the disk alone, so the caller combines them.
 */
#include "platform/user_options.h"

#include "core/numbers.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "platform/paths.h"
#include "platform/settings_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <optional>

#include <algorithm>
#include <cstdint>

namespace kanolu
{

namespace
{

// The first valid value of the user's section, then General User's, then
// the default.
template <typename T>
T readValue(const keys::Value &value, const std::function<std::optional<T>(const QString &)> &parse)
{
    // Passed as the fallback of the lookup, so getting it back means the key is absent; a stored
    // empty text still reaches parse.
    const QString none = QStringLiteral("\x01");
    for (const QString &section :
         {userSettingsSection(), keys::userSection(QLatin1String(keys::generalUser))}) {
        const QString text = getSetting(section, QLatin1String(value.name), none);
        if (text == none)
            continue;
        if (auto v = parse(text))
            return *v;
    }
    // Dereferenced unchecked: each default has to satisfy the same parser, limits included.
    return *parse(QLatin1String(value.defaultValue));
}

bool readFlag(const keys::Value &value)
{
    // This parser accepts whatever is stored, anything but flagOn being false, so General User is
    // asked only when the user's own key is absent.
    return readValue<bool>(
        value, [](const QString &text) { return std::optional<bool>(text == QLatin1String(keys::flagOn)); });
}

int16_t readNumber(const keys::Value &value, int low, int high)
{
    return readValue<int16_t>(value, [low, high](const QString &text) -> std::optional<int16_t> {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v))
            return std::nullopt;
        // Rounding comes before the limits: with limits 0 to 2, 2.4 becomes 2 and is taken, while
        // 2.6 becomes 3 and the next section is tried. The limits have to fit int16_t, which keeps
        // the cast defined.
        const double n = roundHalfEven(v);
        if (n < low || n > high)
            return std::nullopt;
        return static_cast<int16_t>(n);
    });
}

// A stored text other than the default's counts as a changed colour, even
// where it gives the same colour (as lower case does).
Colour readColour(const keys::Value &value)
{
    const QString none = QStringLiteral("\x01");
    for (const QString &section : {userSettingsSection(), keys::userSection(QLatin1String(keys::generalUser))}) {
        const QString text = getSetting(section, QLatin1String(value.name), none);
        if (text == none)
            continue;
        if (const auto c = hexToColour(text)) {
            // Also set when the text comes from General User's section, and never cleared here, so
            // one changed colour among several is remembered.
            if (text != QLatin1String(value.defaultValue))
                coloursChanged = true;
            return *c;
        }
    }
    return *hexToColour(QLatin1String(value.defaultValue));
}

int16_t ownNumber(const keys::Value &value)
{
    const QString text =
        getSetting(userSettingsSection(), QLatin1String(value.name), QLatin1String(value.defaultValue));
    // Numbers out of range are held at the limit, not refused as in readNumber: 40000 becomes
    // 32767.
    const double n = roundHalfEven(leadingNumber(text));
    return static_cast<int16_t>(std::clamp<double>(n, INT16_MIN, INT16_MAX));
}

} // namespace

void loadUserOptions()
{
    showKeyboard = readFlag(keys::showKeyboard);
    numberOfOctaves = readNumber(keys::numberOfOctaves, 1, 6);
    showKeyboardShortcuts = readFlag(keys::showKeyboardShortcuts);
    showWhiteNoteValues = readFlag(keys::showWhiteNoteValues);
    showBlackNoteValues = readFlag(keys::showBlackNoteValues);
    keySize = readNumber(keys::keySize, 0, 2);
    showOctaveChange = readFlag(keys::showOctaveChange);
    showRecordingButtons = readFlag(keys::showRecordingButtons);
    enablePlaySpeedChange = readFlag(keys::enablePlaySpeedChange);
    showPlayProgress = readFlag(keys::showPlayProgress);
    showTimeKeepButtons = readFlag(keys::showTimeKeepButtons);

    // Has to come before the readColour calls, which can only raise it; an earlier load's result
    // would otherwise remain.
    coloursChanged = false;
    instrumentSecColour = readColour(keys::instrumentSecColour);
    recordingSecColour = readColour(keys::recordingSecColour);
    keyboardSecColour = readColour(keys::keyboardSecColour);
    timeKeepSecColour = readColour(keys::timeKeepSecColour);
    mainBackgroundColour = readColour(keys::mainBackgroundColour);

    editHintShown = readFlag(keys::editHintShown);
    trackHintShown = readFlag(keys::trackHintShown);

    const QString own = userSettingsSection();
    timesUsed = ownNumber(keys::timesUsed);
    showHints = getSetting(own, QLatin1String(keys::showHints.name),
                           QLatin1String(keys::showHints.defaultValue)) == QLatin1String(keys::flagOn);
    nextHintID = ownNumber(keys::nextHintID);
    lastHintAt = ownNumber(keys::lastHintAt);
}

QString movedPath(const QString &path, const QString &oldFolder, const QString &newFolder)
{
    // The closing slash keeps sibling names apart: for /d/Ann the prefix is /d/Ann/, so /d/Anna/x
    // stays as it is, while /d/Ann/x leaves x to be joined to the new folder.
    const QString prefix = oldFolder.endsWith(QLatin1Char('/')) ? oldFolder : oldFolder + QLatin1Char('/');
    if (path == oldFolder)
        return newFolder;
    if (!path.startsWith(prefix))
        return path;
    return joinPath(newFolder, path.mid(prefix.size()));
}

QString userTuneFolder(const QString &name)
{
    if (!isValidUserName(name))
        return {};
    // Built from the name alone: the folder need not exist, which lets renameUser ask for the new
    // one.
    const QString folder = joinPath(dataFolder, name);
    // Only a folder directly inside the data folder is a user's.
    if (QDir::cleanPath(QFileInfo(folder).absolutePath()) != QDir::cleanPath(QDir(dataFolder).absolutePath()))
        return {};
    return folder;
}

bool renameUser(int number, const QString &oldName, const QString &newName, QString *why)
{
    const QString oldFolder = userTuneFolder(oldName);
    const QString newFolder = userTuneFolder(newName);
    if (newFolder.isEmpty()) {
        if (why)
            *why = QStringLiteral("The new name cannot be the name of a folder.");
        return false;
    }
    const bool moveFolder = !oldFolder.isEmpty() && QFileInfo(oldFolder).isDir();
    if (moveFolder) {
        if (QFileInfo::exists(newFolder)) {
            if (why)
                *why = QStringLiteral("A folder named ") + newFolder + QStringLiteral(" is already there.");
            return false;
        }
        if (!QDir().rename(oldFolder, newFolder)) {
            if (why)
                *why = QStringLiteral("The folder ") + oldFolder + QStringLiteral(" could not be renamed.");
            return false;
        }
    }
    if (!saveSetting(QLatin1String(keys::usersSection), QString::number(number), newName) ||
        !syncSettings()) {
        // The folder goes back, so settings and folder keep agreeing.
        if (moveFolder)
            QDir().rename(newFolder, oldFolder);
        if (why)
            *why = QStringLiteral("The new name could not be saved in the settings.");
        return false;
    }
    // Depends on the path and not on moveFolder, so stored paths are corrected even when no folder
    // was there to move. An empty old folder would give movedPath a bare slash as its prefix.
    if (!oldFolder.isEmpty()) {
        const QString section = keys::userSection(QString::number(number));
        for (int i = 1; i <= keys::recentTuneCount; ++i) {
            const QString value = getSetting(section, keys::recentTuneKey(i));
            const QString moved = movedPath(value, oldFolder, newFolder);
            if (moved != value)
                saveSetting(section, keys::recentTuneKey(i), moved);
        }
    }
    return true;
}

bool deleteUserSettings(int number)
{
    if (number < 1)
        return false;
    const QString n = QString::number(number);
    const bool settings = deleteSetting(keys::userSection(n));
    // Runs whatever the first deletion returned; joining the two calls directly with && would skip
    // this one after a failure.
    const bool entry = deleteSetting(QLatin1String(keys::usersSection), n);
    return settings && entry;
}

bool folderHasFiles(const QString &folder)
{
    // QDir takes an empty path for the current directory, whose files would be counted.
    if (folder.isEmpty())
        return false;
    return !QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty();
}

bool removeTuneFolder(const QString &folder)
{
    if (folder.isEmpty())
        return true;
    // A folder that is a link to somewhere else belongs to whoever made it:
    // only the link goes, never what it points to.
    QString path = folder;
    // With a closing slash a link is resolved to its target and isSymLink would miss it; a lone
    // slash is kept.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    // Tested before isDir, which follows links and would report on the target.
    if (info.isSymLink())
        return QFile::remove(path);
    if (!info.isDir())
        return true;
    bool ok = true;
    QDir dir(folder);
    // The removal stands left of && so that one failure does not keep the remaining files from
    // being deleted.
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        ok = dir.remove(name) && ok;
    // rmdir takes only an empty folder, so a subfolder, which the listing leaves out, makes the
    // result false.
    return QDir().rmdir(folder) && ok;
}

} // namespace kanolu
