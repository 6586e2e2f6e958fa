/*
 * Converts between tune times, beat texts and the panes' widths. Beat texts are the common form:
 * convertTimeToBeatStr writes them, and getBeatInfo reads them for both convertBeatToTime and
 * beatChange. The functions keep no state between calls apart from one compiled pattern.
 */
#include "editor/model/scales.h"

#include "core/numbers.h"

#include <QRegularExpression>

#include <cmath>
#include <cstdlib>

namespace kanolu
{

// Steps of equal size up and down are reciprocal: 4 gives 2 and -4 gives 0.5, so the factor stays
// above 0.
float setPlaybackFactor(int16_t playRateStep)
{
    if (playRateStep >= 0)
        return 1.0f + 0.25f * static_cast<float>(playRateStep);
    return 1.0f / (1.0f + 0.25f * static_cast<float>(-playRateStep));
}

PaneWidths initWidths(float editLength, float baseTwipsPerSec, double viewportWidth)
{
    PaneWidths p;
    auto w =
        static_cast<int32_t>(roundHalfEven(static_cast<double>((editLength + timeMargin) * baseTwipsPerSec)));
    if (w > maxPictureTwips) {
        // The scale shrinks by the same ratio as the width, so times still land correctly: a
        // picture twice the limit is drawn at half scale.
        p.twipsPerSec = baseTwipsPerSec * static_cast<float>(maxPictureTwips) / static_cast<float>(w);
        w = maxPictureTwips;
    } else {
        p.twipsPerSec = baseTwipsPerSec;
    }
    p.pictureWidth = w;
    p.viewportWidth = viewportWidth;
    auto range = static_cast<int64_t>(roundHalfEven(static_cast<double>(w) - viewportWidth));
    if (range > 32767) {
        // The scroll range is held to 32767 units, each worth more twips: a range of 65534 gives a
        // unit of 2.
        p.scrollUnit = static_cast<float>(range) / 32767.0f;
        range = 32767;
    } else {
        p.scrollUnit = 1;
    }
    if (w > viewportWidth) {
        p.scrollShown = true;
        p.scrollMax = static_cast<int32_t>(range);
        p.smallChange = static_cast<int32_t>(roundHalfEven(p.twipsPerSec));
        p.largeChange = 10 * p.smallChange;
    } else {
        // The viewport keeps the screen's width and the pictures fill it:
        // the panes, ruler and grid show the whole width, empty after the
        // tune's end.
        p.pictureWidth = static_cast<int32_t>(roundHalfEven(viewportWidth));
    }
    return p;
}

QString convertTimeToBeatStr(float time, int beatRate)
{
    const float bps = static_cast<float>(beatRate) / 60.0f;
    const float pos = bps * time + 1.0f;
    auto b = static_cast<int32_t>(std::floor(pos));
    const float f = pos - static_cast<float>(b);
    // Six milliseconds expressed in beats, 0.012 at 120 beats a minute. Outside it a time isn't
    // given to the whole beat: a fraction of 0.03 becomes eighth 1, and one of 0.95 becomes eighth
    // 7.
    const float tol = bps * 0.006f;
    int s = 0;
    if (f < tol) {
        s = 0;
    } else if (f > 1.0f - tol) {
        ++b;
        s = 0;
    } else if (f < 0.125f) {
        s = 1;
    } else if (f > 0.875f) {
        s = 7;
    } else {
        s = static_cast<int>(std::floor(f * 8.0f + 0.5f));
    }
    return s == 0 ? QString::number(b) : QString::number(b) + QLatin1Char('.') + QString::number(s);
}

bool getBeatInfo(const QString &beat, int16_t &beatNum, int16_t &subBeatNum)
{
    // Only one digit may follow the point: "3.45" or "3.8" would otherwise
    // be read as 45 or 8 eighths, a place beyond the beat they name.
    static const QRegularExpression form(QStringLiteral("^\\s*(\\d{1,4})(?:\\.([0-7]))?\\s*$"));
    const QRegularExpressionMatch m = form.match(beat);
    // Cleared before the match is tested, since beatChange ignores the result and relies on 0, 0
    // for unreadable text.
    beatNum = 0;
    subBeatNum = 0;
    if (!m.hasMatch())
        return false;
    beatNum = static_cast<int16_t>(m.captured(1).toInt());
    subBeatNum = m.captured(2).isEmpty() ? int16_t(0) : static_cast<int16_t>(m.captured(2).toInt());
    return true;
}

float convertBeatToTime(const QString &beat, int beatRate)
{
    int16_t b = 0, s = 0;
    if (beatRate == 0 || !getBeatInfo(beat, b, s))
        return -1;
    // The digit counts eighths, not tenths: "3.4" is 3.5 beats, which at 120 a minute is 1.25 s.
    // Beat 0 comes out negative, so callers testing for a negative time reject it too.
    const float pos = static_cast<float>(s) / 8.0f + static_cast<float>(b);
    return (pos - 1.0f) / (static_cast<float>(beatRate) / 60.0f);
}

// moveBy must not exceed subBeatsPerBeat, as only one beat is carried. "3.1" down by 2 gives -1,
// hence beat 2, eighth 7, returned as 2.7. The beat may fall below 1; callers check that.
float beatChange(const QString &beatStr, int moveBy, bool goingDown, int subBeatsPerBeat, int16_t &beatNum,
                 int16_t &subBeatNum)
{
    int16_t b = 0, sub = 0;
    getBeatInfo(beatStr, b, sub);
    int newSub = 0;
    if (goingDown) {
        newSub = sub - moveBy;
        if (newSub < 0) {
            --b;
            newSub += subBeatsPerBeat;
        }
    } else {
        newSub = sub + moveBy;
        if (newSub >= subBeatsPerBeat) {
            ++b;
            newSub -= subBeatsPerBeat;
        }
    }
    beatNum = b;
    subBeatNum = static_cast<int16_t>(newSub);
    return static_cast<float>(beatNum) + static_cast<float>(subBeatNum) / 10.0f;
}

} // namespace kanolu
