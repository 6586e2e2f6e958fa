#pragma once
// Standard MIDI files in memory: a reader that takes any bytes and says
// what is wrong with a broken file, a writer, and the conversion of ticks
// to milliseconds through every tempo change of a file.
//
// Deliberately free of Qt: the fuzzer and the benchmarks build this file
// on its own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kanolu
{

inline constexpr uint8_t smfMetaStatus = 0xFF;
inline constexpr uint8_t smfSysExStatus = 0xF0;
inline constexpr uint8_t smfEscapeStatus = 0xF7;

// Meta event types the program itself looks at.
enum SmfMetaType : uint8_t {
    metaText = 0x01,
    metaTrackName = 0x03,
    metaEndOfTrack = 0x2F,
    metaTempo = 0x51,
    metaTimeSignature = 0x58,
};

// The largest number a variable-length quantity can carry (four bytes).
inline constexpr uint32_t smfMaxVarLen = 0x0FFFFFFF;
// Tempo of a file that has no tempo event: 120 beats per minute.
inline constexpr uint32_t smfDefaultTempo = 500000;

// One event of a track. Meta and system-exclusive events keep their bytes
// in the track's data pool, so a track costs two allocations, not one per
// event: that is what makes reading large files fast.
struct SmfEvent {
    uint32_t delta = 0; // ticks since the previous event of the track
    uint8_t status = 0; // 0x80..0xEF channel message, 0xF0/0xF7 sysex, 0xFF meta
    uint8_t data1 = 0;  // the meta type for a meta event
    uint8_t data2 = 0;  // 0 for messages with one data byte, meta and sysex
    uint8_t reserved = 0;
    uint32_t dataOffset = 0; // meta and sysex: where the bytes lie in the track's data
    uint32_t dataLength = 0;

    bool isMeta() const { return status == smfMetaStatus; }
    bool isSysEx() const { return status == smfSysExStatus || status == smfEscapeStatus; }
    bool isMeta(uint8_t type) const { return status == smfMetaStatus && data1 == type; }
};

struct SmfTrack {
    std::vector<SmfEvent> events;
    std::vector<uint8_t> data; // bytes of the meta and sysex events

    // The bytes of a meta or sysex event (for a sysex from F0, the bytes
    // after the F0 including the closing F7 as stored in the file).
    std::string_view payload(const SmfEvent &e) const
    {
        return {reinterpret_cast<const char *>(data.data()) + e.dataOffset, e.dataLength};
    }

    void addChannel(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2 = 0);
    void addMeta(uint32_t delta, uint8_t type, std::string_view bytes);
    void addTempo(uint32_t delta, uint32_t microsecondsPerQuarter);
    void addSysEx(uint32_t delta, uint8_t status, std::string_view bytes);

    // The tick of the track's last event (the sum of every delta).
    uint64_t endTick() const;
};

struct SmfFile {
    uint16_t format = 1;
    // The header's division word: ticks per quarter note, or with the top
    // bit set the SMPTE frame rate (negated, high byte) and ticks per frame.
    uint16_t division = 96;
    std::vector<SmfTrack> tracks;

    bool isSmpte() const { return (division & 0x8000) != 0; }
    int ticksPerQuarter() const { return isSmpte() ? 0 : division; }
    // Positive: 24, 25, 29 (30 drop-frame) or 30.
    int framesPerSecond() const { return isSmpte() ? -static_cast<int8_t>(division >> 8) : 0; }
    int ticksPerFrame() const { return isSmpte() ? (division & 0xFF) : 0; }
    void setTicksPerQuarter(int ticks) { division = static_cast<uint16_t>(ticks & 0x7FFF); }
    // A negative frame rate is taken as its size, as files store it.
    void setSmpte(int framesPerSecond, int ticksPerFrame);

    // The tempo the file starts at, in microseconds per quarter note, as
    // its tempo map plays it: that of its tempo events at tick 0, the
    // default tempo when there is none (a tempo of 0 is ignored).
    uint32_t firstTempo() const;
};

// Frames a second of an SMPTE frame rate as a file stores it: 29 stands
// for 30 drop-frame, 29.97 frames a second.
inline double smpteFramesPerSecond(int framesPerSecond)
{
    return framesPerSecond == 29 ? 29.97 : framesPerSecond;
}

// Reads a whole file from memory. Any bytes are safe: every length is
// checked against what is there and nothing is read past the end. On
// failure the file is left empty and `error` says what is wrong.
bool readSmf(const uint8_t *bytes, size_t size, SmfFile &file, std::string &error);

struct SmfWriteOptions {
    // Leave out repeated channel statuses. Off by default, so each event
    // stands in its full form.
    bool runningStatus = false;
};

// Writes the file's bytes into `out` (replacing what it held). End-of-track
// events are written once, at the end of each track, whatever the tracks
// hold (an end-of-track event's delta moves to the event after it). Fails
// only on values a file cannot carry: a data byte above 127, a status that
// has no place in a file, a delta or length beyond four bytes.
bool writeSmf(const SmfFile &file, std::vector<uint8_t> &out, std::string &error,
              const SmfWriteOptions &options = {});

// Milliseconds from the start of a file at a given tick, following every
// tempo change. Tempo events may lie in any track (format 1 keeps them in
// the first, format 0 in its only track; both are merged in time order);
// a format-2 file's tracks each keep their own tempo. SMPTE divisions give
// a fixed number of ticks per second and ignore tempo events.
class TempoMap
{
public:
    TempoMap() = default;
    explicit TempoMap(const SmfFile &file, size_t track = 0);

    double msAt(uint64_t tick) const;
    // For walks in tick order: `hint` (start at 0) remembers the tempo in
    // force, so a whole track converts in one pass.
    double msAt(uint64_t tick, size_t &hint) const;

    // The time of each event of a track, in milliseconds.
    std::vector<double> eventTimesMs(const SmfTrack &track) const;

private:
    struct Segment {
        uint64_t tick;
        double ms;
        double msPerTick;
    };
    std::vector<Segment> m_segments;
};

// One event of a file at its time, as a player meets it.
struct SmfTimedEvent {
    double ms;      // from the start of the file, through every tempo change
    uint32_t track; // from 0
    uint32_t index; // place in the track, from 0
};

// Every event of every track in the order a player sends them: by time;
// events at the same time by track, then by their place in the track, so
// that how the tracks are merged never decides which of two events at one
// tick goes first (a drum note released in the instant it starts).
std::vector<SmfTimedEvent> eventsInPlayOrder(const SmfFile &file);

// Milliseconds from the start of the file to its last sounding event (a
// channel or system-exclusive message; meta events such as a track's end
// marker sound nothing), in every track, through every tempo change. 0
// for a file with nothing to sound. This is both the length shown for the
// file and the moment its playback ends.
double soundingLengthMs(const SmfFile &file);

} // namespace kanolu
