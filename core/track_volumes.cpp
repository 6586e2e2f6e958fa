/*
 * Parses track lines to find the largest note-on velocity and to rescale velocities by volume over
 * origMax; getMaxVolume's 0 or -1 passed as origMax changes nothing.
 */
#include "core/track_volumes.h"

#include "core/tune_store.h"

#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

bool isSoundingNoteOn(const TrackEvent &e)
{
    // The mask drops the channel, so 0x90 to 0x9F all match.
    return (e.status & 0xF0) == 0x90 && e.data2 > 0;
}

} // namespace

int16_t getMaxVolume(const QStringList &lines)
{
    int16_t largest = -1;
    for (const QString &line : lines) {
        const std::optional<TrackEvent> e = parseTrackEvent(line);
        if (!e)
            continue;
        // A line that parses lifts -1 to 0, note or not.
        largest = std::max<int16_t>(largest, 0);
        if (isSoundingNoteOn(*e))
            largest = std::max<int16_t>(largest, static_cast<int16_t>(e->data2));
    }
    return largest;
}

int scaledVelocity(int velocity, int volume, int origMax)
{
    if (origMax <= 0)
        return velocity;
    // nearbyint rounds halves to the even neighbour in the default mode.
    const double scaled = std::nearbyint(static_cast<double>(velocity) * volume / origMax);
    // Velocity 1 at volume 10 with origMax 100 gives 0.1, rounds to 0 and is raised to 1.
    return static_cast<int>(std::clamp(scaled, 1.0, 127.0));
}

QString scaleTrackLine(const QString &line, int volume, int origMax)
{
    const std::optional<TrackEvent> e = parseTrackEvent(line);
    if (!e || !isSoundingNoteOn(*e) || origMax <= 0)
        return line;
    TrackEvent scaled = *e;
    scaled.data2 = scaledVelocity(e->data2, volume, origMax);
    return formatTrackEvent(scaled);
}

} // namespace kanolu
