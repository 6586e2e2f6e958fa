/*
 * Turns the bytes of a standard MIDI file into an SmfFile and back, and works out when its events
 * fall in milliseconds. readSmf checks the header and hands each track chunk to readTrack, which
 * keeps the payloads of meta and sysex events in one buffer per track, addressed by offset and
 * length. Events store only the delta from the event before, so each pass over a track sums the
 * ticks afresh. TempoMap turns those sums into milliseconds, and eventsInPlayOrder and
 * soundingLengthMs build on it. Reading and writing stop at the first fault, leave an empty result
 * and describe the fault in the error text.
 */
#include "core/smf.h"

#include <algorithm>
#include <cstring>

namespace kanolu
{

namespace
{

// The caller must have checked that four bytes are there. The casts come before the shifts because
// a byte promoted to int and shifted by 24 could reach the sign bit.
uint32_t bigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Bytes 01 E0 give 1 x 256 + 224 = 480.
uint16_t bigEndian16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// RIFF stores its lengths lowest byte first, unlike the chunks of the MIDI file inside it.
uint32_t littleEndian32(const uint8_t *p)
{
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

enum class VarLen { ok, truncated, tooLong };

// Each byte carries seven bits, highest group first, and a set top bit says another byte follows:
// 83 60 gives 3 x 128 + 96 = 480. p moves past the bytes read even when the result is not ok;
// value is set only on ok.
inline VarLen readVarLen(const uint8_t *&p, const uint8_t *end, uint32_t &value)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        if (p == end)
            return VarLen::truncated;
        const uint8_t b = *p++;
        v = (v << 7) | (b & 0x7F);
        if ((b & 0x80) == 0) {
            value = v;
            return VarLen::ok;
        }
    }
    // The fourth byte still announced another one.
    return VarLen::tooLong;
}

// Writes v at o and returns the position after it. v must fit in 28 bits, since buf holds four
// groups of seven; writeSmf compares with smfMaxVarLen before it calls. The groups come out lowest
// first and are written in reverse: 480 fills buf with 60, 03 and is written as 83 60.
inline uint8_t *putVarLen(uint8_t *o, uint32_t v)
{
    if (v < 0x80) {
        *o++ = static_cast<uint8_t>(v);
        return o;
    }
    uint8_t buf[4];
    int n = 0;
    do {
        buf[n++] = static_cast<uint8_t>(v & 0x7F);
        v >>= 7;
    } while (v != 0);
    while (n > 1)
        *o++ = static_cast<uint8_t>(buf[--n] | 0x80);
    *o++ = buf[0];
    return o;
}

// Meant for channel statuses, 80 to EF. The mask drops the channel and the lowest bit of the kind,
// so that Cn and Dn both give C0.
inline bool hasTwoDataBytes(uint8_t status)
{
    // Program change (Cn) and channel pressure (Dn) carry one.
    return (status & 0xE0) != 0xC0;
}

// Both pointers must lie in the same buffer. Positions count from the start of the whole file,
// even for a track inside a RIFF wrapper.
std::string at(const uint8_t *begin, const uint8_t *p)
{
    return " at byte " + std::to_string(p - begin);
}

std::string hexByte(uint8_t b)
{
    static const char digits[] = "0123456789ABCDEF";
    return {digits[b >> 4], digits[b & 0x0F]};
}

// Reads the chunk body from p to end and appends its events to track. On a fault the events read
// so far stay in track; readSmf then discards the whole file.
bool readTrack(const uint8_t *fileBegin, const uint8_t *p, const uint8_t *end, size_t trackNumber,
               SmfTrack &track, std::string &error)
{
    const std::string name = "Track " + std::to_string(trackNumber);
    auto fail = [&](const std::string &what, const uint8_t *where) {
        error = name + ": " + what + at(fileBegin, where) + ".";
        return false;
    };
    auto varLenFault = [&](VarLen r, const uint8_t *where) {
        return fail(r == VarLen::tooLong ? "a number longer than four bytes"
                                         : "the track ends inside a number",
                    where);
    };

    // Every event takes at least two bytes, so this is room enough and the
    // events are never moved; pages not written to cost nothing. Past a
    // few million events the vector grows as it must.
    track.events.reserve(std::min<size_t>(static_cast<size_t>(end - p) / 2 + 1, size_t(4) << 20));
    // 0 means no channel status seen yet; a real one has its top bit set, so the two cannot be
    // confused.
    uint8_t running = 0;
    while (p < end) {
        // Kept because p moves on while the event is read, and most faults are reported at the
        // event's start.
        const uint8_t *eventStart = p;
        SmfEvent e;
        if (const VarLen r = readVarLen(p, end, e.delta); r != VarLen::ok)
            return varLenFault(r, eventStart);
        if (p == end)
            return fail("the track ends inside an event", eventStart);
        uint8_t status = *p;
        // A byte with the top bit clear is already the first data byte. It is left unread here and
        // the last channel status is used again: after 90 3C 40, the bytes 00 3E 40 are a delta of
        // 0 and another 90 event.
        if (status & 0x80) {
            ++p;
        } else if (running != 0) {
            status = running;
        } else {
            return fail("running status without a previous status", p);
        }
        e.status = status;

        if (status < 0xF0) {
            // Meta and sysex events leave running status alone, as most
            // writers expect.
            running = status;
            const bool two = hasTwoDataBytes(status);
            if (end - p < (two ? 2 : 1))
                return fail("the track ends inside an event", eventStart);
            e.data1 = p[0];
            e.data2 = two ? p[1] : 0;
            // One test covers both bytes, as data2 is 0 when the event has only one.
            if ((e.data1 | e.data2) & 0x80)
                return fail("a data byte above 127", p);
            p += two ? 2 : 1;
            track.events.push_back(e);
            continue;
        }

        if (status == smfMetaStatus) {
            if (p == end)
                return fail("the track ends inside a meta event", eventStart);
            // For a meta event data1 holds its type, which stands between the status and the
            // length.
            e.data1 = *p++;
        } else if (status != smfSysExStatus && status != smfEscapeStatus) {
            return fail("unknown status byte " + hexByte(status), p - 1);
        }
        uint32_t length = 0;
        if (const VarLen r = readVarLen(p, end, length); r != VarLen::ok)
            return varLenFault(r, eventStart);
        // The length is compared with the bytes left, before anything is copied, so a false length
        // cannot lead the insert past the end of the track.
        if (length > static_cast<size_t>(end - p))
            return fail(status == smfMetaStatus ? "a meta event longer than its track"
                                                : "a system-exclusive event longer than its track",
                        eventStart);
        // An offset stays valid when data grows and moves its bytes; a pointer would not.
        e.dataOffset = static_cast<uint32_t>(track.data.size());
        e.dataLength = length;
        track.data.insert(track.data.end(), p, p + length);
        p += length;
        // The end-of-track event is stored too, so its delta counts in endTick. writeSmf leaves it
        // out and writes its own.
        track.events.push_back(e);
        // Whatever follows the end of a track is not part of it.
        if (e.isMeta(metaEndOfTrack))
            break;
    }
    // Also reached when the body runs out at an event boundary without an end-of-track event; that
    // is accepted.
    return true;
}

} // namespace

// The values are stored unchecked, except that data2 becomes 0 for a status with one data byte.
// writeSmf refuses data bytes above 127.
void SmfTrack::addChannel(uint32_t delta, uint8_t status, uint8_t data1, uint8_t data2)
{
    SmfEvent e;
    e.delta = delta;
    e.status = status;
    e.data1 = data1;
    e.data2 = hasTwoDataBytes(status) ? data2 : 0;
    events.push_back(e);
}

// The offset is taken before the bytes are appended, so it points at the first of them.
void SmfTrack::addMeta(uint32_t delta, uint8_t type, std::string_view bytes)
{
    SmfEvent e;
    e.delta = delta;
    e.status = smfMetaStatus;
    e.data1 = type;
    e.dataOffset = static_cast<uint32_t>(data.size());
    e.dataLength = static_cast<uint32_t>(bytes.size());
    data.insert(data.end(), bytes.begin(), bytes.end());
    events.push_back(e);
}

// The tempo is stored as three bytes, highest first: 500000 becomes 07 A1 20. Only the low 24 bits
// are kept, so 16777215 is the largest tempo that survives.
void SmfTrack::addTempo(uint32_t delta, uint32_t microsecondsPerQuarter)
{
    const char bytes[3] = {static_cast<char>((microsecondsPerQuarter >> 16) & 0xFF),
                           static_cast<char>((microsecondsPerQuarter >> 8) & 0xFF),
                           static_cast<char>(microsecondsPerQuarter & 0xFF)};
    // The length is given explicitly because the bytes may include 0 and have no terminator.
    addMeta(delta, metaTempo, std::string_view(bytes, 3));
}

// Borrows addMeta to store the bytes and then replaces the status, leaving data1 at 0. The bytes
// exclude the status and the length, which writeSmf adds.
void SmfTrack::addSysEx(uint32_t delta, uint8_t status, std::string_view bytes)
{
    addMeta(delta, 0, bytes);
    events.back().status = status;
}

// The sum is 64 bits wide because many 32-bit deltas can exceed 32 bits.
uint64_t SmfTrack::endTick() const
{
    uint64_t tick = 0;
    for (const SmfEvent &e : events)
        tick += e.delta;
    return tick;
}

// The high byte holds the frame rate negated in two's complement, the low byte the ticks per
// frame: 25 and 40 give E7 and 28, so division is E728. The sign of the argument is ignored, and
// 128 is the limit because -128 is the lowest value a signed byte holds.
void SmfFile::setSmpte(int framesPerSecond, int ticksPerFrame)
{
    const int fps = std::clamp(framesPerSecond < 0 ? -framesPerSecond : framesPerSecond, 1, 128);
    division =
        static_cast<uint16_t>(0x8000 | ((static_cast<uint8_t>(-fps) & 0xFF) << 8) | (ticksPerFrame & 0xFF));
}

uint32_t SmfFile::firstTempo() const
{
    // As the tempo map takes them: of the tempo events at the first tick
    // the last in track order holds, and a tempo of 0 is no tempo at all.
    uint32_t tempo = smfDefaultTempo;
    // In format 2 each track has its own tempo, so only the first one is asked.
    const size_t count = format == 2 ? std::min<size_t>(1, tracks.size()) : tracks.size();
    for (size_t t = 0; t < count; ++t) {
        const SmfTrack &track = tracks[t];
        for (const SmfEvent &e : track.events) {
            // Events after the first non-zero delta lie past tick 0; the loop goes on with the
            // next track.
            if (e.delta != 0)
                break;
            if (e.isMeta(metaTempo) && e.dataLength >= 3) {
                const auto *b = track.data.data() + e.dataOffset;
                const uint32_t value = (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
                if (value != 0)
                    tempo = value;
            }
        }
    }
    return tempo;
}

// Clears file first, then unwraps RIFF if present, checks the header and reads the chunks in file
// order. False means file is empty and error says why.
bool readSmf(const uint8_t *bytes, size_t size, SmfFile &file, std::string &error)
{
    file = SmfFile{};
    error.clear();
    auto fail = [&](std::string message) {
        file = SmfFile{};
        error = std::move(message);
        return false;
    };
    // Null counts as an empty file and fails at the signature check below.
    if (bytes == nullptr)
        size = 0;
    const uint8_t *begin = bytes;
    const uint8_t *p = bytes;
    const uint8_t *end = bytes + size;

    // A RIFF MIDI file wraps a standard one in its "data" chunk.
    if (size >= 12 && std::memcmp(p, "RIFF", 4) == 0 && std::memcmp(p + 8, "RMID", 4) == 0) {
        // Skips "RIFF", its length and "RMID". The RIFF length itself is not consulted.
        size_t pos = 12;
        const uint8_t *found = nullptr;
        // pos never exceeds size, so the unsigned subtraction cannot wrap: each length is checked
        // against the rest, and a padding byte is skipped only if there is one.
        while (size - pos >= 8) {
            const uint32_t length = littleEndian32(p + pos + 4);
            if (length > size - pos - 8)
                return fail("The file's RIFF chunk at byte " + std::to_string(pos) +
                            " is longer than the file.");
            if (std::memcmp(p + pos, "data", 4) == 0) {
                found = p + pos + 8;
                // From here on the data chunk's end is the limit, so chunks that follow it in the
                // wrapper are not taken for tracks.
                end = found + length;
                break;
            }
            // Chunks are padded to an even length; the padding may be missing at the end.
            pos += 8 + static_cast<size_t>(length);
            // A 5-byte chunk at 12 ends at 12 + 8 + 5 = 25, so the next one starts at 26.
            if ((length & 1) && pos < size)
                ++pos;
        }
        if (found == nullptr)
            return fail("The RIFF file holds no MIDI data.");
        p = found;
    }

    if (end - p < 4 || std::memcmp(p, "MThd", 4) != 0)
        return fail("This is not a standard MIDI file.");
    // Eight bytes of chunk name and length plus the six of format, track count and division.
    if (end - p < 14)
        return fail("The file ends inside its header.");
    const uint32_t headerLength = bigEndian32(p + 4);
    if (headerLength < 6)
        return fail("The file's header is too short.");
    // A header longer than six bytes is accepted if it fits; its extra bytes are skipped below
    // with the rest of it.
    if (headerLength > static_cast<size_t>(end - p - 8))
        return fail("The file ends inside its header.");
    const uint16_t format = bigEndian16(p + 8);
    const uint16_t trackCount = bigEndian16(p + 10);
    const uint16_t division = bigEndian16(p + 12);
    if (format > 2)
        return fail("The file is in an unknown format (" + std::to_string(format) + ").");
    if (division == 0)
        return fail("The file's time division is 0.");
    // With the top bit set, division holds a frame rate and, in its low byte, the ticks per frame.
    if ((division & 0x8000) && (division & 0xFF) == 0)
        return fail("The file's time division has 0 ticks per frame.");
    file.format = format;
    file.division = division;
    p += 8 + headerLength;

    // Only the tracks the header announces are read: some files carry
    // other bytes after them. A file that ends at a chunk boundary before
    // its last track keeps the tracks it has.
    file.tracks.reserve(std::min<size_t>(trackCount, static_cast<size_t>(end - p) / 8));
    // Fewer than eight bytes cannot hold a chunk's name and length, so such a remainder is
    // ignored.
    while (file.tracks.size() < trackCount && end - p >= 8) {
        const uint32_t length = bigEndian32(p + 4);
        const uint8_t *body = p + 8;
        // Other chunks are stepped over by their length and do not count towards trackCount.
        const bool isTrack = std::memcmp(p, "MTrk", 4) == 0;
        if (length > static_cast<size_t>(end - body)) {
            const std::string what =
                isTrack ? "Track " + std::to_string(file.tracks.size() + 1) : std::string("A chunk");
            return fail(what + at(begin, p) + " claims " + std::to_string(length) +
                        " bytes, more than the file holds.");
        }
        if (isTrack) {
            file.tracks.emplace_back();
            std::string trackError;
            // The new track is already in the vector, so its size is the track's number counted
            // from 1.
            if (!readTrack(begin, body, body + length, file.tracks.size(), file.tracks.back(), trackError))
                return fail(trackError);
        }
        // Moves on by the announced length, not to where readTrack stopped, since that may be
        // earlier.
        p = body + length;
    }
    if (file.tracks.empty())
        return fail("The file holds no tracks.");
    return true;
}

// Writes each track with exactly one end-of-track event, at its end. On failure out is empty.
bool writeSmf(const SmfFile &file, std::vector<uint8_t> &out, std::string &error,
              const SmfWriteOptions &options)
{
    out.clear();
    error.clear();
    if (file.tracks.size() > 0xFFFF) {
        error = "A MIDI file holds at most 65535 tracks.";
        return false;
    }
    // Room for the worst case (every number at four bytes), trimmed after.
    size_t bound = 14;
    // An event takes up to four bytes of delta, a status, a meta type and four bytes of length,
    // ten in all besides its payload. The last 8 leave room for the closing end-of-track event, at
    // most 4 + 3 bytes; the first 8 are the chunk's name and length.
    for (const SmfTrack &t : file.tracks)
        bound += 8 + t.events.size() * 10 + t.data.size() + 8;
    out.resize(bound);
    // These pointers hold only while out is not resized, so it is trimmed after the last byte is
    // written.
    uint8_t *const base = out.data();
    uint8_t *o = base;
    auto fail = [&](size_t track, size_t event, const char *what) {
        out.clear();
        error = "Track " + std::to_string(track + 1) + ", event " + std::to_string(event + 1) + ": " + what;
        return false;
    };

    // The literal holds zero bytes, hence a copy by count: the name and the header length 6.
    std::memcpy(o, "MThd\0\0\0\6", 8);
    o += 8;
    *o++ = static_cast<uint8_t>(file.format >> 8);
    *o++ = static_cast<uint8_t>(file.format);
    *o++ = static_cast<uint8_t>(file.tracks.size() >> 8);
    *o++ = static_cast<uint8_t>(file.tracks.size());
    *o++ = static_cast<uint8_t>(file.division >> 8);
    *o++ = static_cast<uint8_t>(file.division);

    for (size_t t = 0; t < file.tracks.size(); ++t) {
        const SmfTrack &track = file.tracks[t];
        // Marks where the chunk starts. Its length is known only after the events are written, so
        // four bytes are left open and filled in at the end.
        uint8_t *const chunk = o;
        std::memcpy(o, "MTrk", 4);
        o += 8;
        uint64_t carried = 0; // delta of end-of-track events left out
        uint8_t running = 0;
        for (size_t i = 0; i < track.events.size(); ++i) {
            const SmfEvent &e = track.events[i];
            // An end-of-track event in the middle of a track is dropped but its time is kept: with
            // a delta of 96, followed by an event with 24, the latter is written with 120.
            const uint64_t delta = carried + e.delta;
            if (e.isMeta(metaEndOfTrack)) {
                carried = delta;
                continue;
            }
            // Tested on the 64-bit sum, before it is narrowed for putVarLen.
            if (delta > smfMaxVarLen)
                return fail(t, i, "a delta time longer than four bytes.");
            carried = 0;
            o = putVarLen(o, static_cast<uint32_t>(delta));
            const uint8_t status = e.status;
            if (status >= 0x80 && status < 0xF0) {
                const bool two = hasTwoDataBytes(status);
                if ((e.data1 & 0x80) || (two && (e.data2 & 0x80)))
                    return fail(t, i, "a data byte above 127.");
                // With running status on, a status equal to the previous channel event's is left
                // out: 90 3C 40, then 60 3C 00.
                if (!options.runningStatus || status != running)
                    *o++ = status;
                running = status;
                *o++ = e.data1;
                if (two)
                    *o++ = e.data2;
                continue;
            }
            if (status != smfMetaStatus && status != smfSysExStatus && status != smfEscapeStatus)
                return fail(t, i, "a status that has no place in a MIDI file.");
            if (e.dataLength > smfMaxVarLen)
                return fail(t, i, "an event longer than a MIDI file allows.");
            // Two comparisons instead of one on offset + length, whose 32-bit sum could wrap.
            if (e.dataOffset > track.data.size() || e.dataLength > track.data.size() - e.dataOffset)
                return fail(t, i, "event bytes missing from the track.");
            *o++ = status;
            if (status == smfMetaStatus)
                *o++ = e.data1;
            o = putVarLen(o, e.dataLength);
            // An empty payload may go with an empty data vector, whose pointer may be null and
            // must not reach memcpy.
            if (e.dataLength != 0)
                std::memcpy(o, track.data.data() + e.dataOffset, e.dataLength);
            o += e.dataLength;
            // Strict readers drop running status after these events.
            running = 0;
        }
        if (carried > smfMaxVarLen)
            return fail(t, track.events.size(), "a delta time longer than four bytes.");
        // Time carried from dropped end-of-track events at the tail goes into the final one, so
        // the track keeps its length.
        o = putVarLen(o, static_cast<uint32_t>(carried));
        *o++ = smfMetaStatus;
        *o++ = metaEndOfTrack;
        *o++ = 0;
        // The stored length excludes the eight bytes of name and length.
        const size_t length = static_cast<size_t>(o - chunk - 8);
        if (length > 0xFFFFFFFFu)
            return fail(t, track.events.size(), "the track is longer than a MIDI file allows.");
        chunk[4] = static_cast<uint8_t>(length >> 24);
        chunk[5] = static_cast<uint8_t>(length >> 16);
        chunk[6] = static_cast<uint8_t>(length >> 8);
        chunk[7] = static_cast<uint8_t>(length);
    }
    out.resize(static_cast<size_t>(o - base));
    return true;
}

// Builds segments of constant speed, each with its first tick, the time there and the milliseconds
// per tick. Their ticks strictly increase and the first is 0, which both forms of msAt rely on.
// The track argument matters only in format 2.
TempoMap::TempoMap(const SmfFile &file, size_t track)
{
    if (file.isSmpte()) {
        // With a frame-based division tempo events have no effect, so one segment serves the whole
        // file: 25 frames a second with 40 ticks each make 1000 ticks a second, 1 ms per tick.
        const double ticksPerSecond = smpteFramesPerSecond(file.framesPerSecond()) * file.ticksPerFrame();
        m_segments.push_back({0, 0.0, ticksPerSecond > 0 ? 1000.0 / ticksPerSecond : 0.0});
        return;
    }
    const int ticksPerQuarter = file.ticksPerQuarter();
    // The tempo is in microseconds per quarter note: 500000 at 480 ticks per quarter gives about
    // 1.0417 ms.
    auto msPerTick = [ticksPerQuarter](uint32_t tempo) {
        return ticksPerQuarter > 0 ? tempo / 1000.0 / ticksPerQuarter : 0.0;
    };

    struct Change {
        uint64_t tick;
        uint32_t tempo;
    };
    std::vector<Change> changes;
    auto collect = [&changes](const SmfTrack &t) {
        uint64_t tick = 0;
        for (const SmfEvent &e : t.events) {
            tick += e.delta;
            if (e.isMeta(metaTempo) && e.dataLength >= 3) {
                const auto *b = t.data.data() + e.dataOffset;
                const uint32_t tempo = (uint32_t(b[0]) << 16) | (uint32_t(b[1]) << 8) | b[2];
                // A tempo of 0 would stop time; such an event is ignored.
                if (tempo != 0)
                    changes.push_back({tick, tempo});
            }
        }
    };
    // A track number out of range collects nothing, which leaves the default tempo throughout.
    if (file.format == 2) {
        if (track < file.tracks.size())
            collect(file.tracks[track]);
    } else {
        for (const SmfTrack &t : file.tracks)
            collect(t);
    }
    // Tempo changes of several tracks are merged; at equal ticks the order
    // of the tracks decides which one holds.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const Change &a, const Change &b) { return a.tick < b.tick; });

    // The default tempo holds until the first change.
    m_segments.push_back({0, 0.0, msPerTick(smfDefaultTempo)});
    for (const Change &c : changes) {
        const Segment last = m_segments.back();
        // A change at the tick where the last segment starts replaces its speed, since a second
        // segment there would break the strict order. A tempo at tick 0 replaces the default this
        // way.
        if (c.tick == last.tick) {
            m_segments.back().msPerTick = msPerTick(c.tempo);
            continue;
        }
        // The new segment starts where the old speed has led. At 480 ticks per quarter and 500000,
        // a change at tick 960 starts at 1000 ms; if it sets 250000, tick 1440 falls at 1250 ms.
        m_segments.push_back(
            {c.tick, last.ms + static_cast<double>(c.tick - last.tick) * last.msPerTick, msPerTick(c.tempo)});
    }
}

double TempoMap::msAt(uint64_t tick) const
{
    if (m_segments.empty())
        return 0.0;
    // Finds the first segment that starts after tick; the one before it holds the tick.
    auto it = std::upper_bound(m_segments.begin(), m_segments.end(), tick,
                               [](uint64_t t, const Segment &s) { return t < s.tick; });
    const Segment &s = *(it - 1); // the first segment starts at tick 0
    return s.ms + static_cast<double>(tick - s.tick) * s.msPerTick;
}

// Gives the same result as the search above, but walks on from the segment found last, which suits
// ticks that only grow. The caller starts hint at 0 for each track and keeps it between calls.
double TempoMap::msAt(uint64_t tick, size_t &hint) const
{
    if (m_segments.empty())
        return 0.0;
    // An earlier tick, or a hint beyond the segments, starts the walk again from the first one.
    if (hint >= m_segments.size() || m_segments[hint].tick > tick)
        hint = 0;
    while (hint + 1 < m_segments.size() && m_segments[hint + 1].tick <= tick)
        ++hint;
    const Segment &s = m_segments[hint];
    return s.ms + static_cast<double>(tick - s.tick) * s.msPerTick;
}

// The result has one time per event, at the same index.
std::vector<double> TempoMap::eventTimesMs(const SmfTrack &track) const
{
    std::vector<double> times;
    times.reserve(track.events.size());
    uint64_t tick = 0;
    size_t hint = 0;
    for (const SmfEvent &e : track.events) {
        tick += e.delta;
        times.push_back(msAt(tick, hint));
    }
    return times;
}

namespace
{

// Format 2 gives each track its own tempo; otherwise one map serves all.
std::vector<TempoMap> tempoMapsOf(const SmfFile &file)
{
    std::vector<TempoMap> maps;
    // Callers index the maps by track in format 2 and with 0 otherwise. Without tracks there are
    // no maps, and the callers' loops over the tracks never ask for one.
    if (file.format == 2) {
        for (size_t t = 0; t < file.tracks.size(); ++t)
            maps.emplace_back(file, t);
    } else if (!file.tracks.empty()) {
        maps.emplace_back(file);
    }
    return maps;
}

// Merges two runs sorted by time, the first run's event first on a tie.
// Which run gives the next event is a coin toss where tracks interleave,
// so it is chosen without a branch the processor would mispredict.
void mergeRuns(const SmfTimedEvent *a, const SmfTimedEvent *aEnd, const SmfTimedEvent *b,
               const SmfTimedEvent *bEnd, SmfTimedEvent *out)
{
    while (a != aEnd && b != bEnd) {
        // The strict comparison makes a tie go to the first run.
        const bool takeB = b->ms < a->ms;
        *out++ = *(takeB ? b : a);
        // A bool adds 0 or 1, so exactly one of the two pointers moves on.
        b += takeB;
        a += !takeB;
    }
    // One run is used up by now, so only one of these copies has anything to move.
    out = std::copy(a, aEnd, out);
    std::copy(b, bEnd, out);
}

} // namespace

// Returns each event as its time, track number and index within the track, meta events included.
std::vector<SmfTimedEvent> eventsInPlayOrder(const SmfFile &file)
{
    const std::vector<TempoMap> maps = tempoMapsOf(file);
    size_t total = 0;
    for (const SmfTrack &t : file.tracks)
        total += t.events.size();
    std::vector<SmfTimedEvent> events;
    events.reserve(total);
    // Where each track's run begins in `events`, and the end of the last.
    std::vector<size_t> runs;
    runs.reserve(file.tracks.size() + 1);
    bool inOrder = true;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        runs.push_back(events.size());
        const TempoMap &map = maps[file.format == 2 ? t : 0];
        uint64_t tick = 0;
        size_t hint = 0;
        double last = 0;
        const std::vector<SmfEvent> &track = file.tracks[t].events;
        for (size_t i = 0; i < track.size(); ++i) {
            tick += track[i].delta;
            const double ms = map.msAt(tick, hint);
            // Equal times still count as in order. Merging is right only for sorted runs, so one
            // step back in any track sends all events to the full sort.
            inOrder = inOrder && !(ms < last);
            last = ms;
            events.push_back({ms, static_cast<uint32_t>(t), static_cast<uint32_t>(i)});
        }
    }
    // Run r spans runs[r] to runs[r + 1], so n tracks need n + 1 entries.
    runs.push_back(events.size());
    // Gathered track by track, each in its own order: a stable ordering by
    // time leaves ties by track, then by place.
    if (!inOrder) {
        std::stable_sort(events.begin(), events.end(),
                         [](const SmfTimedEvent &a, const SmfTimedEvent &b) { return a.ms < b.ms; });
        return events;
    }
    // Each track's times only grow, so its run is already sorted: merging
    // neighbouring runs pairwise (the earlier track's event first on a tie)
    // costs a pass per doubling instead of a whole sort.
    std::vector<SmfTimedEvent> merged(events.size());
    // Two entries mean a single run is left. Five tracks shrink to 3, 2 and then 1 run in three
    // passes; without tracks there is one entry and no pass.
    while (runs.size() > 2) {
        std::vector<size_t> joined;
        joined.reserve(runs.size() / 2 + 2);
        size_t r = 0;
        for (; r + 2 < runs.size(); r += 2) {
            joined.push_back(runs[r]);
            // Two neighbouring runs fill the same span once merged, so the output starts at the
            // first one's offset.
            mergeRuns(events.data() + runs[r], events.data() + runs[r + 1], events.data() + runs[r + 1],
                      events.data() + runs[r + 2], merged.data() + runs[r]);
        }
        if (r + 1 < runs.size()) {
            // An odd run out: carried over as it is.
            joined.push_back(runs[r]);
            // The copy is needed because merged becomes the current buffer after the swap.
            std::copy(events.data() + runs[r], events.data() + runs[r + 1], merged.data() + runs[r]);
        }
        joined.push_back(runs.back());
        runs = std::move(joined);
        events.swap(merged);
    }
    return events;
}

// Takes the latest non-meta event of any track, so silence before a late end-of-track event adds
// nothing. In format 2 this is the longest track, not the sum of them; without such events it is
// 0.
double soundingLengthMs(const SmfFile &file)
{
    const std::vector<TempoMap> maps = tempoMapsOf(file);
    double end = 0;
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        uint64_t tick = 0;
        uint64_t lastSounding = 0;
        bool sounds = false;
        for (const SmfEvent &e : file.tracks[t].events) {
            tick += e.delta;
            // Sysex events and note-offs count as sounding here, as only meta events are passed
            // over.
            if (!e.isMeta()) {
                lastSounding = tick;
                sounds = true;
            }
        }
        if (sounds)
            end = std::max(end, maps[file.format == 2 ? t : 0].msAt(lastSounding));
    }
    return end;
}

} // namespace kanolu
