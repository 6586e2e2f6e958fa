// The MIDI file code, tested as drumstick tests its SMF class: write to
// memory, compare bytes, read back.
#include "core/midi_file.h"
#include "core/smf.h"
#include "support/own_time_base.h"
#include "support/tune_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

TEST(SmfReader, ReadsEveryKindOfEvent)
{
    // One hand-made track that mixes full statuses, running status and length-counted events. A
    // delta is stored seven bits to a byte, high bits first, so 0x81 0x00 is 1 * 128 + 0 = 128
    // ticks.
    const Bytes body =
        Bytes{
            0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // tempo 500000
            0x00, 0xFF, 0x01, 0x02, 'H',  'i',        // text
            0x60, 0x90, 0x3C, 0x64,                   // note-on after 96 ticks
            0x10, 0x3E, 0x50,                         // running status
            0x00, 0xC1, 0x05,                         // program change, one data byte
            0x00, 0x3F,                               // running status, one data byte
            0x81, 0x00, 0xF0, 0x03, 0x7E, 0x09, 0xF7, // sysex after 128 ticks
            0x00, 0xF7, 0x01, 0xF8,                   // escaped real-time byte
            0x00, 0x40,                               // running status survives sysex
        } +
        endOfTrack + Bytes{0x00, 0x90, 0x01, 0x02}; // ignored: after the end of the track
    const Bytes bytes = header(0, 1, 96) + track(body);

    SmfFile file;
    std::string error;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), file, error)) << error;
    ASSERT_EQ(file.tracks.size(), 1u);
    const SmfTrack &t = file.tracks[0];
    // Nine events and the end of the track. The note bytes placed behind the end marker lie inside
    // the chunk's length but must not become an eleventh event.
    ASSERT_EQ(t.events.size(), 10u);
    EXPECT_TRUE(t.events[0].isMeta(metaTempo));
    EXPECT_EQ(file.firstTempo(), 500000u);
    EXPECT_EQ(t.payload(t.events[1]), "Hi");
    EXPECT_EQ(t.events[2].delta, 96u);
    // The bytes 0x10 0x3E 0x50 carry no status: 0x10 is the delta, and the 0x90 of the note before
    // is filled in, so callers find a complete status in the event.
    EXPECT_EQ(t.events[3].status, 0x90);
    EXPECT_EQ(t.events[3].data1, 0x3E);
    EXPECT_EQ(t.events[3].data2, 0x50);
    EXPECT_EQ(t.events[5].status, 0xC1);
    EXPECT_EQ(t.events[5].data1, 0x3F);
    EXPECT_EQ(t.events[6].delta, 128u);
    EXPECT_EQ(t.events[6].status, 0xF0);
    // The payload is what the length byte counts: the leading F0 is kept in status, while the
    // closing F7 is part of the data.
    EXPECT_EQ(t.payload(t.events[6]), std::string("\x7E\x09\xF7"));
    EXPECT_EQ(t.events[7].status, 0xF7);
    // The C1 set before the two system-exclusive events still applies here. A reader that dropped
    // running status at F0 or F7 would refuse this track.
    EXPECT_EQ(t.events[8].status, 0xC1);
    EXPECT_EQ(t.events[8].data1, 0x40);
    EXPECT_TRUE(t.events[9].isMeta(metaEndOfTrack));
    // The sum of the deltas: 96 to the first note, 16 to the second, 128 to the sysex; the others
    // are 0, which makes 240.
    EXPECT_EQ(t.endTick(), 96u + 16 + 128);
}

TEST(SmfReader, SkipsUnknownChunksAndReadsRiffFiles)
{
    // The XFIH chunk between header and tracks has to be stepped over by its length. The four
    // bytes at the end are too few for a chunk's name and length and must not make the read fail.
    const Bytes smf = header(1, 2, 480) + rawChunk("XFIH", {1, 2, 3}) + track(endOfTrack) +
                      track(Bytes{0x00, 0x90, 0x3C, 0x40} + endOfTrack) + Bytes{'j', 'u', 'n', 'k'};
    SmfFile file;
    std::string error;
    ASSERT_TRUE(readSmf(smf.data(), smf.size(), file, error)) << error;
    ASSERT_EQ(file.tracks.size(), 2u);
    EXPECT_EQ(file.tracks[1].events.size(), 2u);

    // RIFF lengths are little-endian, unlike those of the MIDI chunks. The outer one covers n
    // bytes of MIDI data and 12 more: "RMID", "data" and the data length. Writing just the low
    // byte of each works only while n + 12 stays below 256.
    const auto n = static_cast<uint8_t>(smf.size());
    const Bytes riff = Bytes{'R', 'I', 'F', 'F', static_cast<uint8_t>(n + 12),
                             0,   0,   0,   'R', 'M',
                             'I', 'D', 'd', 'a', 't',
                             'a', n,   0,   0,   0} +
                       smf;
    SmfFile wrapped;
    ASSERT_TRUE(readSmf(riff.data(), riff.size(), wrapped, error)) << error;
    EXPECT_EQ(wrapped.tracks.size(), 2u);
}

TEST(SmfReader, BrokenFilesGiveAnErrorNotACrash)
{
    const Bytes good = header(1, 1, 96) + track(Bytes{0x00, 0x90, 0x3C, 0x40} + endOfTrack);
    // Takes the bytes by value, so that shortening them leaves the good file whole for the other
    // cases and for the control read at the end.
    auto cut = [](Bytes b, size_t n) {
        b.resize(n);
        return b;
    };
    struct Case {
        const char *name;
        Bytes bytes;
        const char *message; // part of the error text
    };
    // Each case is meant to fail for one reason, and the message part tells that the reader
    // stopped for that reason and not another. In "SMPTE without ticks", 0xE700 is -25 frames in
    // the high byte and 0 ticks in the low one. The chunk length 0x7FFFFFFF checks that a huge
    // length is compared with what is left and not just added to a position. The five-byte numbers
    // keep the continuation bit set through their fourth byte.
    const Case cases[] = {
        {"empty", {}, "not a standard MIDI file"},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F', 'x'}, "not a standard MIDI file"},
        {"truncated header", cut(good, 10), "ends inside its header"},
        {"header length too small", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 4, 0, 1, 0, 1, 0, 96},
         "header is too short"},
        {"header length past end", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 9, 0, 1, 0, 1, 0, 96},
         "ends inside its header"},
        {"unknown format", header(3, 1, 96) + track(endOfTrack), "unknown format"},
        {"division 0", header(1, 1, 0) + track(endOfTrack), "time division is 0"},
        {"SMPTE without ticks", header(1, 1, 0xE700) + track(endOfTrack), "0 ticks per frame"},
        {"no tracks", header(1, 0, 96), "no tracks"},
        {"chunk length past end", cut(good, good.size() - 1), "more than the file holds"},
        {"unknown chunk past end", header(1, 1, 96) + Bytes{'X', 'X', 'X', 'X', 0x7F, 0xFF, 0xFF, 0xFF},
         "more than the file holds"},
        {"delta longer than four bytes", header(0, 1, 96) + track({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 1, 2}),
         "longer than four bytes"},
        {"track ends inside a delta", header(0, 1, 96) + track({0x81}), "inside a number"},
        {"running status without a status", header(0, 1, 96) + track({0x00, 0x3C, 0x40}),
         "running status without a previous status"},
        {"track ends inside a note", header(0, 1, 96) + track({0x00, 0x90, 0x3C}), "ends inside an event"},
        {"track ends after a delta", header(0, 1, 96) + track({0x00}), "ends inside an event"},
        {"data byte above 127", header(0, 1, 96) + track({0x00, 0x90, 0x3C, 0xC0}), "data byte above 127"},
        {"unknown status", header(0, 1, 96) + track({0x00, 0xF3, 0x01}), "unknown status byte F3"},
        {"truncated sysex", header(0, 1, 96) + track({0x00, 0xF0, 0x05, 0x7E, 0x7F}), "system-exclusive"},
        {"sysex length cut off", header(0, 1, 96) + track({0x00, 0xF0, 0x85}), "inside a number"},
        {"truncated meta", header(0, 1, 96) + track({0x00, 0xFF, 0x01, 0x09, 'a'}), "meta event longer"},
        {"meta without type", header(0, 1, 96) + track({0x00, 0xFF}), "inside a meta event"},
        {"meta length too long", header(0, 1, 96) + track({0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x01}),
         "longer than four bytes"},
        {"RIFF without data", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D'}, "no MIDI data"},
        {"RIFF chunk past end",
         Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', 0xFF, 0, 0, 0},
         "longer than the file"},
    };
    for (const Case &c : cases) {
        SmfFile file;
        std::string error;
        EXPECT_FALSE(readSmf(c.bytes.data(), c.bytes.size(), file, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // A failed read hands back no half-read tracks, even where the error comes deep inside
        // one, so a caller cannot play part of a broken file by mistake.
        EXPECT_TRUE(file.tracks.empty()) << c.name;
    }
    // The bytes these were cut from are sound.
    SmfFile file;
    std::string error;
    // The control: if the good bytes were refused too, the cases cut from them would prove
    // nothing.
    EXPECT_TRUE(readSmf(good.data(), good.size(), file, error)) << error;
}

TEST(SmfReader, ErrorsNameTheTrackAndPlace)
{
    const Bytes bytes = header(1, 2, 96) + track(endOfTrack) + track({0x00, 0x3C, 0x40});
    SmfFile file;
    std::string error;
    ASSERT_FALSE(readSmf(bytes.data(), bytes.size(), file, error));
    // Tracks are counted from 1 and bytes from 0, over the whole file. The header takes 14 bytes
    // and the first track 8 + 4, so the second chunk starts at 26 and its data at 34; the delta is
    // byte 34 and the 0x3C without a status is byte 35.
    EXPECT_EQ(error, "Track 2: running status without a previous status at byte 35.");
}

TEST(SmfWriter, WritesStandardFormAndReadsBack)
{
    SmfFile file;
    file.format = 1;
    file.setTicksPerQuarter(480);
    file.tracks.resize(2);
    file.tracks[0].addTempo(0, 600000);
    file.tracks[0].addMeta(0, metaText, "ab");
    file.tracks[1].addChannel(0, 0x90, 60, 100);
    file.tracks[1].addChannel(200, 0x90, 60, 0);
    file.tracks[1].addChannel(0, 0xC0, 5);
    // The explicit length fixes the payload at two bytes, and the writer puts that count, 0x02,
    // after the F0.
    file.tracks[1].addSysEx(0, 0xF0, std::string("\x7E\xF7", 2));
    // An end-of-track event may stand in the middle of the list. The writer leaves it out, adds
    // its delta of 10 to the 5 of the next event, giving 0x0F, and puts one end marker after the
    // last event, so later events keep their time and are not cut off.
    file.tracks[1].addMeta(10, metaEndOfTrack, {}); // its delta moves to the end
    file.tracks[1].addChannel(5, 0xB0, 7, 90);

    Bytes bytes;
    std::string error;
    ASSERT_TRUE(writeSmf(file, bytes, error)) << error;
    // The standard form repeats the status of each channel event. The tempo 600000 goes out as the
    // three bytes 09 27 C0, and the delta 200 as 0x81 0x48, which is 1 * 128 + 72.
    const Bytes expected =
        header(1, 2, 480) +
        track(Bytes{0x00, 0xFF, 0x51, 0x03, 0x09, 0x27, 0xC0, 0x00, 0xFF, 0x01, 0x02, 'a', 'b'} +
              endOfTrack) +
        track({0x00, 0x90, 60,   100,  0x81, 0x48, 0x90, 60, 0,    0x00, 0xC0, 5,   0x00,
               0xF0, 0x02, 0x7E, 0xF7, 0x0F, 0xB0, 7,    90, 0x00, 0xFF, 0x2F, 0x00});
    EXPECT_EQ(bytes, expected);

    SmfFile back;
    ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), back, error)) << error;
    Bytes again;
    // Writing what was read must give the same bytes, so loading and saving a file in this form
    // changes nothing in it.
    ASSERT_TRUE(writeSmf(back, again, error));
    EXPECT_EQ(again, bytes);
    EXPECT_EQ(back.firstTempo(), 600000u);

    Bytes compact;
    // The option turns on running status. It saves one byte because only the second note-on
    // directly follows a channel event with the same status; the program change, sysex and
    // controller each bring a different one.
    ASSERT_TRUE(writeSmf(file, compact, error, {true}));
    EXPECT_EQ(compact.size(), bytes.size() - 1); // the second note-on's status left out
    // The same objects are used again on purpose: the comparison holds only if reading and writing
    // replace what back and again held before, rather than adding to it.
    ASSERT_TRUE(readSmf(compact.data(), compact.size(), back, error)) << error;
    ASSERT_TRUE(writeSmf(back, again, error));
    EXPECT_EQ(again, bytes);
}

TEST(SmfWriter, RefusesWhatAFileCannotCarry)
{
    struct Case {
        const char *name;
        SmfEvent event;
        const char *message;
    };
    // The events are pushed straight into the list, past the add functions, so it is writeSmf
    // itself that must refuse them. The delta 0x10000000 is one more than four bytes of seven bits
    // can hold. The last case ends in a 5 although the track has no payload bytes stored.
    const Case cases[] = {
        {"data above 127", {0, 0x90, 60, 200}, "data byte above 127"},
        {"status below 128", {0, 0x40, 1, 2}, "no place in a MIDI file"},
        {"real-time status", {0, 0xF8, 0, 0}, "no place in a MIDI file"},
        {"delta too long", {0x10000000, 0x90, 60, 1}, "delta time longer than four bytes"},
        {"bytes missing", {0, 0xFF, 1, 0, 0, 0, 5}, "event bytes missing"},
    };
    for (const Case &c : cases) {
        SmfFile file;
        file.tracks.resize(1);
        file.tracks[0].events.push_back(c.event);
        Bytes bytes;
        std::string error;
        EXPECT_FALSE(writeSmf(file, bytes, error)) << c.name;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
        // A refused file leaves no bytes at all, not even a header, so a caller cannot save the
        // beginning of one.
        EXPECT_TRUE(bytes.empty()) << c.name;
    }
}

TEST(SmfWriter, WritesNumbersAtEveryLengthBoundaryAndReadsThemBack)
{
    // Each step to one more byte, either side of it, up to the largest
    // number four bytes carry.
    struct Case {
        uint32_t delta;
        Bytes encoded;
    };
    // Seven bits go into a byte, and the top bit says that another follows. One byte therefore
    // ends at 127, two at 16383, three at 2097151 and four at 0x0FFFFFFF. For 16384, which is 1 *
    // 128 * 128, the bytes are 0x81 0x80 0x00: the empty lower groups must still be written.
    const Case cases[] = {
        {0, {0x00}},
        {127, {0x7F}},
        {128, {0x81, 0x00}},
        {16383, {0xFF, 0x7F}},
        {16384, {0x81, 0x80, 0x00}},
        {2097151, {0xFF, 0xFF, 0x7F}},
        {2097152, {0x81, 0x80, 0x80, 0x00}},
        {0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case &c : cases) {
        SmfFile file;
        file.tracks.resize(1);
        file.tracks[0].addChannel(c.delta, 0x90, 60, 100);
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(writeSmf(file, bytes, error)) << c.delta << ": " << error;
        // The file sets neither format nor division, so this also pins the defaults of a new
        // SmfFile: format 1 and 96 ticks per quarter.
        EXPECT_EQ(bytes, header(1, 1, 96) + track(c.encoded + Bytes{0x90, 60, 100} + endOfTrack)) << c.delta;

        SmfFile back;
        ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), back, error)) << c.delta << ": " << error;
        ASSERT_EQ(back.tracks.size(), 1u);
        ASSERT_FALSE(back.tracks[0].events.empty());
        EXPECT_EQ(back.tracks[0].events[0].delta, c.delta);
        EXPECT_EQ(back.tracks[0].endTick(), c.delta);
    }

    // One past the largest: refused, also where it comes from a delta
    // carried over a left-out end-of-track event.
    for (const bool carried : {false, true}) {
        SmfFile file;
        file.tracks.resize(1);
        if (carried) {
            // Each delta fits by itself, but leaving out the end-of-track event carries its
            // 0x0FFFFFFF over to the note, and with the note's 1 that is 0x10000000. The limit has
            // to be checked on the sum, not on the deltas as stored.
            file.tracks[0].addMeta(0x0FFFFFFF, metaEndOfTrack, {});
            file.tracks[0].addChannel(1, 0x90, 60, 100);
        } else {
            file.tracks[0].addChannel(0x10000000, 0x90, 60, 100);
        }
        Bytes bytes;
        std::string error;
        EXPECT_FALSE(writeSmf(file, bytes, error)) << carried;
        EXPECT_NE(error.find("delta time longer than four bytes"), std::string::npos) << error;
        EXPECT_TRUE(bytes.empty());
    }

    // The lengths of meta events are numbers of the same kind.
    for (const size_t length : {size_t(127), size_t(128), size_t(16383), size_t(16384)}) {
        SmfFile file;
        file.tracks.resize(1);
        file.tracks[0].addMeta(0, metaText, std::string(length, 'x'));
        Bytes bytes;
        std::string error;
        ASSERT_TRUE(writeSmf(file, bytes, error)) << length << ": " << error;
        SmfFile back;
        ASSERT_TRUE(readSmf(bytes.data(), bytes.size(), back, error)) << length << ": " << error;
        ASSERT_FALSE(back.tracks[0].events.empty());
        EXPECT_EQ(back.tracks[0].payload(back.tracks[0].events[0]).size(), length);
    }
}

TEST(TempoMap, FollowsEveryTempoChangeInAnyTrack)
{
    // 100 ticks per quarter. Track 1 starts at 120 bpm and halves the speed
    // at tick 200; track 2 doubles it at tick 400.
    SmfFile file;
    file.format = 1;
    file.setTicksPerQuarter(100);
    file.tracks.resize(2);
    file.tracks[0].addTempo(0, 500000);
    file.tracks[0].addTempo(200, 1000000);
    file.tracks[1].addChannel(100, 0x90, 60, 100);
    // Deltas count from the event before in the same track, so this tempo lands on tick 100 + 300
    // = 400.
    file.tracks[1].addTempo(300, 250000);
    file.tracks[1].addChannel(100, 0x90, 60, 0);

    // A tick lasts tempo / 1000 / 100 ms: 5 ms up to tick 200, 10 ms up to 400 and 2.5 ms after
    // that. Tick 300 is thus 1000 + 100 * 10 = 2000 ms, and tick 500 is 3000 + 100 * 2.5 = 3250
    // ms.
    const TempoMap map(file);
    EXPECT_DOUBLE_EQ(map.msAt(0), 0.0);
    EXPECT_DOUBLE_EQ(map.msAt(100), 500.0);
    EXPECT_DOUBLE_EQ(map.msAt(200), 1000.0);
    EXPECT_DOUBLE_EQ(map.msAt(300), 2000.0);
    EXPECT_DOUBLE_EQ(map.msAt(400), 3000.0);
    EXPECT_DOUBLE_EQ(map.msAt(500), 3250.0);
    // One time for each event, in track order, the tempo event at 3000 ms included. Track 2 is
    // slowed by the change that stands in track 1, since format 1 tracks share one tempo.
    const std::vector<double> times = map.eventTimesMs(file.tracks[1]);
    EXPECT_EQ(times, (std::vector<double>{500.0, 3000.0, 3250.0}));
    // The hint is kept between calls. After the lookup at tick 500 the next one asks for an
    // earlier tick, and a stale hint must not give it the later tempo.
    size_t hint = 0;
    EXPECT_DOUBLE_EQ(map.msAt(500, hint), 3250.0);
    EXPECT_DOUBLE_EQ(map.msAt(100, hint), 500.0); // going back is allowed

    // A file without tempo events plays at 120 beats a minute.
    SmfFile plain;
    plain.setTicksPerQuarter(480);
    plain.tracks.resize(1);
    EXPECT_DOUBLE_EQ(TempoMap(plain).msAt(960), 1000.0);
}

TEST(TempoMap, TheTempoAFileStartsAtIsTheOneItIsPlayedAt)
{
    // 100 ticks a quarter. Each case: tempo events as (track, delta, tempo).
    struct Tempo {
        size_t track;
        uint32_t delta;
        uint32_t tempo;
    };
    struct Case {
        const char *what;
        std::vector<Tempo> tempos;
        uint32_t start;
    };
    // A tempo of 0 is passed over as if it were absent: the value before it stays, or 500000 if
    // there was none. Among tempos at tick 0 the last one holds, with later tracks counting as
    // later. A tempo at tick 50 is not the starting one, even when the file has no other.
    const Case cases[] = {
        {"none", {}, 500000},
        {"only 0", {{0, 0, 0}}, 500000},
        {"0, then another at once", {{0, 0, 0}, {0, 0, 600000}}, 600000},
        {"another, then 0 at once", {{0, 0, 600000}, {0, 0, 0}}, 600000},
        {"0, then another later", {{0, 0, 0}, {0, 50, 600000}}, 500000},
        {"only later", {{0, 50, 600000}}, 500000},
        {"two tracks at once: the later track holds", {{0, 0, 600000}, {1, 0, 700000}}, 700000},
    };
    for (const Case &c : cases) {
        SmfFile file;
        file.format = 1;
        file.setTicksPerQuarter(100);
        file.tracks.resize(2);
        for (const Tempo &t : c.tempos)
            file.tracks[t.track].addTempo(t.delta, t.tempo);
        // firstTempo and TempoMap must settle these cases alike. With 600000 the first tick lasts
        // 600000 / 1000 / 100 = 6 ms; if the two differed, the tempo shown for a file would not be
        // the one heard.
        EXPECT_EQ(file.firstTempo(), c.start) << c.what;
        // The first tick lasts as long as the tempo given says.
        EXPECT_DOUBLE_EQ(TempoMap(file).msAt(1), file.firstTempo() / 1000.0 / 100) << c.what;
    }
}

// Five tracks (one empty, an odd number of runs to merge) whose events
// meet at the same ticks and cross tempo changes: the play order is by
// time, then by track, then by place in the track.
TEST(TempoMap, PlayOrderIsByTimeThenTrackThenPlace)
{
    SmfFile file;
    file.setTicksPerQuarter(96);
    SmfTrack tempo;
    tempo.addTempo(0, 500000);
    tempo.addTempo(96, 250000);
    file.tracks.push_back(tempo);
    file.tracks.emplace_back();
    // Added up, the rows give ticks 0, 48, 96, 96, 196, 199; then 96, 96, 97, 144, 144, 144; then
    // 0, 0, 192, 197, 202, 402. Events meet within a track and across tracks at tick 0 and at tick
    // 96, where the tempo changes as well.
    const uint32_t deltas[3][6] = {{0, 48, 48, 0, 100, 3}, {96, 0, 1, 47, 0, 0}, {0, 0, 192, 5, 5, 200}};
    for (const auto &row : deltas) {
        SmfTrack track;
        for (const uint32_t delta : row)
            track.addChannel(delta, 0x90, 60, 1);
        file.tracks.push_back(track);
    }

    // The expected order is made the plain way: collect everything, then sort. Tuples compare by
    // time first, then track, then index, which is the rule under test.
    std::vector<std::tuple<double, uint32_t, uint32_t>> expected;
    const TempoMap map(file);
    for (uint32_t t = 0; t < file.tracks.size(); ++t) {
        const std::vector<double> times = map.eventTimesMs(file.tracks[t]);
        for (uint32_t i = 0; i < times.size(); ++i)
            expected.emplace_back(times[i], t, i);
    }
    std::sort(expected.begin(), expected.end());

    std::vector<std::tuple<double, uint32_t, uint32_t>> order;
    for (const SmfTimedEvent &e : eventsInPlayOrder(file))
        order.emplace_back(e.ms, e.track, e.index);
    // The times are compared exactly, so eventsInPlayOrder has to arrive at the very same doubles
    // as eventTimesMs, not merely close ones.
    EXPECT_EQ(order, expected);
}

TEST(TempoMap, FormatTwoTracksKeepTheirOwnTempo)
{
    SmfFile file;
    file.format = 2;
    file.setTicksPerQuarter(10);
    file.tracks.resize(2);
    file.tracks[0].addTempo(0, 1000000);
    file.tracks[1].addTempo(0, 100000);
    // The second argument picks the track, counted from 0. Ten ticks are one quarter, which lasts
    // 1000 ms by the first track's tempo and 100 ms by the second's; a shared map would give both
    // the same time.
    EXPECT_DOUBLE_EQ(TempoMap(file, 0).msAt(10), 1000.0);
    EXPECT_DOUBLE_EQ(TempoMap(file, 1).msAt(10), 100.0);
}

TEST(TempoMap, SmpteDivisionsHaveFixedTicksPerSecond)
{
    SmfFile file;
    file.setSmpte(25, 4);
    // The high byte is the frame rate as a negative number, -25 = 0xE7, and the low byte the ticks
    // per frame. That makes 25 * 4 = 100 ticks a second, so 250 ticks take 2500 ms whatever the
    // tempo event says.
    EXPECT_EQ(file.division, 0xE704);
    file.tracks.resize(1);
    file.tracks[0].addTempo(0, 2000000); // no effect on SMPTE time
    EXPECT_DOUBLE_EQ(TempoMap(file).msAt(250), 2500.0);
    // A rate already given as negative counts as the same rate, not as its opposite: 30 * 80 =
    // 2400 ticks make one second.
    file.setSmpte(-30, 80);
    EXPECT_EQ(file.framesPerSecond(), 30);
    EXPECT_DOUBLE_EQ(TempoMap(file).msAt(2400), 1000.0);
}

TEST(MidiFileComponent, WritesThroughItsPropertiesAndReadsBack)
{
    QTemporaryDir dir;
    MidiFile mf;
    mf.closeFile();
    mf.clearFile();
    mf.setFileName(dir.filePath(QStringLiteral("a.mid")));
    ASSERT_TRUE(mf.createFile());
    // clearFile also empties the file name, as checked further down, yet saveFile has to reach
    // a.mid without the name being set again after this call.
    mf.clearFile();
    mf.setFileFormat(1);
    mf.setFileDivisionType(1);
    mf.setFileFramesPerSecond(-25); // the old negative form counts as 25
    mf.setFileTicksPerFrame(4);
    mf.setFileTrack(1);
    mf.setEventDelta(0);
    mf.setEventStatus(255);
    mf.setEventData1(81);
    // For status 255 with data 81 (0x51) the event's content comes from the tempo property; with
    // data 1, below, it comes from the text property.
    mf.setFileTempo(1000000);
    ASSERT_TRUE(mf.writeEvent());
    mf.setEventData1(1);
    mf.setEventText(QStringLiteral("Grüße")); // text goes out as UTF-8
    ASSERT_TRUE(mf.writeEvent());
    mf.newTrack();
    mf.setEventDelta(10);
    mf.setEventStatus(0x91);
    mf.setEventData1(60);
    mf.setEventData2(99);
    ASSERT_TRUE(mf.writeEvent());
    mf.setEventDelta(20);
    mf.setEventData2(0); // status and note keep their last value
    ASSERT_TRUE(mf.writeEvent());
    // The delta of 20 is kept from the event before, as is the note number 60, which now serves as
    // the program. That is why the expected bytes end in 0x14 0xC1 60.
    mf.setEventStatus(0xC1);
    mf.setEventData2(500); // not written for a program change
    ASSERT_TRUE(mf.writeEvent());

    // The header is spelled out because its division is in frames: 0xE7 0x04 is 25 frames of 4
    // ticks. The text length is 7 and not 5, since two of the letters take two bytes each in
    // UTF-8. Neither end marker was written through the properties; fileBytes adds them.
    const Bytes expected = Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0xE7, 0x04} +
                           track(Bytes{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x01, 0x07, 'G',
                                       'r', 0xC3, 0xBC, 0xC3, 0x9F, 'e'} +
                                 endOfTrack) +
                           track(Bytes{0x0A, 0x91, 60, 99, 0x14, 0x91, 60, 0, 0x14, 0xC1, 60} + endOfTrack);
    EXPECT_EQ(mf.fileBytes(), expected);
    ASSERT_TRUE(mf.saveFile()) << mf.errorText().toStdString();
    mf.closeFile();
    mf.clearFile();
    EXPECT_TRUE(mf.fileName().isEmpty());
    EXPECT_EQ(mf.fileTrackCount(), 0);

    mf.setFileName(dir.filePath(QStringLiteral("a.mid")));
    ASSERT_TRUE(mf.readFile()) << mf.errorText().toStdString();
    EXPECT_TRUE(hasOwnTimeBase(mf));
    EXPECT_EQ(mf.fileTrackCount(), 2);
    mf.setFileTrack(1);
    EXPECT_EQ(mf.fileEventCount(), 3); // the end of the track counts as an event
    // Events are counted from 1, as tracks are: index 2 is the text, after the tempo at index 1.
    mf.setFileEventIndex(2);
    EXPECT_EQ(mf.eventStatus(), 255);
    EXPECT_EQ(mf.eventData1(), 1);
    EXPECT_EQ(mf.eventText(), QStringLiteral("Grüße"));
    mf.setFileTrack(2);
    ASSERT_EQ(mf.fileEventCount(), 4);
    mf.setFileEventIndex(2);
    EXPECT_EQ(mf.eventDelta(), 20);
    EXPECT_EQ(mf.eventStatus(), 0x91);
    EXPECT_EQ(mf.eventData1(), 60);
    EXPECT_EQ(mf.eventData2(), 0);
    EXPECT_TRUE(mf.eventText().isEmpty());
    // Index 4 is the last of the four events, the end marker, whose meta type 0x2F reads as 47.
    mf.setFileEventIndex(4);
    EXPECT_EQ(mf.eventStatus(), 255);
    EXPECT_EQ(mf.eventData1(), 47);
    mf.setFileEventIndex(5); // past the end: nothing
    EXPECT_EQ(mf.eventStatus(), 0);
    // At 100 ticks a second a tick is 10 ms, so ticks 10, 30, 50 and 50 give these times. The
    // tempo event of 1000000 in track 1 does not stretch them.
    EXPECT_EQ(mf.eventTimesMs(2), (std::vector<double>{100.0, 300.0, 500.0, 500.0}));
    EXPECT_DOUBLE_EQ(mf.trackEndMs(2), 500.0);
}

TEST(MidiFileComponent, RefusesEventsAFileCannotCarry)
{
    MidiFile mf;
    mf.setFileName(QStringLiteral("x.mid"));
    ASSERT_TRUE(mf.createFile());
    mf.setEventStatus(0x90);
    mf.setEventData1(128);
    EXPECT_FALSE(mf.writeEvent());
    EXPECT_FALSE(mf.errorText().isEmpty());
    // Each fault is put right before the next is set, so every refusal has a single cause. The
    // write that succeeds at the end shows that refused events do not block later ones.
    mf.setEventData1(60);
    mf.setEventStatus(0xF8);
    EXPECT_FALSE(mf.writeEvent());
    mf.setEventStatus(0x90);
    mf.setEventDelta(-1);
    EXPECT_FALSE(mf.writeEvent());
    mf.setEventDelta(0);
    EXPECT_TRUE(mf.writeEvent());
    // With no ticks per quarter there is no valid header to write: fileBytes reports this by
    // returning nothing, and saveFile by failing.
    mf.setFileTicksPerQuarter(0);
    EXPECT_TRUE(mf.fileBytes().empty());
    EXPECT_FALSE(mf.saveFile());
}

TEST(MidiFileComponent, ReportsFilesItCannotRead)
{
    QTemporaryDir dir;
    MidiFile mf;
    mf.setFileName(dir.filePath(QStringLiteral("missing.mid")));
    EXPECT_FALSE(mf.readFile());
    EXPECT_FALSE(mf.errorText().isEmpty());

    const QString broken = dir.filePath(QStringLiteral("broken.mid"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A complete header, format 1 with one track but a division of 0, followed by two stray bytes.
    // The division must be reported before the lack of a track is.
    f.write(QByteArray::fromHex("4d546864000000060001000100000000"));
    f.close();
    mf.setFileName(broken);
    EXPECT_FALSE(mf.readFile());
    EXPECT_EQ(mf.errorText(), QStringLiteral("The file's time division is 0."));
    // After a failed read there are no tracks, but the name stays, so the caller can still say
    // which file it was.
    EXPECT_EQ(mf.fileTrackCount(), 0);
    EXPECT_EQ(mf.fileName(), broken);

    // The program's one component is a single instance.
    EXPECT_EQ(&Midifile1(), &Midifile1());
}
