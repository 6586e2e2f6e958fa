#pragma once
// File-name routines shared by the windows. Paths are native ("/" as the
// folder separator).
#include <QString>

namespace kanolu {

// Splits a full file name at its last folder separator: the folder without
// the separator, and the file after it. No separator: an empty folder and
// the whole name as the file.
void splitPath(const QString &fullName, QString &folder, QString &file);

// The name without its last extension. Only the file's own name is looked
// at: a full stop in a folder's name is never taken for an extension.
QString stripExtension(const QString &name);

// The first name "tune0001", "tune0002" ... (more digits past 9999) that no
// entry of the user's folder takes as "<name>.mid"; without folder or
// extension.
QString nextTuneName(const QString &userFolder);

} // namespace kanolu
