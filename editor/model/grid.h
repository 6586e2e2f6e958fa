#pragma once
// The grid behind the notes: vertical lines across every pane and their
// labels on the ruler, either in playback seconds (the time grid) or in
// beats of the tune's rate (the beat grid). Positions are twips from the
// left edge of a picture.
#include <QString>
#include <functional>
#include <vector>

namespace kanolu
{

struct GridLine {
    float x = 0;
    bool solid = true; // dotted otherwise
};

struct GridLabel {
    float x = 0; // the left edge of the text
    QString text;
    bool italic = false; // 8 points italic between beats, 10 points upright otherwise
    bool lower = false;  // printed from half the ruler's height
    bool tick = false;   // a tick under the label at x + 15 of its line
    float lineX = 0;
};

struct Grid {
    std::vector<GridLine> lines;
    std::vector<GridLabel> labels;
    // Of the beat grid: the last line's position, beat + eighth / 10.
    float lastBeatPos = 0;
};

// The printed width of a text in twips on the ruler, in its label font.
using TextWidth = std::function<double(const QString &text, bool italic)>;

// The time grid of a time line editLength tune seconds long, labelled in
// playback seconds at playFactor. Neither grid runs past the longest time
// line the editor shows (editLengthFor).
Grid drawTimeLines(float editLength, float playFactor, float twipsPerSec, const TextWidth &width);
// The beat grid at beatRate beats a minute.
Grid drawBeatLines(float editLength, int beatRate, float twipsPerSec, const TextWidth &width);

} // namespace kanolu
