#pragma once
// Rules for the names of tune files. Only the file's own name is looked
// at: a full stop in a folder's name is never taken for an extension.
#include <QString>

namespace kanolu
{

// The name a tune is shown by: its file's name without the extension.
QString tuneDisplayName(const QString &fullFileName);

// The path with "." and the extension added when the file's own name does
// not end in it (a name typed without one, or with a full stop of its own
// such as "Song v1.2").
QString withDefaultExtension(const QString &fullFileName, const QString &extension);

} // namespace kanolu
