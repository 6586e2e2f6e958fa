#pragma once
// The note editor's scales: where a tune time lies across a pane, how wide
// the panes' pictures are, and beat positions written as "b" or "b.s" (s
// eighths into beat b, counted from beat 1 at time 0).
#include <QString>
#include <cstdint>

namespace kanolu
{

// The largest picture the panes are drawn on, in twips; longer tunes are
// drawn at a smaller scale.
inline constexpr int32_t maxPictureTwips = 245745;
// Time 0 lies this many seconds from a picture's left edge.
inline constexpr float timeMargin = 0.2f;

// Tune seconds per playback second at a speed step (-20..20).
float setPlaybackFactor(int16_t playRateStep);

// x in twips of a tune time, and the tune time of an x.
inline float timeToX(float time, float twipsPerSec)
{
    return (time + timeMargin) * twipsPerSec;
}
inline float xToTime(float x, float twipsPerSec)
{
    return x / twipsPerSec - timeMargin;
}

// The horizontal geometry of the panes (initWidths).
struct PaneWidths {
    float twipsPerSec = 0;
    int32_t pictureWidth = 0; // every note picture and the ruler, twips
    double viewportWidth = 0; // the window onto each pane's picture, twips
    bool scrollShown = false; // hsbAcross is needed
    float scrollUnit = 1;     // twips per unit of hsbAcross
    int32_t scrollMax = 0;
    int32_t smallChange = 0;
    int32_t largeChange = 0;
};
// editLength seconds at baseTwipsPerSec, seen through a viewport
// viewportWidth twips wide. Without a scroll bar the pictures widen to the
// viewport; the viewport never narrows to the tune.
PaneWidths initWidths(float editLength, float baseTwipsPerSec, double viewportWidth);

// Beat texts at a rate of beatRate beats a minute.
// The beat text of a tune time: the nearest eighth, a time within 6 ms of a
// beat counting as that beat.
QString convertTimeToBeatStr(float time, int beatRate);
// The beat and eighth of a beat text; false (and 0, 0) for anything that
// is not digits, optionally followed by a point and one digit 0 to 7.
bool getBeatInfo(const QString &beat, int16_t &beatNum, int16_t &subBeatNum);
// The tune time of a beat text; -1 when it is not a beat or there is no rate.
float convertBeatToTime(const QString &beat, int beatRate);
// The text's position moved by moveBy eighths, borrowing from or carrying
// into the beat once; the result is beat + eighth / 10.
float beatChange(const QString &beatStr, int moveBy, bool goingDown, int subBeatsPerBeat, int16_t &beatNum,
                 int16_t &subBeatNum);

} // namespace kanolu
