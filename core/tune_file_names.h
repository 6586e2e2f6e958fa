#pragma once
// Rules for the names of tune files. Only the file's own name is looked
// at: a full stop in a folder's name is never taken for an extension.
#include <QString>

namespace kanolu
{

// The name a tune is shown by: its file's name without the extension.
QString tuneDisplayName(const QString &fullFileName);

// The path with "." and the extension added when the file's own name has
// none, as the save dialog gives a name typed without one.
QString withDefaultExtension(const QString &fullFileName, const QString &extension);

} // namespace kanolu
