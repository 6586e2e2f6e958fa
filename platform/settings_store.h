#pragma once
// Per-user settings, kept as strings in sections, in the spirit of the
// per-user registry area: every value is read with a default.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace kanolu {

QString getSetting(const QString &section, const QString &key, const QString &defaultValue = {});
// Returns false when the value could not be stored (read-only or damaged file).
bool saveSetting(const QString &section, const QString &key, const QString &value);
// The values of a section in the order they were first written: (name, value).
std::vector<std::pair<QString, QString>> getAllSettings(const QString &section);
// Deletes one value, or the whole section when key is empty. An empty section
// name is refused: it would otherwise reach every section at once.
bool deleteSetting(const QString &section, const QString &key = {});
// Where the settings live (for messages and tests), decided once, at the
// first use, without opening anything.
QString settingsFilePath();
// Where the settings file belongs under the present environment, by the
// store's own rule for a user's settings of the application "Kanolu".
QString settingsFileLocation();
// The name a settings file that could not be read was given when it was
// kept aside at the first use of the settings (which then start empty);
// empty when the file was read. Anything but a plain settings file (a
// folder, a named pipe, a file of other data) is kept aside the same way.
QString settingsSetAside();
// Writes pending changes to disk; returns false when that failed.
bool syncSettings();

} // namespace kanolu
