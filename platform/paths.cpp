/*
 * Finds the program's folder and tidies and joins paths purely as text.
 */
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>

namespace kanolu {

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

QString nativePath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::toNativeSeparators(p);
}

QString joinPath(const QString &folder, const QString &name)
{
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // Stops at one character so that the root survives: "/" and "/tunes" give "/tunes", while
    // "a//" and "/b" give "a/b".
    while (f.size() > 1 && f.endsWith(QLatin1Char('/')))
        f.chop(1);
    QString n = name;
    while (n.startsWith(QLatin1Char('/')))
        n.remove(0, 1);
    if (f == QLatin1String("/"))
        return f + n;
    return f + QLatin1Char('/') + n;
}

} // namespace kanolu
