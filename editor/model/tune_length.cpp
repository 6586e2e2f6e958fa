/*
 * Does the arithmetic for rounding notes to a grid, adding space and placing copied notes, and
 * returns plans without changing the tune. For added space, spaceOffer sets the unit and limit,
 * parseSpaceAmount checks the typed amount against that limit, and secondsFor turns it into tune
 * seconds. planCopyOrMove gives both the new note times and the length the tune must have first.
 */
#include "editor/model/tune_length.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace kanolu
{

float lineUpTime(float time, float interval)
{
    // In double: the products of a float interval come out on the grid as
    // closely as a float can hold them.
    const double i = interval;
    // The interval must be above 0, since it divides. With 0.1, a time of 0.37 becomes 4.2
    // intervals, floored to 4, so 0.4.
    return static_cast<float>(std::floor((static_cast<double>(time) + i * 0.5) / i) * i);
}

NoteSpan lineUpNote(float start, float end, float interval)
{
    NoteSpan span{lineUpTime(start, interval), lineUpTime(end, interval)};
    if (span.start < 0)
        span.start = 0;
    // Checked after the start is raised to 0, so a note squeezed by that also gets a length. At
    // 0.1, a note from 1.02 to 1.04 rounds to 1.0 twice and ends at 1.1.
    if (std::fabs(span.end - span.start) < 0.001f)
        span.end = span.start + interval;
    return span;
}

SpaceOffer spaceOffer(float editLength, float maxLength, bool beatMode, int beatRate, float playFactor)
{
    SpaceOffer offer;
    // Beat mode without a rate falls back to seconds, which avoids dividing by zero.
    if (beatMode && beatRate > 0) {
        offer.unit = QStringLiteral("Beats");
        offer.unitSeconds = 60.0 / beatRate;
    } else {
        offer.unit = QStringLiteral("Seconds");
        offer.unitSeconds = playFactor > 0 ? playFactor : 1.0;
    }
    offer.room = std::max(0.0, static_cast<double>(maxLength) - static_cast<double>(editLength));
    // Whole units only, so that no answer takes the tune past the limit; a
    // hair's tolerance keeps a unit that fits exactly but for float noise.
    offer.largest = static_cast<int32_t>(std::floor(offer.room / offer.unitSeconds + 1e-4));
    return offer;
}

float SpaceOffer::secondsFor(double amount) const
{
    // The cap also absorbs the tolerance in largest, which may admit a unit that is a hair too
    // long for the room.
    return static_cast<float>(std::min(amount * unitSeconds, room));
}

QString spacePrompt(const SpaceOffer &offer, const QString &where)
{
    return QStringLiteral("Please type how many ") + offer.unit + QStringLiteral(" you would like to add ") +
           where + QStringLiteral(".\n(Value should be between 1 and ") + QString::number(offer.largest) +
           QStringLiteral("):");
}

bool isEmptyAnswer(const QString &answer)
{
    // parseSpaceAmount gives nothing for a blank answer as well as a wrong one, so this test is
    // what tells them apart.
    return answer.trimmed().isEmpty();
}

std::optional<double> parseSpaceAmount(const QString &answer, int32_t largest)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(answer.trimmed(), &ok);
    // The finite test is needed because NaN would pass both comparisons. When largest is 0, no
    // amount is accepted.
    if (!ok || !std::isfinite(value) || value < 1 || value > largest)
        return std::nullopt;
    return value;
}

CopyPlan planCopyOrMove(const std::vector<NoteToPlace> &notes, float lineTime, float editLength,
                        float maxLength)
{
    CopyPlan plan;
    plan.extendTo = editLength;
    if (notes.empty())
        return plan;
    plan.anyNote = true;
    // Starting values meant to be replaced by the first note's times; the placing loop needs the
    // final earliest, hence two passes.
    plan.earliest = maxLength * 10;
    plan.latest = -1;
    for (const NoteToPlace &n : notes) {
        plan.earliest = std::min(plan.earliest, n.start);
        plan.latest = std::max(plan.latest, n.end);
    }
    plan.needed = lineTime + plan.latest - plan.earliest + copyMargin;
    // The margin counts here, so this can be true although every note fits: with a limit of 13.1
    // both notes above are placed and extendTo is 13.1.
    plan.passesLimit = plan.needed > maxLength;

    float lastEnd = -1;
    for (const NoteToPlace &n : notes) {
        const PlacedNote p{n.index, lineTime + n.start - plan.earliest, lineTime + n.end - plan.earliest};
        if (p.end > maxLength)
            continue;
        lastEnd = std::max(lastEnd, p.end);
        plan.placed.push_back(p);
    }
    if (!plan.passesLimit) {
        plan.extendTo = std::max(editLength, plan.needed);
    } else if (!plan.placed.empty()) {
        // The notes that fit get their room too, up to the limit, so that
        // none lies beyond the tune's end.
        plan.extendTo = std::max(editLength, std::min(maxLength, lastEnd + copyMargin));
    }
    return plan;
}

LineUpChoices lineUpTimeChoices(float playFactor)
{
    // Spacings are in playback seconds, so a small factor gets wider ones: 0.5 at factor 0.25 is
    // 0.125 tune seconds, while 0.05 at factor 4 is 0.2. recommended is an index into the four.
    if (playFactor < 0.3f)
        return {{QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1"), QStringLiteral("2")}, 1};
    if (playFactor < 0.75f)
        return {{QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5"), QStringLiteral("1")},
                1};
    if (playFactor < 3.0f)
        return {{QStringLiteral("0.05"), QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.5")},
                1};
    return {{QStringLiteral("0.05"), QStringLiteral("0.1"), QStringLiteral("0.2"), QStringLiteral("0.25")},
            0};
}

} // namespace kanolu
