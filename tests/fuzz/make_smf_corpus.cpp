// Writes the fuzzer's seed corpus: small, valid MIDI files of each kind
// the reader meets, written by our own writer.
//   make_smf_corpus FOLDER
#include "core/smf.h"

#include <cstdio>
#include <string>
#include <vector>

using namespace kanolu;

namespace
{

bool save(const std::string &folder, const std::string &name, const std::vector<uint8_t> &bytes)
{
    const std::string path = folder + "/" + name;
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() stands first so that the file is closed even after a short write. Its result counts
    // too: buffered bytes may reach the disk only here, and a full disk shows up then.
    return std::fclose(f) == 0 && ok;
}

bool write(const std::string &folder, const std::string &name, const SmfFile &file, bool runningStatus)
{
    std::vector<uint8_t> bytes;
    std::string error;
    // When the writer refuses the tune, its reason goes to stderr and no file is made.
    if (!writeSmf(file, bytes, error, {runningStatus})) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    return save(folder, name, bytes);
}

void addNotes(SmfTrack &t, uint8_t channel, int count, uint32_t step)
{
    t.addChannel(0, static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(channel * 7));
    for (int i = 0; i < count; ++i) {
        // Steps up by 5 and wraps within 48 to 83: the first eight notes run 48, 53 and so on to
        // 83, and the ninth is 52.
        const auto note = static_cast<uint8_t>(48 + (i * 5) % 36);
        // Times are deltas from the event before. With step 25 a note lasts 12 ticks and the next
        // starts 25 after its end, so notes start at 0, 37 and 74. The release is a note-on with
        // velocity 0, which keeps the status byte the same and lets running status leave it out.
        t.addChannel(i == 0 ? 0 : step, static_cast<uint8_t>(0x90 | channel), note, 100);
        t.addChannel(step / 2, static_cast<uint8_t>(0x90 | channel), note, 0);
    }
}

// A tune as the program saves it: SMPTE 25 x 4, a header track of texts.
SmfFile ownTune()
{
    SmfFile f;
    // 25 frames of 4 ticks make 100 ticks a second, so one tick is 10 ms whatever the tempo says.
    f.setSmpte(25, 4);
    f.tracks.resize(5);
    f.tracks[0].addTempo(0, 1000000);
    f.tracks[0].addMeta(0, metaTimeSignature, std::string("\x06\x03\x18\x08", 4));
    f.tracks[0].addMeta(0, metaText, "Program=Kanolu");
    f.tracks[0].addMeta(0, metaText, "KanoluPlayRate=-4");
    f.tracks[0].addMeta(0, metaText, "KanoluBeatRate=120");
    for (int n = 1; n <= 4; ++n)
        f.tracks[static_cast<size_t>(n)].addMeta(0, metaText, "KanoluTrack=" + std::to_string(n));
    // The instrument, then the sustain pedal held over the notes, a bend
    // and channel pressure, as a MIDI keyboard records them.
    f.tracks[1].addChannel(0, 0xC0, 4);
    f.tracks[1].addChannel(0, 0xB0, 64, 127);
    addNotes(f.tracks[1], 0, 8, 25);
    // The second data byte is the high one: 80 bends upwards, and 64 on the next line brings the
    // bend back to the centre.
    f.tracks[1].addChannel(5, 0xE0, 0, 80);
    f.tracks[1].addChannel(5, 0xE0, 0, 64);
    f.tracks[1].addChannel(0, 0xB0, 64, 0);
    addNotes(f.tracks[2], 1, 4, 50);
    f.tracks[2].addChannel(3, 0xD1, 70);
    addNotes(f.tracks[4], 9, 6, 10);
    return f;
}

SmfFile everyKind()
{
    SmfFile f;
    f.setTicksPerQuarter(480);
    f.tracks.resize(2);
    SmfTrack &meta = f.tracks[0];
    // The length is given because the text holds a zero byte; without it std::string would stop
    // there and come out empty.
    meta.addMeta(0, 0x00, std::string("\x00\x01", 2));
    meta.addMeta(0, metaTrackName, "Conductor");
    meta.addMeta(0, 0x02, "(c) nobody");
    meta.addMeta(0, 0x54, std::string("\x60\x00\x00\x00\x00", 5));
    meta.addMeta(0, 0x59, std::string("\xFE\x00", 2));
    meta.addTempo(0, 600000);
    meta.addTempo(1920, 400000);
    meta.addMeta(0, 0x7F, std::string("\x00\x00\x41", 3));
    SmfTrack &t = f.tracks[1];
    t.addSysEx(0, 0xF0, std::string("\x7E\x7F\x09\x01\xF7", 5));
    // No closing F7 here, so the message stays open; the F7 event 10 ticks later carries the rest
    // and ends it.
    t.addSysEx(0, 0xF0, std::string("\x43\x12", 2));
    t.addSysEx(10, 0xF7, std::string("\x00\xF7", 2));
    t.addChannel(0, 0xB0, 0, 0);
    t.addChannel(0, 0xB0, 32, 0);
    t.addChannel(0, 0xA0, 60, 20);
    t.addChannel(0, 0xD0, 50);
    // Four bytes of 7 bits each hold 28 bits, so 0x0FFFFFFF is the most a delta can carry.
    t.addChannel(0x0FFFFFFF, 0xE0, 0, 64); // the longest delta
    addNotes(t, 3, 5, 240);
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Joined with &= and not &&, so a failed file does not keep the later ones from being written;
    // the failure still reaches the exit code.
    bool ok = true;

    ok &= write(folder, "own_tune.mid", ownTune(), false);

    // Marked as ours but timed in beats, with the tempo changing twice and
    // a note that starts and ends at one time.
    SmfFile beats = ownTune();
    beats.setTicksPerQuarter(96);
    // Deltas again: the tempo changes fall at ticks 48 and 144.
    beats.tracks[0].addTempo(48, 250000);
    beats.tracks[0].addTempo(96, 750000);
    beats.tracks[3].addChannel(30, 0x92, 40, 90);
    beats.tracks[3].addChannel(0, 0x92, 40, 0);
    ok &= write(folder, "own_tune_beats.mid", beats, true);
    ok &= write(folder, "every_kind.mid", everyKind(), false);
    ok &= write(folder, "every_kind_running.mid", everyKind(), true);

    SmfFile single;
    single.format = 0;
    single.setTicksPerQuarter(96);
    single.tracks.resize(1);
    single.tracks[0].addTempo(0, 500000);
    addNotes(single.tracks[0], 0, 12, 48);
    // Lands 96 ticks after the last release: twelve notes end at 11 * 72 + 24 = 816, so the tempo
    // changes at 912, and the notes on channel 2 follow from there.
    single.tracks[0].addTempo(96, 1000000);
    addNotes(single.tracks[0], 2, 3, 24);
    ok &= write(folder, "format0.mid", single, true);

    SmfFile sequences = everyKind();
    sequences.format = 2;
    sequences.setSmpte(30, 80);
    ok &= write(folder, "format2_smpte.mid", sequences, false);

    SmfFile empty;
    empty.tracks.resize(1);
    ok &= write(folder, "empty_track.mid", empty, false);

    // A RIFF MIDI file around a small standard one.
    std::vector<uint8_t> inner;
    std::string error;
    if (writeSmf(single, inner, error)) {
        const auto n = static_cast<uint32_t>(inner.size());
        // Counts all that follows the size field: RMID, data and the inner length take 4 bytes
        // each, then the n bytes. For n = 100 it is 112, in a file of 120 bytes. Both sizes are
        // stored low byte first.
        const uint32_t riffSize = n + 12;
        std::vector<uint8_t> riff{'R',
                                  'I',
                                  'F',
                                  'F',
                                  static_cast<uint8_t>(riffSize),
                                  static_cast<uint8_t>(riffSize >> 8),
                                  static_cast<uint8_t>(riffSize >> 16),
                                  static_cast<uint8_t>(riffSize >> 24),
                                  'R',
                                  'M',
                                  'I',
                                  'D',
                                  'd',
                                  'a',
                                  't',
                                  'a',
                                  static_cast<uint8_t>(n),
                                  static_cast<uint8_t>(n >> 8),
                                  static_cast<uint8_t>(n >> 16),
                                  static_cast<uint8_t>(n >> 24)};
        riff.insert(riff.end(), inner.begin(), inner.end());
        ok &= save(folder, "riff.rmi", riff);
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
