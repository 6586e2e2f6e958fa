#pragma once
// Balancing a tune's tracks: a track's volume is the largest velocity of
// its notes, and a new volume scales every note's velocity by new over
// old. Only note-ons with a velocity above 0 are notes here: a release
// stays a release (velocity 0) and other messages (a sustain pedal, a
// pitch bend) keep their values.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kanolu
{

inline constexpr int minTrackVolume = 1;
inline constexpr int maxTrackVolume = 127;

// The largest note-on velocity of a track list; 0 when it has lines but no
// note-on above 0; -1 when no line holds three data values (not used).
int16_t getMaxVolume(const QStringList &lines);

// A note-on velocity scaled to the volume: rounded to the nearest whole
// number (halves to the even neighbour) and kept within 1..127, so no note
// becomes a release. With origMax 0 or less the velocity stays.
int scaledVelocity(int velocity, int volume, int origMax);

// The line with its velocity scaled when it is a note-on above 0;
// otherwise the line as it is. The time text and the kind are kept.
QString scaleTrackLine(const QString &line, int volume, int origMax);

} // namespace kanolu
