/*
 * Splits the height above the playback section among the used panes, and maps notes and pointer
 * positions onto them. The layout first tries one screen; when melodic panes would come out below
 * their design height, it stacks them on two screens at the same tops. The screen numbers it
 * assigns are what the hit test compares with the screen shown, so overlapping panes stay
 * distinct.
 */
#include "editor/model/layout.h"

#include "core/numbers.h"

namespace kanolu
{

PaneLayout layoutPanes(const std::array<bool, 5> &used, double playbackTop, double hsbHeight)
{
    PaneLayout p;
    int numUsed = 0;
    for (int t = 1; t <= 4; ++t)
        numUsed += used[static_cast<size_t>(t)] ? 1 : 0;
    const bool allUsed = numUsed == 4;
    p.gap = allUsed ? 30 : 90;
    p.margin = allUsed ? 15 : 90;
    const double F =
        static_cast<double>(static_cast<int32_t>(playbackTop - panesTop - hsbHeight - p.margin - 15));
    p.freeHeight = F;
    // Leaves before the divisions below; every track keeps screen -1.
    if (numUsed == 0)
        return p;

    double h = 0;
    // The rhythm pane's height is fixed, so the melodic panes share the rest: F 8355 with four
    // used gives (8355 - 1755) / 3 = 2200, less the gap of 30 is 2170. Alone, it takes the other
    // branch, as numUsed - 1 would be zero.
    if (used[4] && numUsed > 1)
        h = static_cast<double>(roundHalfEven((F - rhythmPaneHeight) / (numUsed - 1)));
    else
        h = static_cast<double>(roundHalfEven(F / numUsed));
    h -= p.gap;
    // A single pane never takes more than four fifths of the height; panes
    // smaller than their design go two to a screen.
    if (0.8 * F < h) {
        h = static_cast<double>(roundHalfEven(0.8 * F));
    } else if (h < melodicPaneHeight) {
        h = static_cast<double>(roundHalfEven(F / 2 - p.gap));
        p.twoScreens = true;
    }
    p.paneHeight = h;

    double y = panesTop;
    if (!p.twoScreens) {
        for (int t = 1; t <= 4; ++t) {
            const auto i = static_cast<size_t>(t);
            if (!used[i])
                continue;
            p.paneTop[i] = y;
            p.trackScreen[i] = 1;
            y += t == 4 ? rhythmPaneHeight + p.margin : h + p.gap;
        }
        p.hsbTop = y;
        return p;
    }
    p.hsbTop = playbackTop - hsbHeight - p.margin;
    int16_t s = 1;
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        if (!used[i])
            continue;
        // The 15 twips held back in F absorb rounding, so two panes fit before this starts screen
        // 2.
        if (p.hsbTop < y + h + p.gap) {
            s = 2;
            y = panesTop;
        }
        p.trackScreen[i] = s;
        p.paneTop[i] = y;
        y += h + p.gap;
    }
    return p;
}

double pictureHeightOf(int track, double noteHeight)
{
    // 128 rows leave 127 note heights of travel in noteRectangle, one per note number.
    return track == 4 ? rhythmPictureHeight : noteHeight * 128;
}

QRectF noteRectangle(int track, float startTime, float endTime, int value, double pictureHeight,
                     double noteHeight, float twipsPerSec)
{
    const int rows = track == 4 ? rhythmRows : melodicRows;
    // Value 0 sits at the bottom, value rows at the top.
    const double top = (pictureHeight - noteHeight) * (1.0 - static_cast<double>(value) / rows);
    const double left = static_cast<double>((startTime + 0.2f) * twipsPerSec);
    const double width = static_cast<double>((endTime - startTime) * twipsPerSec);
    return {left, top, width, noteHeight};
}

int16_t whichTrackAt(QPoint point, const std::array<QRect, 5> &paneRects, const std::array<bool, 5> &used,
                     const std::array<int16_t, 5> &trackScreen, int16_t paneScreenShown)
{
    // The loop continues after a hit so a later track can overwrite it.
    int16_t result = -1;
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        if (!used[i] || trackScreen[i] != paneScreenShown)
            continue;
        const QRect &r = paneRects[i];
        // Edges included on every side, as the pane's own pixels are.
        if (point.x() >= r.left() && point.x() <= r.left() + r.width() && point.y() >= r.top() &&
            point.y() <= r.top() + r.height())
            result = static_cast<int16_t>(t);
    }
    return result;
}

} // namespace kanolu
