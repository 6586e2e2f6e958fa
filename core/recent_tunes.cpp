#include "core/recent_tunes.h"

#include "core/common_routines.h"

namespace kanolu
{

namespace
{

QString withoutTrailingSeparators(QString folder)
{
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

} // namespace

void pushRecentTune(RecentTuneValues &values, const QString &fullPath)
{
    for (int i = recentTuneMax - 1; i >= 1; --i)
        values[static_cast<size_t>(i + 1)] = values[static_cast<size_t>(i)];
    values[1] = fullPath;
}

int raiseRecentTune(RecentTuneValues &values, const QString &fullPath)
{
    int found = 0;
    for (int i = 1; i <= recentTuneMax; ++i) {
        if (!fullPath.isEmpty() && values[static_cast<size_t>(i)] == fullPath)
            found = i;
    }
    if (found == 0)
        return 0;
    for (int i = found - 1; i >= 1; --i)
        values[static_cast<size_t>(i + 1)] = values[static_cast<size_t>(i)];
    values[1] = fullPath;
    return found;
}

RecentTuneMenu recentTuneMenu(const RecentTuneValues &values, const QString &userFolder,
                              const FitRecentFolder &fitFolder)
{
    RecentTuneMenu menu;
    const QString ownFolder = withoutTrailingSeparators(userFolder);
    for (int i = 1; i <= recentTuneMax; ++i) {
        const QString &path = values[static_cast<size_t>(i)];
        if (path.isEmpty())
            continue;
        RecentTuneItem &item = menu.items[static_cast<size_t>(++menu.count)];
        item.path = path;
        splitPath(path, item.folder, item.name);
        QString text = stripExtension(item.name);
        if (item.folder != ownFolder) {
            const QString rest = QLatin1Char('/') + text;
            const QString folder =
                fitFolder ? fitFolder(item.folder, QStringLiteral("    %1  ").arg(menu.count) + rest)
                          : item.folder;
            text = folder + rest;
        }
        // A "&" in a name would otherwise take the item's access key.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        item.caption = QStringLiteral("    &%1  ").arg(menu.count) + text;
    }
    return menu;
}

QString noRecentTunesCaption()
{
    return QStringLiteral("    (None)");
}

} // namespace kanolu
