#pragma once
// Standard MIDI files built byte by byte, for the tests that read them: a
// header chunk, track chunks (closed with their end of track, or broken on
// purpose), text events, and a file laid out as our own tunes are.
#include <cstdint>
#include <string_view>
#include <vector>

namespace kanolu::testing
{

using Bytes = std::vector<uint8_t>;

inline Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A text meta event, delta ticks after the event before it.
inline Bytes text(std::string_view t, uint8_t delta = 0)
{
    Bytes b{delta, 0xFF, 0x01, static_cast<uint8_t>(t.size())};
    b.insert(b.end(), t.begin(), t.end());
    return b;
}

// A chunk of any kind, its length written before its body.
inline Bytes rawChunk(const char *id, const Bytes &body)
{
    const auto n = static_cast<uint32_t>(body.size());
    const Bytes b{static_cast<uint8_t>(id[0]),  static_cast<uint8_t>(id[1]),   static_cast<uint8_t>(id[2]),
                  static_cast<uint8_t>(id[3]),  static_cast<uint8_t>(n >> 24), static_cast<uint8_t>(n >> 16),
                  static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n)};
    return b + body;
}

// A track chunk holding exactly the body given, broken or not.
inline Bytes track(const Bytes &body)
{
    return rawChunk("MTrk", body);
}

inline const Bytes endOfTrack{0x00, 0xFF, 0x2F, 0x00};

// A track chunk holding the events and an end of track.
inline Bytes chunk(const Bytes &events)
{
    return track(events + endOfTrack);
}

// division as the header writes it: ticks a beat (96), or the frames and
// ticks of SMPTE time (0xE704 for 25 frames of 4 ticks).
inline Bytes header(int format, int tracks, int division)
{
    return Bytes{'M',
                 'T',
                 'h',
                 'd',
                 0,
                 0,
                 0,
                 6,
                 0,
                 static_cast<uint8_t>(format),
                 0,
                 static_cast<uint8_t>(tracks),
                 static_cast<uint8_t>(division >> 8),
                 static_cast<uint8_t>(division & 0xFF)};
}

// A file as our tunes are written: SMPTE 25 x 4, so one tick is 10 ms; the
// first track holds the texts that name the file as ours.
inline Bytes ownTune(const std::vector<Bytes> &tracks, const Bytes &headerTexts = text("Program=Kanolu"))
{
    Bytes b = header(1, static_cast<int>(tracks.size()) + 1, 0xE704) + chunk(headerTexts);
    for (const Bytes &t : tracks)
        b = b + chunk(t);
    return b;
}

} // namespace kanolu::testing
