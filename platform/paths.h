#pragma once
// Folders beside the program and file-name helpers.
#include <QString>

namespace kanolu {

// The folder that holds the executable; resources ship beside it.
QString programFolder();
// A path written with backslashes ("\tunes\") in native form.
QString nativePath(const QString &path);
// Joins a folder and a name with exactly one separator.
QString joinPath(const QString &folder, const QString &name);

} // namespace kanolu
