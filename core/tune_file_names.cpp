#include "core/tune_file_names.h"

#include "core/common_routines.h"

namespace kanolu
{

QString tuneDisplayName(const QString &fullFileName)
{
    QString folder, file;
    splitPath(fullFileName, folder, file);
    // ".hidden" is a name, not an extension.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? file.left(dot) : file;
}

QString withDefaultExtension(const QString &fullFileName, const QString &extension)
{
    QString folder, file;
    splitPath(fullFileName, folder, file);
    // A name that only starts with a full stop is a hidden file's name,
    // not an extension.
    if (file.isEmpty() || file.lastIndexOf(QLatin1Char('.')) > 0)
        return fullFileName;
    return fullFileName + QLatin1Char('.') + extension;
}

} // namespace kanolu
