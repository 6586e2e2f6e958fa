#include "core/midi_file.h"
#include "core/temporary_files.h"
#include "core/tune_file_writer.h"
#include "core/user_settings.h"
#include "support/ended_process.h"
#include "support/file_size_limit.h"
#include "support/own_time_base.h"
#include "support/tune_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A piano melody whose last note is released early, a drum-kit
// accompaniment, an empty bass and a rhythm track.
struct SampleTune {
    TrackLists lists;
    InstrumentSlots insts{};
    SampleTune()
    {
        lists[1] = QStringList{"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0010.00|1|144,62,99",
                               "0010.10|2|144,62,0"};
        lists[2] = QStringList{"0000.00|1|153,36,100", "0000.20|2|153,36,0"};
        lists[4] = QStringList{"0000.00|1|153,42,80", "0000.05|2|153,42,0"};
        insts.fill(-1);
        insts[1] = 1;
        insts[2] = 129;
        insts[3] = 33;
        insts[4] = 42;
    }
};

Bytes sampleTuneBytes(const std::string &playRateText)
{
    Bytes tempoTrack =
        Bytes{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x00, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x18, 0x08} +
        text("Program=Kanolu");
    if (!playRateText.empty())
        tempoTrack = tempoTrack + text(playRateText);
    tempoTrack = tempoTrack + text("KanoluBeatRate=0");

    const Bytes melody = text("KanoluTrack=1") + Bytes{0x00, 0xC0, 0x00,         // piano
                                                       0x32, 0x90, 60,   99,     // 0.50 s
                                                       0x32, 0x90, 60,   0,      // 1.00 s
                                                       0x87, 0x04, 0x90, 62, 99, // 10.00 s
                                                       0x0A, 0x90, 62,   0,      // 10.10 s
                                                       0x0A, 0x90, 62,   0}; // the extra release at 10.20 s
    // The drum kit has no program change; release at 0.50 s.
    const Bytes drums =
        text("KanoluTrack=2") + Bytes{0x00, 0x99, 36, 100, 0x14, 0x99, 36, 0, 0x1E, 0x99, 36, 0};
    const Bytes bass = text("KanoluTrack=3");
    // Never an extra release.
    const Bytes rhythm = text("KanoluTrack=4") + Bytes{0x00, 0x99, 42, 80, 0x05, 0x99, 42, 0};
    return header(1, 5, 0xE704) + chunk(tempoTrack) + chunk(melody) + chunk(drums) + chunk(bass) +
           chunk(rhythm);
}

Bytes fileContents(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = f.readAll();
    return Bytes(data.begin(), data.end());
}

void writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

TEST(TuneFileWriter, WritesTheTuneFileFormatExactly)
{
    const SampleTune tune;
    EXPECT_EQ(tuneFileBytes(tune.lists, tune.insts, {-4, true, 250}), sampleTuneBytes("KanoluPlayRate=-4"));
    // Without the speed list the play rate is not written.
    EXPECT_EQ(tuneFileBytes(tune.lists, tune.insts, {-4, false, 19}), sampleTuneBytes(""));
}

TEST(TuneFileWriter, ReadsBackAsTheProgramsOwnTune)
{
    SampleTune tune;
    tune.lists[3] = QStringList{"0002.00|3|194,33,0", "0002.50|4|178,7,100"};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("song.mid"));
    ASSERT_TRUE(saveTuneFile(path, tune.lists, tune.insts, {3, true, 120}));

    MidiFile mf;
    mf.setFileName(path);
    ASSERT_TRUE(mf.readFile()) << mf.errorText().toStdString();
    EXPECT_TRUE(hasOwnTimeBase(mf));
    EXPECT_EQ(mf.timeSigNumerator(), 6);
    EXPECT_EQ(mf.timeSigDenominator(), 3);
    ASSERT_EQ(mf.fileTrackCount(), 5);
    QStringList texts;
    mf.setFileTrack(1);
    for (int i = 1; i <= mf.fileEventCount(); ++i) {
        mf.setFileEventIndex(i);
        if (mf.eventStatus() == 255 && mf.eventData1() == 1)
            texts << mf.eventText();
    }
    EXPECT_EQ(texts, (QStringList{"Program=Kanolu", "KanoluPlayRate=3", "KanoluBeatRate=120"}));

    // The bass track: its program change, then its lines in 1/100 s ticks.
    mf.setFileTrack(4);
    ASSERT_EQ(mf.fileEventCount(), 5);
    mf.setFileEventIndex(1);
    EXPECT_EQ(mf.eventText(), QStringLiteral("KanoluTrack=3"));
    mf.setFileEventIndex(2);
    EXPECT_EQ(mf.eventStatus(), 194);
    EXPECT_EQ(mf.eventData1(), 32);
    mf.setFileEventIndex(3);
    EXPECT_EQ(mf.eventDelta(), 200);
    EXPECT_EQ(mf.eventStatus(), 194);
    mf.setFileEventIndex(4);
    EXPECT_EQ(mf.eventDelta(), 50);
    EXPECT_EQ(mf.eventStatus(), 178);
    EXPECT_EQ(mf.eventData2(), 100);
    EXPECT_EQ(mf.eventTimesMs(4)[3], 2500.0);
}

TEST(TuneFileWriter, TracksEndNoSoonerThanTheirLastNote)
{
    struct Case {
        QStringList lines;
        int track;
        int instrument;
        const char *lastEvents; // hex of the track's events after its text
    };
    const Case cases[] = {
        // Released at 10.30 s: long enough, no extra release.
        {{"0010.00|1|144,62,99", "0010.30|2|144,62,0"}, 1, 1, "00c000 8768903e63 1e903e00"},
        // Two releases: the extra release goes lastOn + 20 ticks.
        {{"0001.00|1|144,60,99", "0001.00|1|144,62,99", "0001.05|2|144,60,0", "0001.10|2|144,62,0"},
         1,
         1,
         "00c000 64903c63 00903e63 05903c00 05903e00 0a903e00"},
        // The pedal let go after the release, as played: the note still
        // sounds its shortest length.
        {{"0010.00|1|144,62,99", "0010.10|2|144,62,0", "0010.10|4|176,64,0"},
         1,
         1,
         "00c000 8768903e63 0a903e00 00b04000 0a903e00"},
        // No note-on at all: the extra release comes after the last line.
        {{"0001.00|2|144,60,0", "0001.10|2|144,62,0"}, 1, 1, "00c000 64903c00 0a903e00 14903e00"},
        // A note and a different note's release: not a finished note.
        {{"0001.00|1|144,60,99", "0001.10|2|144,62,0"}, 1, 1, "00c000 64903c63 0a903e00"},
        // No instrument: no program change and no extra release.
        {{"0001.00|1|144,60,99", "0001.10|2|144,60,0"}, 1, -1, "64903c63 0a903c00"},
        // Lines a file cannot carry, or that are not whole event lines, are
        // left out without moving the others.
        {{"0001.00|4|248,0,0", "garbage", "0001.50|1|145,61", "0002.00|1|145,60,90"},
         2,
         1,
         "00c100 8148913c5a"},
        // The extra release stops at 9999.99 s, the latest time a tune of
        // ours holds, rather than at 10001.50 s: the tune opens as ours again.
        {{"9999.00|1|144,60,99", "9999.10|2|144,60,0"}, 1, 102, "00c065 bd835c903c63 0a903c00 59903c00"},
        // Times out of order go out at the time reached.
        {{"0002.00|4|177,7,100", "0001.00|4|177,10,64", "0003.00|4|177,7,90"},
         2,
         5,
         "00c104 8148b10764 00b10a40 64b1075a"},
    };
    for (const Case &c : cases) {
        TrackLists lists;
        lists[c.track] = c.lines;
        InstrumentSlots insts{};
        insts.fill(-1);
        insts[static_cast<size_t>(c.track)] = static_cast<int16_t>(c.instrument);
        const Bytes bytes = tuneFileBytes(lists, insts, {});
        MidiFile mf;
        ASSERT_TRUE(mf.readBytes(bytes)) << mf.errorText().toStdString();
        const SmfTrack &t = mf.contents().tracks[static_cast<size_t>(c.track)];
        std::vector<uint8_t> written;
        std::string error;
        SmfFile one;
        one.tracks.push_back(t);
        ASSERT_TRUE(writeSmf(one, written, error));
        // Skip the file header, the chunk header and the track-number text;
        // drop the end of the track.
        const size_t skip = 14 + 8 + 4 + 13;
        const QByteArray events = QByteArray(reinterpret_cast<const char *>(written.data()) + skip,
                                             static_cast<qsizetype>(written.size() - skip - 4));
        EXPECT_EQ(events.toHex().toStdString(), QByteArray(c.lastEvents).replace(' ', "").toStdString())
            << c.lines.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(TuneFileWriter, LastNoteReleased)
{
    struct Case {
        QStringList lines;
        bool released;
    };
    const Case cases[] = {
        {{"0001.00|1|144,60,99", "0001.10|2|144,60,0"}, true},
        {{"0001.00|2|144,61,0", "0001.10|2|144,60,0"}, true},
        {{"0001.00|1|144,60,99"}, false},
        {{"0001.00|1|144,60,99", "0001.10|2|128,60,0"}, false}, // different status
        {{"0001.00|1|144,60,0", "0001.10|2|144,60,0"}, false},  // the same note released twice
        {{"0001.00|1|144,60,99", "0001.10|1|144,61,99"}, false},
        {{"0001.00|1|144,60,99", "0001.10|2|144,60"}, false}, // two data values only
        // Other messages of the same shape are no note: a pedal pressed and
        // let go, channel pressure falling away, two program changes.
        {{"0001.00|4|176,64,127", "0001.10|4|176,64,0"}, false},
        {{"0001.00|4|209,70,0", "0001.10|4|209,0,0"}, false},
        {{"0001.00|3|192,5,0", "0001.10|3|192,6,0"}, false},
        {{}, false},
        // Settings after the last note are passed over; a line that is
        // neither, or a note with no release, is not.
        {{"0001.00|1|144,60,99", "0001.10|2|144,60,0", "0001.10|4|176,64,0", "0001.20|4|224,0,64"}, true},
        {{"0001.00|1|144,60,99", "0001.10|4|176,64,0"}, false},
        {{"0001.00|1|144,60,99", "0001.10|2|144,60,0", "0001.10|4|248,0,0"}, false},
        {{"0001.00|1|144,60,99", "0001.10|2|144,60,0", "garbage"}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastNoteReleased(c.lines), c.released) << c.lines.join(QLatin1Char(' ')).toStdString();
}

TEST(TuneFileWriter, GlobalTuneSetsAnOutOfRangeBeatRateToZero)
{
    const SampleTune tune;
    lstTrackTimes = tune.lists;
    trackInst = tune.insts;
    playRate = -4;
    tuneBeatRate = 250;
    enablePlaySpeedChange = true;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("global.mid"));
    ASSERT_TRUE(saveTuneFile(path));
    EXPECT_EQ(tuneBeatRate, 0);
    EXPECT_EQ(fileContents(path), sampleTuneBytes("KanoluPlayRate=-4"));
    enablePlaySpeedChange = false;
    ASSERT_TRUE(saveTuneFile(path));
    EXPECT_EQ(fileContents(path), sampleTuneBytes(""));
    lstTrackTimes.clear();
    playRate = 0;
}

TEST(TuneFileWriter, SavingOverATuneLeavesOnlyTheTuneChanged)
{
    const SampleTune tune;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    writeFile(path, "the old tune");
    // A file of the user's that happens to be named like the tune.
    writeFile(path + ".old", "the user's own copy");
    const TuneSaveResult result = saveTuneFile(path, tune.lists, tune.insts, {});
    ASSERT_TRUE(result) << result.message.toStdString();
    EXPECT_TRUE(result.message.isEmpty());
    EXPECT_EQ(fileContents(path), sampleTuneBytes(""));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"tune.mid", "tune.mid.old"}));
    const QByteArray own("the user's own copy");
    EXPECT_EQ(fileContents(path + ".old"), Bytes(own.begin(), own.end()));
}

TEST(TuneFileWriter, ASaveThatFailsHalfWayLeavesTheOldTuneUntouched)
{
    const SampleTune tune;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    const QByteArray old = "the old tune, which must survive";
    writeFile(path, old);
    TuneSaveResult result;
    {
        const FileSizeLimit full(40); // the tune file is well over 40 bytes
        result = saveTuneFile(path, tune.lists, tune.insts, {});
    }
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Unable to save tune: ")));
    EXPECT_GT(result.message.size(), QStringLiteral("Unable to save tune: ").size()) << "the system's reason";
    EXPECT_EQ(fileContents(path), Bytes(old.begin(), old.end()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"tune.mid"}); // no temporary left
}

TEST(TuneFileWriter, ASaveIntoAReadOnlyFolderLeavesTheOldTuneUntouched)
{
    const SampleTune tune;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    const QByteArray old = "the old tune";
    writeFile(path, old);
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    struct Restore {
        QString path;
        ~Restore() { QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); }
    } restore{dir.path()};
    if (access(dir.path().toLocal8Bit().constData(), W_OK) == 0)
        GTEST_SKIP() << "this user writes into read-only folders (root); the half-way failure test covers it";

    const TuneSaveResult result = saveTuneFile(path, tune.lists, tune.insts, {});
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Unable to save tune: ")));
    EXPECT_EQ(fileContents(path), Bytes(old.begin(), old.end()));
}

TEST(TuneFileWriter, ASaveIntoAMissingFolderSaysWhy)
{
    const SampleTune tune;
    QTemporaryDir dir;
    const TuneSaveResult result =
        saveTuneFile(dir.filePath(QStringLiteral("gone/tune.mid")), tune.lists, tune.insts, {});
    EXPECT_FALSE(result);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Unable to save tune: ")));
    EXPECT_GT(result.message.size(), QStringLiteral("Unable to save tune: ").size());
}

TEST(TuneFileWriter, AReadOnlyTuneIsNeverReplaced)
{
    const SampleTune tune;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    const QByteArray old = "the old tune, made read-only";
    writeFile(path, old);
    ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QString link = dir.filePath(QStringLiteral("link.mid"));
    ASSERT_TRUE(QFile::link(path, link));

    for (const QString &name : {path, link}) {
        const TuneSaveResult result = saveTuneFile(name, tune.lists, tune.insts, {});
        EXPECT_FALSE(result);
        EXPECT_TRUE(result.readOnly);
        EXPECT_EQ(result.message, QStringLiteral("Unable to save tune: the file '") + name +
                                      QStringLiteral("' is read-only."));
        EXPECT_EQ(fileContents(path), Bytes(old.begin(), old.end()));
        QString reason;
        EXPECT_FALSE(writeFileReplacing(name, reinterpret_cast<const uint8_t *>("x"), 1, &reason));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"link.mid", "tune.mid"}));

    // Made writable again, it is saved as ever.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    const TuneSaveResult result = saveTuneFile(path, tune.lists, tune.insts, {});
    EXPECT_TRUE(result) << result.message.toStdString();
    EXPECT_FALSE(result.readOnly);
}

TEST(TuneFileWriter, TemporaryFilesLeftByAKilledSaveGoAtTheNextSave)
{
    // The id of a process that has ended, as a save killed part way leaves.
    const pid_t gone = endedProcessId();
    ASSERT_GT(gone, 0);
    const QString dead = QString::number(gone);

    const SampleTune tune;
    QTemporaryDir dir;
    const QString stale1 = QStringLiteral(".tune.mid.") + dead + QStringLiteral("-0.tmp");
    const QString stale2 = QStringLiteral(".other tune.mid.") + dead + QStringLiteral("-12.tmp");
    // Ours but still in use, and files that only look a little like ours.
    const QString live = QStringLiteral(".tune.mid.") + QString::number(getppid()) + QStringLiteral("-1.tmp");
    const QStringList keep{live, QStringLiteral(".tune.mid.tmp"),
                           QStringLiteral("notes.") + dead + QStringLiteral("-0.tmp")};
    for (const QString &name : QStringList{stale1, stale2} + keep)
        writeFile(dir.filePath(name), "left over");

    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(saveTuneFile(path, tune.lists, tune.insts, {}));
    QStringList expected = keep + QStringList{QStringLiteral("tune.mid")};
    expected.sort();
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    EXPECT_EQ(files, expected);
    EXPECT_EQ(fileContents(path), sampleTuneBytes(""));
}

// A tune named as long as a folder allows: its hidden name while it is
// written gives way at the end of the tune's name, so the save works and
// a part file left by it is still known for one.
TEST(TuneFileWriter, ATuneWithTheLongestNameAFolderTakesSaves)
{
    const SampleTune tune;
    QTemporaryDir dir;
    // 255 bytes each; the two of two-byte characters are cut in the middle
    // of one, whichever the length of this process's id.
    for (const QString &name :
         {QString(251, u'a') + QStringLiteral(".mid"), QString(125, QChar(0xE9)) + QStringLiteral("b.mid"),
          QStringLiteral("b") + QString(125, QChar(0xE9)) + QStringLiteral(".mid")}) {
        ASSERT_EQ(QFile::encodeName(name).size(), 255);
        const QString path = dir.filePath(name);
        const TuneSaveResult result = saveTuneFile(path, tune.lists, tune.insts, {});
        EXPECT_TRUE(result) << result.message.toStdString();
        EXPECT_EQ(fileContents(path), sampleTuneBytes(""));

        const QByteArray part = QFile::encodeName(QFileInfo(temporaryNameFor(path)).fileName());
        EXPECT_LE(part.size(), 255);
        EXPECT_TRUE(part.startsWith("." + QFile::encodeName(name).left(100))) << part.constData();
        EXPECT_TRUE(part.endsWith(".tmp")) << part.constData();
        EXPECT_EQ(QFile::encodeName(QFile::decodeName(part)), part) << "a character cut in two";
    }
    QStringList files = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(files.size(), 3) << files.join(u' ').toStdString();
}
