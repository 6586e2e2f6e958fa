/*
 * Keeps a most-recent-first list of tune paths in slots 1 to recentTuneMax and turns it into
 * numbered menu captions. The list functions change the caller's array in place and hold no state
 * of their own. The menu is built from that array without changing it: empty slots are skipped,
 * the user's own folder is left out of the caption, and text too wide for the given room is cut in
 * its middle.
 */
#include "core/recent_tunes.h"

#include "core/common_routines.h"

namespace kanolu
{

namespace
{

QString withoutTrailingSeparators(QString folder)
{
    // A lone "/" stays, so the root folder doesn't become empty text.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

const QString ellipsis = QStringLiteral("\u2026");

// The text with `kept` of its characters, the first half and the last
// (the last the larger), "\u2026" between them; a character of two UTF-16
// units is never split.
QString keptEnds(const QString &text, qsizetype kept)
{
    // With 5 kept of "abcdefgh", head is 2 and tail 3, giving "ab…fgh". With 0 kept, only the
    // ellipsis is left.
    qsizetype head = kept / 2;
    qsizetype tail = kept - head;
    if (head > 0 && text[head - 1].isHighSurrogate())
        --head;
    if (tail > 0 && text[text.size() - tail].isLowSurrogate())
        --tail;
    return text.left(head) + ellipsis + text.right(tail);
}

// The most of the text, cut in its middle, that fits.
QString shortenedInMiddle(const QString &text, const std::function<bool(const QString &)> &fits)
{
    if (fits(text))
        return text;
    // Binary search over how many characters to keep, which relies on a shorter text never
    // measuring wider. If no cut fits, the bare ellipsis is returned even though it may be too
    // wide itself.
    qsizetype low = 0;
    qsizetype high = text.size() - 1;
    QString best = ellipsis;
    while (low <= high) {
        const qsizetype kept = (low + high) / 2;
        const QString shown = keptEnds(text, kept);
        if (fits(shown)) {
            best = shown;
            low = kept + 1;
        } else {
            high = kept - 1;
        }
    }
    return best;
}

} // namespace

void pushRecentTune(RecentTuneValues &values, const QString &fullPath)
{
    // Runs from the end so that each path is copied before its slot is overwritten; the oldest
    // drops out. A path already listed is not looked for and would then stand twice.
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
    // Only the slots above the found one move: with found at 3, slot 2 goes to 3 and slot 1 to 2,
    // while later slots stay.
    for (int i = found - 1; i >= 1; --i)
        values[static_cast<size_t>(i + 1)] = values[static_cast<size_t>(i)];
    values[1] = fullPath;
    return found;
}

RecentTuneMenu recentTuneMenu(const RecentTuneValues &values, const QString &userFolder,
                              const RecentTuneRoom &fit)
{
    RecentTuneMenu menu;
    const QString ownFolder = withoutTrailingSeparators(userFolder);
    for (int i = 1; i <= recentTuneMax; ++i) {
        const QString &path = values[static_cast<size_t>(i)];
        if (path.isEmpty())
            continue;
        // Counting only filled slots closes gaps: paths in slots 1 and 3 become items 1 and 2.
        RecentTuneItem &item = menu.items[static_cast<size_t>(++menu.count)];
        item.path = path;
        splitPath(path, item.folder, item.name);
        const QString lead = QStringLiteral("    %1  ").arg(menu.count);
        const auto fits = [&fit, &lead](const QString &text) {
            return !fit.measure || fit.measure(lead + text) <= fit.room;
        };
        QString text = stripExtension(item.name);
        if (item.folder != ownFolder) {
            const QString rest = QLatin1Char('/') + text;
            if (fits(item.folder + rest))
                text = item.folder + rest;
            else if (fits(ellipsis + rest))
                text =
                    shortenedInMiddle(item.folder, [&](const QString &f) { return fits(f + rest); }) + rest;
            else
                text = ellipsis + QLatin1Char('/') + shortenedInMiddle(text, [&](const QString &n) {
                           return fits(ellipsis + QLatin1Char('/') + n);
                       });
            // Here `rest` still holds the uncut name, so a cut in either folder or name shows as a
            // difference.
            item.shortened = text != item.folder + rest;
        } else if (!fits(text)) {
            text = shortenedInMiddle(text, fits);
            item.shortened = true;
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
