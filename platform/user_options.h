#pragma once
// Reading a user's options from the settings, and the changes to users that
// reach both their settings and their tune folders.
//
// Options are read value by value: the user's own value when it is there
// and valid, else the "General User" value when that is, else the default;
// so a damaged or half-written settings file never resets the other values.
// The hint counters are always the user's own.
#include <QString>

namespace kanolu
{

// The display options, section colours, hint counters of settingsUser.
void loadUserOptions();

// Renames a user: the tune folder first (when there is one), then the name
// in "Users", then the user's recent tunes that pointed into the old
// folder. Nothing is left half done: on false nothing changed and *why
// says what failed.
bool renameUser(int number, const QString &oldName, const QString &newName, QString *why);

// Where a path inside the old folder lies after the folder was renamed;
// other paths are returned unchanged.
QString movedPath(const QString &path, const QString &oldFolder, const QString &newFolder);

// Removes the user's settings section and "Users" entry. Only a real user
// number reaches a section.
bool deleteUserSettings(int number);

// The user's tune folder, only when the name makes it a folder directly
// inside the data folder; empty otherwise.
QString userTuneFolder(const QString &name);
// True when the folder holds at least one regular file.
bool folderHasFiles(const QString &folder);
// Deletes every regular file of the folder, then the folder. A folder that
// is not there is no failure; false when something could not be removed.
// A folder that is a symbolic link loses the link alone.
bool removeTuneFolder(const QString &folder);

} // namespace kanolu
