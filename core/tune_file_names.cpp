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
    if (file.isEmpty())
        return fullFileName;
    // Only the extension itself counts: a full stop inside a name
    // ("Song v1.2") is part of the name, and a name that only starts with
    // one is a hidden file's. Without the extension the tune would be
    // missing from the tune lists, and its WAV could take another tune's
    // name.
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot > 0 && QStringView(file).mid(dot + 1).compare(extension, Qt::CaseInsensitive) == 0)
        return fullFileName;
    return fullFileName + QLatin1Char('.') + extension;
}

} // namespace kanolu
