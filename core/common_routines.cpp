#include "core/common_routines.h"

#include <QFileInfo>
#include <utility>

namespace kanolu {

namespace {
constexpr QChar folderSeparator = QLatin1Char('/');
} // namespace

void splitPath(const QString &fullName, QString &folder, QString &file)
{
    // Both parts are taken before either is assigned: the caller may pass
    // fullName itself as an out value.
    const qsizetype i = fullName.lastIndexOf(folderSeparator);
    QString folderPart = i < 0 ? QString() : fullName.left(i);
    QString filePart = fullName.mid(i + 1);
    folder = std::move(folderPart);
    file = std::move(filePart);
}

QString stripExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < name.lastIndexOf(folderSeparator))
        return name;
    return name.left(dot);
}

QString nextTuneName(const QString &userFolder)
{
    QString folder = userFolder;
    if (!folder.isEmpty() && !folder.endsWith(folderSeparator))
        folder += folderSeparator;
    for (qint64 n = 1;; ++n) {
        const QString candidate = QStringLiteral("tune%1").arg(n, 4, 10, QLatin1Char('0'));
        // Any entry of that name (a folder, a dangling link) would make the
        // quick save fail, so only a name nothing holds is free.
        const QFileInfo entry(folder + candidate + QStringLiteral(".mid"));
        if (!entry.exists() && !entry.isSymLink())
            return candidate;
    }
}

} // namespace kanolu
