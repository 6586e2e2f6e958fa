#pragma once
// Where the note editor's track panes go (in twips), where a note's
// rectangle lies on its pane, and which pane is under the pointer.
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <array>
#include <cstdint>

namespace kanolu
{

inline constexpr double panesTop = 360;           // the top of the first pane
inline constexpr double melodicPaneHeight = 1725; // a melodic pane at design
inline constexpr double rhythmPaneHeight = 1755;
inline constexpr double rhythmPictureHeight = 1350;
inline constexpr int melodicRows = 127;
inline constexpr int rhythmRows = 22;

struct PaneLayout {
    double gap = 0;          // between panes
    double margin = 0;       // below the last pane
    double freeHeight = 0;   // what the panes may take
    double paneHeight = 0;   // of each melodic pane
    bool twoScreens = false; // the panes are spread over two screens
    // Per track 1..4: the screen showing its pane (1 or 2), -1 unused.
    std::array<int16_t, 5> trackScreen{-1, -1, -1, -1, -1};
    std::array<double, 5> paneTop{};
    double hsbTop = 0; // the horizontal scroll bar's top
};

// Lays the used panes out above the playback section, whose top is
// playbackTop, with a horizontal scroll bar hsbHeight high under them. At
// least one track must be used.
PaneLayout layoutPanes(const std::array<bool, 5> &used, double playbackTop, double hsbHeight);

// The rectangle of a note on its pane's picture, in twips: the picture is
// pictureHeight high, a row noteHeight; value is the note number (a
// rhythm note's row on track 4).
QRectF noteRectangle(int track, float startTime, float endTime, int value, double pictureHeight,
                     double noteHeight, float twipsPerSec);

// The picture height of a track's pane, twips.
double pictureHeightOf(int track, double noteHeight);

// The track whose note pane (screen pixels, edges included) holds the
// point. Only panes on the screen shown count: the other screen's panes
// lie exactly where these do. Where panes touch the higher track wins;
// -1 for none.
int16_t whichTrackAt(QPoint point, const std::array<QRect, 5> &paneRects, const std::array<bool, 5> &used,
                     const std::array<int16_t, 5> &trackScreen, int16_t paneScreenShown);

} // namespace kanolu
