#include "core/midi_file.h"
#include "core/tune_file_reader.h"
#include "core/tune_file_writer.h"
#include "support/pipe_writer.h"
#include "support/tune_bytes.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

class TuneFileReaderTest : public ::testing::Test
{
protected:
    QString write(const Bytes &bytes, const QString &name = QStringLiteral("tune.mid"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    bool open(const Bytes &bytes)
    {
        error.clear();
        return readTuneFile(file, write(bytes), tune, error);
    }

    QTemporaryDir dir;
    MidiFile file;
    OpenedTune tune;
    QString error;
};

} // namespace

TEST_F(TuneFileReaderTest, OwnTuneComesBackAsSavedAndSavesToTheSameBytes)
{
    TrackLists lists;
    lists[1] =
        QStringList{"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0010.00|1|144,62,99", "0010.10|2|144,62,0"};
    lists[2] = QStringList{"0000.00|1|153,36,100", "0000.20|2|153,36,0"};
    lists[3] = QStringList{"0002.00|1|146,40,90", "0002.50|2|130,40,64"};
    lists[4] = QStringList{"0000.00|1|153,42,80", "0000.05|2|153,42,0", "0000.10|1|153,38,80",
                           "0000.15|1|153,42,80"};
    InstrumentSlots insts;
    insts.fill(-1);
    insts[1] = 1;
    insts[2] = 129;
    insts[3] = 34;
    const TuneFileValues values{-4, true, 96};
    const Bytes saved = tuneFileBytes(lists, insts, values);

    ASSERT_TRUE(open(saved)) << error.toStdString();
    EXPECT_TRUE(tune.header.isKanoluTune);
    EXPECT_EQ(tune.header.playRate, -4);
    EXPECT_EQ(tune.header.beatRate, 96);
    EXPECT_FLOAT_EQ(tune.msPerTick, 10.0f);
    EXPECT_EQ(tune.firstFileTrack, 2);
    // The piano's last note got its extra release at 10.20 s when saved.
    EXPECT_NEAR(tune.tuneLen, 10.2, 1e-9);
    TrackLists expected = lists;
    expected[1].append(QStringLiteral("0010.20|2|144,62,0"));
    expected[2].append(QStringLiteral("0000.50|2|153,36,0"));
    EXPECT_EQ(tune.lists, expected);
    EXPECT_EQ(tune.insts[1], 1);
    EXPECT_EQ(tune.insts[2], 129);
    EXPECT_EQ(tune.insts[3], 34);
    // The rhythm sounds in the order first struck; the other slots free.
    EXPECT_EQ(tune.insts[4], 42);
    EXPECT_EQ(tune.insts[5], 38);
    EXPECT_EQ(tune.insts[6], -1);
    EXPECT_EQ(file.fileName(), dir.filePath(QStringLiteral("tune.mid")));

    EXPECT_EQ(tuneFileBytes(tune.lists, tune.insts, {tune.header.playRate, true, tune.header.beatRate}),
              saved);
}

TEST_F(TuneFileReaderTest, HeaderTexts)
{
    struct Case {
        std::vector<std::string> texts;
        bool own;
        int playRate;
        int beatRate;
    };
    const Case cases[] = {
        {{"Program=Kanolu", "KanoluPlayRate=-20", "KanoluBeatRate=240"}, true, -20, 240},
        {{"Program= Kanolu ", "KanoluPlayRate=  7.6xyz", "KanoluBeatRate=20"}, true, 8, 20},
        {{"Program=kanolu", "KanoluPlayRate=3"}, false, 3, 0},
        {{"KanoluBeatRate=120"}, false, 0, 120},
        {{"Program=Kanolu", "KanoluPlayRate=25", "KanoluBeatRate=300"}, true, 0, 0},
        {{"Program=Kanolu", "KanoluPlayRate=-99999999", "KanoluBeatRate=1e30"}, true, 0, 0},
        {{"Program=Kanolu", "KanoluBeatRate=19", "KanoluBeatRate=abc"}, true, 0, 0},
        // A later text overrides an earlier one.
        {{"Program=Kanolu", "Program=Other", "KanoluPlayRate=4", "KanoluPlayRate=2"}, false, 2, 0},
    };
    for (const Case &c : cases) {
        Bytes texts;
        for (const std::string &t : c.texts)
            texts = texts + text(t);
        ASSERT_TRUE(open(ownTune({text("KanoluTrack=1")}, texts))) << error.toStdString();
        EXPECT_EQ(tune.header.isKanoluTune, c.own) << c.texts.front();
        EXPECT_EQ(tune.header.playRate, c.playRate) << c.texts.front();
        EXPECT_EQ(tune.header.beatRate, c.beatRate) << c.texts.front();
    }
}

TEST_F(TuneFileReaderTest, TracksWithoutTrackTextsFollowTheirFirstNotesChannel)
{
    const Bytes melody{0x00, 0xC0, 0x18, 0x00, 0x90, 60, 99, 0x0A, 0x80, 60, 64};
    const Bytes accomp{0x00, 0x91, 64, 90, 0x0A, 0x91, 64, 0};
    const Bytes bass{0x00, 0xC2, 0x20, 0x00, 0xC2, 0x21, 0x05, 0x92, 40, 70, 0x05, 0x92, 40, 0};
    const Bytes rhythm{0x0A, 0x99, 42, 80, 0x0A, 0x99, 42, 0};
    ASSERT_TRUE(open(ownTune({melody, accomp, bass, rhythm}))) << error.toStdString();
    EXPECT_EQ(tune.lists[1], (QStringList{"0000.00|1|144,60,99", "0000.10|2|128,60,64"}));
    EXPECT_EQ(tune.lists[2], (QStringList{"0000.00|1|145,64,90", "0000.10|2|145,64,0"}));
    EXPECT_EQ(tune.lists[3], (QStringList{"0000.05|1|146,40,70", "0000.10|2|146,40,0"}));
    EXPECT_EQ(tune.lists[4], (QStringList{"0000.10|1|153,42,80", "0000.20|2|153,42,0"}));
    EXPECT_EQ(tune.insts[1], 25);
    EXPECT_EQ(tune.insts[2], 0);  // no program change
    EXPECT_EQ(tune.insts[3], 34); // the last one
    EXPECT_EQ(tune.insts[4], 42);
}

TEST_F(TuneFileReaderTest, NotesTheListsCannotHoldAsTheyStandMakeItAnotherProgramsTune)
{
    const Bytes melody = text("KanoluTrack=1") + Bytes{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0};
    struct Case {
        const char *what;
        Bytes bytes;
        const char *reason; // what the reason says was found
    };
    const Case cases[] = {
        {"one track holding texts and notes",
         header(0, 1, 0xE704) + chunk(text("Program=Kanolu") + Bytes{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0}),
         "all of its music is in one track"},
        {"notes on a channel no track stands for",
         ownTune({melody, Bytes{0x00, 0x95, 70, 70, 0x0A, 0x95, 70, 0}}), "notes on channel 6, which none"},
        {"notes dropped before the channel names the list",
         ownTune({Bytes{0x00, 0x95, 70, 70, 0x0A, 0x99, 42, 80, 0x0A, 0x99, 42, 0}}),
         "notes on channel 6, which none"},
        {"a note on another channel than its track's",
         ownTune({text("KanoluTrack=1") +
                  Bytes{0x00, 0x90, 60, 99, 0x00, 0x93, 64, 99, 0x0A, 0x90, 60, 0, 0x00, 0x93, 64, 0}}),
         "its Melody track, which plays on channel 1, has notes on channel 4"},
        {"two file tracks naming one list", ownTune({melody, melody}),
         "two of its tracks both hold the Melody track"},
        {"notes in the header track",
         header(1, 2, 0xE704) + chunk(text("Program=Kanolu") + Bytes{0x00, 0x90, 50, 99}) + chunk(melody),
         "its first track, which holds the tune's settings, holds music too"},
        {"a system-exclusive message",
         ownTune({melody + Bytes{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}}),
         "it holds a system-exclusive message"},
        {"a pedal in a file track that names no list and has no notes",
         ownTune({melody, Bytes{0x00, 0xB3, 64, 127}}), "some of its events are not in a track"},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(open(c.bytes)) << c.what << ": " << error.toStdString();
        EXPECT_FALSE(tune.header.isKanoluTune) << c.what;
        EXPECT_TRUE(tune.playOnlyReason.contains(QLatin1String(c.reason)))
            << c.what << ": " << tune.playOnlyReason.toStdString();
        // It follows "... is marked as our tune, but ", so it has no "but" of its own.
        EXPECT_FALSE(tune.playOnlyReason.contains(QRegularExpression(QStringLiteral("\\bbut\\b"))))
            << c.what << ": " << tune.playOnlyReason.toStdString();
        EXPECT_EQ(tune.lists, TrackLists{}) << c.what;
        EXPECT_EQ(tune.insts, OpenedTune::noInstruments()) << c.what;
        EXPECT_GT(file.fileTrackCount(), 0) << c.what; // kept to be played
        EXPECT_GT(tune.tuneLen, 0.0) << c.what;
    }
    // Every note in its place: still our own tune, with nothing to say.
    ASSERT_TRUE(open(ownTune({melody}))) << error.toStdString();
    EXPECT_TRUE(tune.header.isKanoluTune);
    EXPECT_TRUE(tune.playOnlyReason.isEmpty());
    EXPECT_EQ(tune.lists[1].size(), 2);
    // Another program's file with all of that is only another program's.
    ASSERT_TRUE(open(header(0, 1, 0x0060) + chunk(Bytes{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7, 0x00,
                                                        0x95, 70, 70, 0x0A, 0x95, 70, 0})))
        << error.toStdString();
    EXPECT_FALSE(tune.header.isKanoluTune);
    EXPECT_TRUE(tune.playOnlyReason.isEmpty());
}

TEST_F(TuneFileReaderTest, PedalBendsAndPressureComeBackInTheirPlacesAndSaveTheSame)
{
    // As a MIDI keyboard records them: the sustain pedal held over two
    // notes, a bend and its return, a program changed while playing; on the
    // bass, channel pressure and a volume controller.
    TrackLists lists;
    lists[1] =
        QStringList{"0000.00|4|176,64,127", "0000.10|1|144,60,99", "0000.50|2|144,60,0", "0000.60|4|224,0,80",
                    "0000.60|1|144,62,99",  "0000.90|4|224,0,64",  "0001.00|3|192,40,0", "0001.20|2|144,62,0",
                    "0001.40|4|176,64,0",   "0002.00|1|144,64,99", "0003.00|2|144,64,0"};
    lists[3] = QStringList{"0000.00|4|178,7,100", "0000.00|1|146,40,90", "0000.30|4|210,70,0",
                           "0000.80|2|146,40,0", "0001.00|4|210,0,0"};
    InstrumentSlots insts;
    insts.fill(-1);
    insts[1] = 1;
    insts[3] = 34;
    const Bytes saved = tuneFileBytes(lists, insts, {0, false, 0});

    ASSERT_TRUE(open(saved)) << error.toStdString();
    ASSERT_TRUE(tune.header.isKanoluTune) << tune.playOnlyReason.toStdString();
    // The program change a save writes for the instrument is the
    // instrument, not a line; the one played stays a line.
    EXPECT_EQ(tune.lists, lists);
    EXPECT_EQ(tune.insts[1], 1);
    EXPECT_EQ(tune.insts[3], 34);
    EXPECT_EQ(tuneFileBytes(tune.lists, tune.insts, {0, false, 0}), saved);
}

TEST_F(TuneFileReaderTest, ProgramChangesAtATracksStartAreItsInstrumentOnlyOnItsChannel)
{
    // Two at the start on the track's channel: the last is the program the
    // notes start on. One at the start of the bass track on another
    // channel, and one on the rhythm track, which has no instrument: lines.
    const Bytes melody = text("KanoluTrack=1") +
                         Bytes{0x00, 0xC0, 0x05, 0x00, 0xC0, 0x06, 0x00, 0x90, 60, 99, 0x32, 0x90, 60, 0};
    const Bytes bass = text("KanoluTrack=3") + Bytes{0x00, 0xC5, 0x07, 0x00, 0x92, 40, 99, 0x32, 0x92, 40, 0};
    const Bytes rhythm =
        text("KanoluTrack=4") + Bytes{0x00, 0xC9, 0x08, 0x00, 0x99, 36, 99, 0x0A, 0x99, 36, 0};
    ASSERT_TRUE(open(ownTune({melody, text("KanoluTrack=2"), bass, rhythm}))) << error.toStdString();
    ASSERT_TRUE(tune.header.isKanoluTune) << tune.playOnlyReason.toStdString();
    EXPECT_EQ(tune.insts[1], 7);
    EXPECT_EQ(tune.lists[1], (QStringList{"0000.00|1|144,60,99", "0000.50|2|144,60,0"}));
    EXPECT_EQ(tune.insts[3], 8); // the last program, as ever
    EXPECT_EQ(tune.lists[3].first(), QStringLiteral("0000.00|3|197,7,0"));
    EXPECT_EQ(tune.lists[4].first(), QStringLiteral("0000.00|3|201,8,0"));

    // Saved and opened again, nothing is added or lost.
    const OpenedTune first = tune;
    const Bytes saved = tuneFileBytes(first.lists, first.insts, {0, false, 0});
    ASSERT_TRUE(open(saved)) << error.toStdString();
    EXPECT_EQ(tune.lists, first.lists);
    EXPECT_EQ(tune.insts, first.insts);
    EXPECT_EQ(tuneFileBytes(tune.lists, tune.insts, {0, false, 0}), saved);
}

namespace
{

// A delta time as a file writes it: seven bits a byte, the first ones
// flagged as followed by more.
Bytes delta(uint32_t ticks)
{
    Bytes b{static_cast<uint8_t>(ticks & 0x7F)};
    while (ticks >>= 7)
        b.insert(b.begin(), static_cast<uint8_t>(0x80 | (ticks & 0x7F)));
    return b;
}

} // namespace

// Our tunes keep times to 9999.99 s. A file marked as ours that reaches
// later is played and never edited or saved over, so no save can move or
// drop one of its notes.
TEST_F(TuneFileReaderTest, TimesPastTheLatestATuneOfOursHoldsMakeItPlayOnly)
{
    // Ticks are hundredths of a second.
    const auto note = [](uint32_t on, uint32_t off) {
        return delta(on) + Bytes{0x90, 60, 99} + delta(off - on) + Bytes{0x90, 60, 0};
    };
    struct Case {
        const char *what;
        Bytes events;
        double length;
    };
    const Case cases[] = {
        {"a release at 10000.50 s", note(999950, 1000050), 10000.5},
        {"a note from 10000.00 s", note(1000000, 1000010), 10000.1},
        {"a note at 2,500,000 s", note(250000000, 250000001), 2500000.01},
        {"a program change at 10000.50 s, after the notes",
         note(999900, 999950) + delta(100) + Bytes{0xC0, 5}, 10000.5},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(open(ownTune({text("KanoluTrack=1") + c.events})))
            << c.what << ": " << error.toStdString();
        EXPECT_FALSE(tune.header.isKanoluTune) << c.what;
        EXPECT_EQ(tune.playOnlyReason,
                  QStringLiteral("some of its music lies later than 9999.99 seconds, the latest time a "
                                 "Kanolu Music tune can hold"))
            << c.what;
        EXPECT_EQ(tune.lists, TrackLists{}) << c.what;
        EXPECT_EQ(tune.insts, OpenedTune::noInstruments()) << c.what;
        EXPECT_EQ(file.fileTrackCount(), 2) << c.what; // kept to be played
        EXPECT_NEAR(tune.tuneLen, c.length, 1e-3) << c.what;
    }
    // Up to 9999.99 s it is our own tune.
    ASSERT_TRUE(open(ownTune({text("KanoluTrack=1") + note(999900, 999999)}))) << error.toStdString();
    EXPECT_TRUE(tune.header.isKanoluTune);
    EXPECT_EQ(tune.playOnlyReason, QString());
    EXPECT_EQ(tune.lists[1], (QStringList{"9999.00|1|144,60,99", "9999.99|2|144,60,0"}));
}

TEST_F(TuneFileReaderTest, NotesAreTimedThroughEveryTempoChangeAndTheDropFrameRate)
{
    // 480 ticks a quarter: a second a quarter for two quarters, then half a
    // second. The note starts at tick 1440 (2.5 s) and ends at 2400 (3.5 s).
    const Bytes tempo = text("Program=Kanolu") + Bytes{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x87,
                                                       0x40, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20};
    const Bytes note = text("KanoluTrack=1") + Bytes{0x8B, 0x20, 0x90, 60, 99, 0x87, 0x40, 0x90, 60, 0};
    ASSERT_TRUE(open(header(1, 2, 0x01E0) + chunk(tempo) + chunk(note))) << error.toStdString();
    ASSERT_TRUE(tune.header.isKanoluTune);
    EXPECT_EQ(tune.lists[1], (QStringList{"0002.50|1|144,60,99", "0003.50|2|144,60,0"}));
    EXPECT_NEAR(tune.tuneLen, 3.5, 1e-9);

    // SMPTE -29 (30 drop-frame) at 4 ticks a frame: 29.97 frames a second,
    // as playback and the length go by. Tick 1199 is 10.0017 s.
    const Bytes late = text("KanoluTrack=1") + Bytes{0x89, 0x2F, 0x90, 60, 99, 0x00, 0x90, 60, 0};
    ASSERT_TRUE(open(header(1, 2, 0xE304) + chunk(text("Program=Kanolu")) + chunk(late)))
        << error.toStdString();
    EXPECT_NEAR(tune.msPerTick, 1000.0 / (29.97 * 4), 1e-4);
    EXPECT_EQ(tune.lists[1], (QStringList{"0010.00|1|144,60,99", "0010.00|2|144,60,0"}));
    EXPECT_NEAR(tune.tuneLen, 1199 / (29.97 * 4), 1e-9);
}

TEST_F(TuneFileReaderTest, MelodicTrackStartingOnTheRhythmChannelGetsTheDrumKit)
{
    const Bytes drums =
        text("KanoluTrack=2") + Bytes{0x00, 0xC1, 0x05, 0x00, 0x99, 36, 100, 0x0A, 0x99, 36, 0};
    ASSERT_TRUE(open(ownTune({drums}))) << error.toStdString();
    EXPECT_EQ(tune.lists[2].size(), 2);
    EXPECT_EQ(tune.insts[2], 129);
    // Rhythm slots are filled only from the rhythm list.
    EXPECT_EQ(tune.insts[4], -1);
}

TEST_F(TuneFileReaderTest, AnotherProgramsFileIsOnlyMeasured)
{
    // Format 1 at 480 ticks a quarter, half a second a quarter, then a
    // second a quarter from tick 480: measured as it plays.
    const Bytes tempo{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83,
                      0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
    const Bytes notes{0x00, 0xC0, 0x00, 0x00, 0x90, 60, 99, 0x87, 0x40, 0x80, 60, 0}; // 960 ticks
    const Bytes more{0x00, 0x91, 62, 99, 0x83, 0x60, 0x81, 62, 0};                    // 480 ticks
    ASSERT_TRUE(open(header(1, 3, 0x01E0) + chunk(tempo) + chunk(notes) + chunk(more)))
        << error.toStdString();
    EXPECT_FALSE(tune.header.isKanoluTune);
    EXPECT_NEAR(tune.msPerTick, 1.0417, 1e-4);
    EXPECT_EQ(tune.firstFileTrack, 2);
    EXPECT_NEAR(tune.tuneLen, 0.5 + 1.0, 1e-6); // the piano's note ends at tick 960
    EXPECT_EQ(tune.lists, TrackLists{});
    EXPECT_EQ(tune.insts, OpenedTune::noInstruments());
    EXPECT_EQ(file.fileTrackCount(), 3); // left in the component to be played

    // Format 0: its one track is measured, through its tempo change.
    ASSERT_TRUE(open(header(0, 1, 0x0060) + chunk(tempo + notes))) << error.toStdString();
    EXPECT_EQ(tune.firstFileTrack, 1);
    EXPECT_NEAR(tune.msPerTick, 500.0 / 96, 1e-4);
    EXPECT_NEAR(tune.tuneLen, (480 * 500.0 + 960 * 1000.0) / 96 / 1000, 1e-3);
}

TEST_F(TuneFileReaderTest, BrokenFilesGiveTheirReasonAndLeaveNothingLoaded)
{
    const Bytes goodTrack = text("KanoluTrack=1") + Bytes{0x00, 0x90, 60, 99};
    struct Case {
        const char *what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"division 0", header(1, 2, 0x0000) + chunk(text("Program=Kanolu")) + chunk(goodTrack)},
        {"SMPTE with 0 ticks a frame",
         header(1, 2, 0xE700) + chunk(text("Program=Kanolu")) + chunk(goodTrack)},
        {"track 7", ownTune({text("KanoluTrack=7") + Bytes{0x00, 0x90, 60, 99}})},
        {"track 0", ownTune({goodTrack, text("KanoluTrack=0")})},
        {"no number", ownTune({text("KanoluTrack=x")})},
        {"truncated",
         [&] {
             Bytes b = ownTune({goodTrack});
             b.resize(b.size() - 6);
             return b;
         }()},
        {"not MIDI", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0}},
        {"empty", Bytes{}},
        {"no tracks", header(1, 0, 0xE704)},
    };
    for (const Case &c : cases) {
        EXPECT_FALSE(open(c.bytes)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
        EXPECT_TRUE(file.fileName().isEmpty()) << c.what;
        EXPECT_EQ(file.fileTrackCount(), 0) << c.what;
    }
    EXPECT_TRUE(error.isEmpty() == false);

    EXPECT_FALSE(readTuneFile(file, dir.filePath(QStringLiteral("missing.mid")), tune, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readTuneFile(file, dir.path(), tune, error)); // a folder
}

TEST_F(TuneFileReaderTest, OnlyAPlainFileIsOpenedAndAPipeIsNeverWaitedOn)
{
    // Nothing ever writes to the pipe: a reader that opened it would wait
    // for ever, and is let go only after the bound, to fail the test.
    const QString pipe = dir.filePath(QStringLiteral("pipe.mid"));
    PipeWriterOfLastResort writer(pipe);
    ASSERT_TRUE(writer.made());
    const QString folder = dir.filePath(QStringLiteral("folder.mid"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &path : {pipe, folder, QStringLiteral("/dev/null")}) {
        EXPECT_FALSE(readTuneFile(file, path, tune, error)) << path.toStdString();
        EXPECT_EQ(error.toStdString(), "It is a folder, a device or a pipe, not a file.")
            << path.toStdString();
        EXPECT_TRUE(file.fileName().isEmpty());
    }
    EXPECT_FALSE(writer.hadToRelease());

    // A link to a plain file is as good as the file.
    const QString tunePath = write(ownTune({text("KanoluTrack=1") + Bytes{0x00, 0x90, 60, 99}}));
    const QString link = dir.filePath(QStringLiteral("link.mid"));
    ASSERT_TRUE(QFile::link(tunePath, link));
    EXPECT_TRUE(readTuneFile(file, link, tune, error)) << error.toStdString();
}

TEST_F(TuneFileReaderTest, ATempoOfZeroIsIgnoredAsPlaybackIgnoresIt)
{
    // 96 ticks a quarter; a note from tick 0 to tick 192 on the piano.
    const Bytes notes{0x00, 0x90, 60, 99, 0x81, 0x40, 0x80, 60, 0};
    const Bytes zero{0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x00};
    const Bytes second{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40}; // a second a quarter
    Bytes secondLater = second;
    secondLater[0] = 0x60; // at tick 96
    struct Case {
        const char *what;
        Bytes tempoTrack;
        double msPerTick;
        double seconds;
    };
    const Case cases[] = {
        {"only 0: the default half second", zero, 500.0 / 96, 1.0},
        {"0, then a second at the same tick", zero + second, 1000.0 / 96, 2.0},
        {"0, then a second a quarter later", zero + secondLater, 500.0 / 96, 0.5 + 1.0},
        {"a second, then 0", second + zero, 1000.0 / 96, 2.0},
    };
    for (const Case &c : cases) {
        ASSERT_TRUE(open(header(1, 2, 96) + chunk(c.tempoTrack) + chunk(notes)))
            << c.what << ": " << error.toStdString();
        EXPECT_NEAR(tune.msPerTick, c.msPerTick, 1e-4) << c.what;
        EXPECT_NEAR(tune.tuneLen, c.seconds, 1e-9) << c.what;
        // Where the note ends as it is played.
        EXPECT_NEAR(file.eventTimesMs(2)[1], c.seconds * 1000, 1e-6) << c.what;
    }
}

TEST_F(TuneFileReaderTest, TrackTextReasonNamesTheText)
{
    ASSERT_FALSE(open(ownTune({text("KanoluTrack=7")})));
    EXPECT_TRUE(error.contains(QStringLiteral("KanoluTrack=7"))) << error.toStdString();
}
