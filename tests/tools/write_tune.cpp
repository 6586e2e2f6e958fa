// Writes two MIDI files for checks by other readers: a tune as the program
// saves it, and a file of every kind of event written with running status.
//   kanolu_write_tune TUNE.mid OTHER.mid
#include "core/midi_file.h"
#include "core/smf.h"
#include "core/tune_file_writer.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kanolu;

// Writes two MIDI files in turn and reports through the exit status: 2 for a wrong argument count,
// 1 for a failed write, 0 for success. The first goes from track lists and instrument slots
// through saveTuneFile; the second is built event by event, encoded in memory, then stored. A
// failure of the second leaves the first on disk.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TUNE.mid OTHER.mid\n", argv[0]);
        return 2;
    }

    TrackLists lists;
    // An entry reads time, event kind, then MIDI bytes in decimal: at 0.50 s, status 144 (note-on,
    // channel 1) plays note 60 at velocity 99.
    lists[1] =
        QStringList{"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0010.00|1|144,62,99", "0010.10|2|144,62,0"};
    lists[2] = QStringList{"0000.00|1|153,36,100", "0000.20|2|153,36,0"};
    lists[3] = QStringList{"0002.00|4|178,7,100", "0002.00|1|146,40,90", "0003.00|2|146,40,0"};
    InstrumentSlots insts{};
    insts.fill(-1);
    insts[1] = 1;
    insts[2] = 129;
    insts[3] = 33;
    const TuneSaveResult saved = saveTuneFile(QString::fromLocal8Bit(argv[1]), lists, insts, {-4, true, 120});
    if (!saved) {
        std::fprintf(stderr, "%s\n", qPrintable(saved.message));
        return 1;
    }

    SmfFile other;
    other.format = 1;
    other.setTicksPerQuarter(480);
    other.tracks.resize(2);
    other.tracks[0].addTempo(0, 500000);
    other.tracks[0].addMeta(0, metaTrackName, "tempo map");
    other.tracks[0].addTempo(960, 250000);
    other.tracks[1].addChannel(0, 0xC0, 10);
    other.tracks[1].addChannel(0, 0x90, 60, 100);
    other.tracks[1].addChannel(240, 0x90, 64, 100);
    // A note-on of velocity 0 releases the note, so the status stays 0x90 and running status can
    // leave it out.
    other.tracks[1].addChannel(240, 0x90, 60, 0);
    other.tracks[1].addChannel(0, 0x90, 64, 0);
    other.tracks[1].addChannel(10, 0xE0, 0, 64);
    other.tracks[1].addSysEx(20, 0xF0, std::string_view("\x7E\x7F\x09\x01\xF7", 5));
    // A delta time above 16383 ticks takes three variable-length bytes.
    other.tracks[1].addChannel(100000, 0xB0, 123, 0);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!writeSmf(other, bytes, error, {true})) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    QString reason;
    if (!writeFileReplacing(QString::fromLocal8Bit(argv[2]), bytes.data(), bytes.size(), &reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }
    return 0;
}
