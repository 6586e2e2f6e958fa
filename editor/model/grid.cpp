/*
 * Turns a tune's length into the vertical lines and labels of a time grid or a beat grid, as
 * positions in twips with no drawing done here. Both builders cap the length, decide once from two
 * neighbouring labels near the end whether labels must be thinned, then walk the lines from time
 * zero. Text is measured through the caller's width function, so its results must be in the same
 * unit as the positions.
 */
#include "editor/model/grid.h"

#include "core/numbers.h"
#include "editor/model/note_model.h"

#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

// The rows are tried in order and the first whose limit exceeds the factor wins, so they must stay
// sorted by it. Factor 1 passes over 0.67 and takes the 1.5 row: a line every 0.5 s. From 5 up no
// row fits and the caller's 0.1 s stays.
struct TimeSpacing {
    float below; // for playback factors below this
    float interval;
    int decimals;
};

// Lines every 33 to 80 pixels at 100 pixels a tune second, whatever the
// speed the labels are read at.
constexpr TimeSpacing timeSpacings[] = {
    {0.18f, 3.0f, 0}, {0.22f, 2.5f, 1},     {0.29f, 2.0f, 0},  {0.4f, 1.5f, 1}, {0.67f, 1.0f, 0},
    {1.5f, 0.5f, 1},  {2.0f, 0.333333f, 2}, {2.75f, 0.25f, 2}, {4.0f, 0.2f, 1}, {5.0f, 0.125f, 3},
};

// The labels of two neighbours crowd when the gap between them is no more
// than three tenths of a label.
bool crowded(float x1, const QString &t1, float x2, const QString &t2, const TextWidth &width)
{
    const double w1 = width(t1, false);
    const double w2 = width(t2, false);
    // Labels are centred on their lines, so half of each width lies between them. Two labels 300
    // wide and 360 apart leave 60, under the 90 needed, and crowd.
    const double gap = (x2 - w2 / 2) - (x1 + w1 / 2);
    return 0.3 * w2 >= gap;
}

GridLabel tickedLabel(float x, const QString &text, const TextWidth &width)
{
    GridLabel l;
    l.text = text;
    // The left edge of the text, which centres it on the line; lineX keeps the line's own place.
    l.x = static_cast<float>(x - width(text, false) / 2);
    l.tick = true;
    l.lineX = x;
    return l;
}

} // namespace

Grid drawTimeLines(float editLength, float playFactor, float twipsPerSec, const TextWidth &width)
{
    editLength = std::min(editLength, editLengthFor(maxRecordSecs));
    const float f = playFactor;
    float interval = 0.1f;
    int decimals = 1;
    for (const TimeSpacing &s : timeSpacings) {
        if (f < s.below) {
            interval = s.interval;
            decimals = s.decimals;
            break;
        }
    }
    auto label = [decimals](float p) { return formatFixed(p, 1, decimals); };
    // p counts seconds as played, and p * f is the tune second: at factor 2, label 10 stands at
    // tune second 20. The added 0.2 s is a margin before time zero.
    auto xOf = [f, twipsPerSec](float p) { return p * f * twipsPerSec + 0.2f * twipsPerSec; };

    bool thin = false;
    if (editLength >= 100) {
        const float p1 = editLength / f - 2 * interval;
        const float p2 = p1 + interval;
        thin = crowded(xOf(p1), label(p1), xOf(p2), label(p2), width);
    }

    Grid grid;
    const float last = editLength / f;
    bool showLabel = true;
    // Counted in whole lines: a float that keeps adding the interval stops
    // growing once it is large enough, and the loop would never end.
    for (int n = 0;; ++n) {
        const float p = static_cast<float>(n) * interval;
        if (!(p <= last))
            break;
        const float x = p * twipsPerSec * f + twipsPerSec * 0.2f;
        // The tolerance lets 3 * 0.333333 count as a whole second.
        const bool whole = std::fabs(p - std::floor(p + 0.5f)) < 0.005f;
        grid.lines.push_back({x, whole});
        if (showLabel)
            grid.labels.push_back(tickedLabel(x, label(p), width));
        if (thin)
            showLabel = !showLabel;
    }
    return grid;
}

Grid drawBeatLines(float editLength, int beatRate, float twipsPerSec, const TextWidth &width)
{
    editLength = std::min(editLength, editLengthFor(maxRecordSecs));
    Grid grid;
    if (beatRate <= 0)
        return grid;
    const int perBeat = beatRate >= 20 && beatRate <= 40    ? 8
                        : beatRate >= 41 && beatRate <= 80  ? 4
                        : beatRate >= 81 && beatRate <= 160 ? 2
                                                            : 1;
    // Seconds between lines: at rate 120, two lines a beat give 0.25.
    const float d = 60.0f / static_cast<float>(beatRate) / static_cast<float>(perBeat);
    const auto beats = static_cast<int>(roundHalfEven(static_cast<double>(beatRate) / 60.0 * editLength));
    auto xOf = [twipsPerSec](float t) { return (t + 0.2f) * twipsPerSec; };

    bool thin = false;
    if (beats > 99) {
        const float t1 = editLength - 2 * static_cast<float>(perBeat) * d;
        const float t2 = t1 + static_cast<float>(perBeat) * d;
        thin = crowded(xOf(t1), QString::number(beats - 2), xOf(t2), QString::number(beats - 1), width);
    }

    int beat = 1;
    int sub = 0;
    bool showLabel = true;
    // Counted in whole lines, as the time grid is.
    for (int n = 0;; ++n) {
        const float t = static_cast<float>(n) * d;
        if (!(t <= editLength))
            break;
        const float x = xOf(t);
        grid.lines.push_back({x, sub == 0});
        int eighth = 0;
        if (sub == 0) {
            if (showLabel)
                grid.labels.push_back(tickedLabel(x, QString::number(beat), width));
            if (thin)
                showLabel = !showLabel;
        } else {
            // Parts of a beat are named in eighths: with four lines a beat, .2, .4 and .6.
            eighth = sub * 8 / perBeat;
            if (!thin) {
                GridLabel l;
                l.text = QLatin1Char('.') + QString::number(eighth);
                l.x = static_cast<float>(x - width(QStringLiteral(".4"), true) / 2);
                l.italic = true;
                l.lower = true;
                l.lineX = x;
                grid.labels.push_back(l);
            }
        }
        // The digit after the point is eighths, not tenths: 3.4 is halfway through beat 3. The
        // last line drawn leaves its value.
        grid.lastBeatPos = static_cast<float>(beat) + static_cast<float>(eighth) / 10.0f;
        if (++sub == perBeat) {
            ++beat;
            sub = 0;
        }
    }
    return grid;
}

} // namespace kanolu
