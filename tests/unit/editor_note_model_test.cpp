// The note editor's model: which tracks are used, reading notes from a
// track list, writing them back, and the tune's length.
#include "editor/model/note_model.h"

#include "core/midi_file.h"
#include "core/tune_file_reader.h"
#include "core/tune_file_writer.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

InstrumentSlots instruments()
{
    InstrumentSlots s{};
    s.fill(-1);
    s[1] = 1;
    s[2] = 33;
    s[4] = 36;
    s[5] = 38;
    s[6] = 42;
    return s;
}

NoteModel modelOf(const TrackLists &lists)
{
    initInstrumentArrays();
    NoteModel m;
    m.copyTune(lists, instruments());
    return m;
}

} // namespace

TEST(EditorNoteModel, UsedTracksGetColumnsInTrackOrder)
{
    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99", "0000.50|2|144,60,0"};
    lists[3] = {"0000.00|3|194,32,0"};
    const NoteModel m = modelOf(lists);
    EXPECT_EQ(m.numUsedTracks, 2);
    EXPECT_EQ(m.focusTrack, 1);
    EXPECT_EQ(m.trackColumn, (std::array<int16_t, 5>{-1, 1, -1, 2, -1}));
    EXPECT_EQ(m.trackUsed, (std::array<bool, 5>{false, true, false, true, false}));
    EXPECT_EQ(m.lstTrackTimes, lists);
}

TEST(EditorNoteModel, NotesAreReadInNoteOnOrderWithTheirReleases)
{
    TrackLists lists;
    lists[2] = {"0000.00|3|193,32,0", "0000.10|1|145,40,80", "0000.20|1|145,43,70", "0000.40|2|145,40,0",
                "0000.55|2|129,43,64"};
    NoteModel m = modelOf(lists);
    EXPECT_EQ(m.drawNotes(2, 9.0f), 40);
    ASSERT_EQ(m.numNotes(2), 2);
    EXPECT_FLOAT_EQ(m.note(2, 1).startTime, 0.1f);
    EXPECT_FLOAT_EQ(m.note(2, 1).endTime, 0.4f);
    EXPECT_EQ(m.note(2, 1).volume, 80);
    EXPECT_EQ(m.note(2, 2).value, 43);
    EXPECT_FLOAT_EQ(m.note(2, 2).endTime, 0.55f);
    EXPECT_TRUE(m.note(2, 2).present);
}

TEST(EditorNoteModel, EmptyTrackHasNoNotesAndAnswers64)
{
    TrackLists lists;
    lists[1] = {"0000.00|3|192,0,0"};
    NoteModel m = modelOf(lists);
    EXPECT_EQ(m.drawNotes(1, 5.0f), 64);
    EXPECT_EQ(m.drawNotes(3, 5.0f), 64);
    EXPECT_EQ(m.numNotes(1), 0);
}

TEST(EditorNoteModel, OverlappingNotesOfOnePitchEachKeepTheirOwnRelease)
{
    // Two presses of one pitch before its first release: the first release
    // ends the first note and the second release the second, so the second
    // note neither ends with the first nor is lost on the way back.
    TrackLists lists;
    lists[1] = {"0001.00|1|144,60,99", "0001.20|1|144,60,90", "0001.50|2|144,60,0", "0002.00|2|144,60,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 9.0f);
    ASSERT_EQ(m.numNotes(1), 2);
    EXPECT_FLOAT_EQ(m.note(1, 1).endTime, 1.5f);
    EXPECT_FLOAT_EQ(m.note(1, 2).endTime, 2.0f);
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1], lists[1]);
}

TEST(EditorNoteModel, NoteWithoutReleaseEndsAtTheTuneLength)
{
    TrackLists lists;
    lists[1] = {"0001.00|1|144,60,99", "0001.50|2|144,62,0", "0002.00|4|176,64,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 7.5f);
    ASSERT_EQ(m.numNotes(1), 1);
    EXPECT_FLOAT_EQ(m.note(1, 1).endTime, 7.5f);
}

TEST(EditorNoteModel, HandBackKeepsEveryOtherEventInItsPlace)
{
    // Program change, sustain pedal and pitch bend among the notes.
    TrackLists lists;
    lists[2] = {"0000.00|3|193,32,0", "0000.00|1|145,40,80", "0000.30|4|177,64,127",
                "0000.50|2|145,40,0",  "0000.60|4|225,0,70", "0000.90|4|177,64,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(2, 5.0f);
    m.repopulateListBox(2);
    EXPECT_EQ(m.lstTrackTimes[2], lists[2]);

    m.note(2, 1).endTime = 1.0f;
    m.repopulateListBox(2);
    EXPECT_EQ(m.lstTrackTimes[2],
              (QStringList{"0000.00|3|193,32,0", "0000.00|1|145,40,80", "0000.30|4|177,64,127",
                           "0000.60|4|225,0,70", "0000.90|4|177,64,0", "0001.00|2|145,40,0"}));
}

TEST(EditorNoteModel, OtherEventsAtOneTimeKeepTheirOrderAndFollowTheTracksChannel)
{
    // Two bends in one hundredth, the centre last; text order would put it
    // first and leave the tune out of tune. A pedal on another channel
    // than the notes' is no part of the track's sound and stays there.
    TrackLists lists;
    lists[1] = {"0000.00|4|176,64,127", "0000.00|1|144,60,99", "0000.60|4|224,120,63", "0000.60|4|224,0,64",
                "0000.70|4|181,64,127", "0001.00|2|144,60,0",  "0001.00|4|176,64,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1], lists[1]);

    // The drum kit moves the notes to channel 10: the pedal and the bends
    // go with them.
    m.editTrackInst[1] = 129;
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1],
              (QStringList{"0000.00|4|185,64,127", "0000.00|1|153,60,99", "0000.60|4|233,120,63",
                           "0000.60|4|233,0,64", "0000.70|4|181,64,127", "0001.00|2|153,60,0",
                           "0001.00|4|185,64,0"}));
}

// Lines of one time go back in the order the tune had them, however that
// order came about: a note let go and the pedal pressed after it in one
// hundredth, or the other way round; a program change played before its
// note or after it.
TEST(EditorNoteModel, LinesOfOneTimeKeepTheTunesOrder)
{
    const QStringList cases[] = {
        {"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0001.00|4|176,64,127", "0001.00|1|144,62,99",
         "0002.00|2|144,62,0", "0003.00|4|176,64,0"},
        {"0000.50|1|144,60,99", "0001.00|4|176,64,127", "0001.00|2|144,60,0", "0003.00|4|176,64,0"},
        {"0000.00|3|192,5,0", "0000.00|1|144,60,99", "0000.00|3|192,7,0", "0000.00|1|144,62,99",
         "0000.00|4|224,0,64", "0000.50|2|144,62,0", "0000.50|2|144,60,0"},
    };
    for (const QStringList &tune : cases) {
        TrackLists lists;
        lists[1] = tune;
        NoteModel m = modelOf(lists);
        m.drawNotes(1, 5.0f);
        m.repopulateListBox(1);
        EXPECT_EQ(m.lstTrackTimes[1], tune) << tune.join(u' ').toStdString();
    }
}

// A line an edit brings to a time where others are goes by its kind: the
// release of a sounding note first, so a pedal pressed there does not hold
// it; a program change before a note-on. A note-on never goes before the
// release of an earlier note of its pitch there, whatever the order the
// lines were read in.
TEST(EditorNoteModel, LinesAnEditBringsToATimeGoByTheirKind)
{
    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99", "0000.50|2|144,60,0", "0001.00|4|176,64,127",
                "0001.00|1|144,64,99", "0002.00|2|144,64,0", "0003.00|4|176,64,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    m.note(1, 1).endTime = 1.0f;
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1].mid(0, 4), (QStringList{"0000.00|1|144,60,99", "0001.00|2|144,60,0",
                                                         "0001.00|4|176,64,127", "0001.00|1|144,64,99"}));

    // A note brought to a program change starts on it.
    lists[1] = {"0001.00|1|144,64,99", "0001.00|3|192,5,0", "0002.00|2|144,64,0", "0003.00|1|144,60,99",
                "0003.50|2|144,60,0"};
    m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    m.note(1, 2).startTime = 1.0f;
    m.note(1, 2).endTime = 1.5f;
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1].mid(0, 3),
              (QStringList{"0001.00|1|144,64,99", "0001.00|3|192,5,0", "0001.00|1|144,60,99"}));

    // Note 60 held from 0.00 s, let go at 1.00 s just after 64 was struck;
    // the 62 played at 0.20 s becomes a 60 and both move to 1.20 s.
    lists[1] = {"0000.00|1|144,60,99", "0000.20|1|144,62,99", "0000.30|2|144,62,0",
                "0001.00|1|144,64,99", "0001.00|2|144,60,0",  "0001.50|2|144,64,0"};
    m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    m.note(1, 1).endTime = 1.2f;
    m.note(1, 2).startTime = 1.2f;
    m.note(1, 2).endTime = 1.4f;
    m.note(1, 2).value = 60;
    m.note(1, 3).startTime = 1.2f;
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1],
              (QStringList{"0000.00|1|144,60,99", "0001.20|1|144,64,99", "0001.20|2|144,60,0",
                           "0001.20|1|144,60,99", "0001.40|2|144,60,0", "0001.50|2|144,64,0"}));
    m.drawNotes(1, 5.0f);
    ASSERT_EQ(m.numNotes(1), 3);
    EXPECT_FLOAT_EQ(m.note(1, 1).endTime, 1.2f);
    EXPECT_FLOAT_EQ(m.note(1, 3).startTime, 1.2f);
    EXPECT_FLOAT_EQ(m.note(1, 3).endTime, 1.4f);
}

// Of lines of one kind, the one that kept its time goes before one an edit
// brings there, and of those brought, the one read first goes first,
// whatever the order of the notes they belong to.
TEST(EditorNoteModel, LinesOfOneKindGoKeptFirstThenInTheOrderRead)
{
    struct Note {
        int index;
        float start, end;
    };
    const struct {
        const char *name;
        QStringList read;
        std::vector<Note> edits;
        QStringList written;
    } cases[] = {
        {"a note-on brought to one that stayed",
         {"0000.00|1|144,60,99", "0000.50|2|144,60,0", "0001.00|1|144,64,99", "0002.00|2|144,64,0"},
         {{1, 1.0f, 1.5f}},
         {"0001.00|1|144,64,99", "0001.00|1|144,60,99", "0001.50|2|144,60,0", "0002.00|2|144,64,0"}},
        {"two releases brought together, the later note's read first",
         {"0000.00|1|144,60,99", "0000.10|1|144,62,99", "0000.50|2|144,62,0", "0000.80|2|144,60,0",
          "0003.00|1|144,64,99", "0003.50|2|144,64,0"},
         {{1, 0.0f, 1.0f}, {2, 0.1f, 1.0f}},
         {"0000.00|1|144,60,99", "0000.10|1|144,62,99", "0001.00|2|144,62,0", "0001.00|2|144,60,0",
          "0003.00|1|144,64,99", "0003.50|2|144,64,0"}},
    };
    for (const auto &c : cases) {
        TrackLists lists;
        lists[1] = c.read;
        NoteModel m = modelOf(lists);
        m.drawNotes(1, 5.0f);
        for (const Note &n : c.edits) {
            m.note(1, n.index).startTime = n.start;
            m.note(1, n.index).endTime = n.end;
        }
        m.repopulateListBox(1);
        EXPECT_EQ(m.lstTrackTimes[1], c.written) << c.name;
    }
}

TEST(EditorNoteModel, ReleaseIsWrittenBeforeANoteOfItsPitchStartingThen)
{
    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99", "0000.50|2|144,60,0",  "0000.50|1|144,60,99",
                "0001.00|2|144,60,0",  "0000.50|1|144,64,99", "0000.70|2|144,64,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    m.repopulateListBox(1);
    // The release of 60 goes first; other pitches keep the text order.
    EXPECT_EQ(m.lstTrackTimes[1].mid(1, 3),
              (QStringList{"0000.50|2|144,60,0", "0000.50|1|144,60,99", "0000.50|1|144,64,99"}));
    // A text-sorted list that starts a note where its pitch ends reads
    // back to the same two notes.
    m.drawNotes(1, 5.0f);
    EXPECT_FLOAT_EQ(m.note(1, 1).endTime, 0.5f);
    EXPECT_FLOAT_EQ(m.note(1, 2).startTime, 0.5f);
    EXPECT_FLOAT_EQ(m.note(1, 2).endTime, 1.0f);
}

TEST(EditorNoteModel, ListsAreRebuiltInTimeOrderPast9999Seconds)
{
    TrackLists lists;
    lists[1] = {"9999.50|1|144,60,99", "9999.90|4|176,7,100", "10000.50|2|144,60,0", "10000.60|1|144,62,99",
                "10001.00|2|144,62,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 10002.0f);
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1], lists[1]);
}

TEST(EditorNoteModel, NotesOfNoLengthKeepTheirStartAndEndThroughASave)
{
    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99"};
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 5.0f);
    struct Note {
        float start, end;
        int16_t pitch;
    };
    const Note notes[] = {
        {0.0f, 0.5f, 60}, // ends where the next note of its pitch starts and stops
        {0.5f, 0.5f, 60},
        {1.001f, 1.004f, 62}, // rounds to no length
        {2.0f, 2.0f, 64},     // stands alone
    };
    m.note(1, 1) = {notes[0].start, notes[0].end, notes[0].pitch, 99, true};
    for (size_t i = 1; i < std::size(notes); ++i)
        m.appendNote(1, {notes[i].start, notes[i].end, notes[i].pitch, 99, true});
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1],
              (QStringList{"0000.00|1|144,60,99", "0000.50|2|144,60,0", "0000.50|1|144,60,99",
                           "0000.50|2|144,60,0", "0001.00|1|144,62,99", "0001.00|2|144,62,0",
                           "0002.00|1|144,64,99", "0002.00|2|144,64,0"}));

    // Saved and opened again, every note is where it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.mid"));
    InstrumentSlots insts = instruments();
    insts[1] = 0; // no extra release after the last note
    ASSERT_TRUE(saveTuneFile(path, m.lstTrackTimes, insts, TuneFileValues{}));
    MidiFile file;
    OpenedTune tune;
    QString error;
    ASSERT_TRUE(readTuneFile(file, path, tune, error)) << error.toStdString();
    EXPECT_EQ(tune.lists[1], m.lstTrackTimes[1]);
    m.copyTune(tune.lists, insts);
    ASSERT_EQ(m.drawNotes(1, 5.0f), 60);
    ASSERT_EQ(m.numNotes(1), 4);
    for (int i = 1; i <= 4; ++i) {
        const Note &n = notes[i - 1];
        EXPECT_EQ(m.note(1, i).value, n.pitch) << i;
        EXPECT_NEAR(m.note(1, i).startTime, n.start, 0.005) << i;
        EXPECT_NEAR(m.note(1, i).endTime, n.end, 0.005) << i;
    }
}

TEST(EditorNoteModel, DeletedNotesAreNotWrittenAndChannelFollowsTheTrack)
{
    TrackLists lists;
    lists[3] = {"0000.00|1|146,40,80", "0000.50|2|146,40,0"};
    lists[4] = {"0000.00|1|153,36,99", "0000.05|2|153,36,0"};
    NoteModel m = modelOf(lists);
    m.drawNotes(3, 5.0f);
    m.drawNotes(4, 5.0f);
    m.note(3, 1).present = false;
    m.repopulateListBox(3);
    EXPECT_TRUE(m.lstTrackTimes[3].isEmpty());

    m.editTrackInst[1] = 129;
    EXPECT_EQ(m.channelOfTrack(1), 9);
    EXPECT_EQ(m.channelOfTrack(2), 1);
    EXPECT_EQ(m.appendNote(1, {1.5f, 2.25f, 60, 99, true}), 1);
    m.editTrackInst[1] = 1;
    m.repopulateListBox(1);
    EXPECT_EQ(m.lstTrackTimes[1], (QStringList{"0001.50|1|144,60,99", "0002.25|2|144,60,0"}));
}

TEST(EditorNoteModel, RhythmRowsFollowTheSlots)
{
    NoteModel m = modelOf({});
    EXPECT_EQ(m.rhythmNoteValue(36), 21);
    EXPECT_EQ(m.rhythmNoteValue(38), 17);
    EXPECT_EQ(m.rhythmNoteValue(42), 13);
    EXPECT_EQ(m.rhythmNoteValue(50), 0);
    m.editTrackInst[9] = 36; // held twice: the lower slot wins
    EXPECT_EQ(m.rhythmNoteValue(36), 21);
}

TEST(EditorNoteModel, ATrackOfMoreThan32767NotesIsHeldWhole)
{
    TrackLists lists;
    constexpr int count = 40000;
    for (int i = 0; i < count; ++i)
        lists[1] << formatTrackEvent(0.005 * i, kindNoteOn, 144, 60, 99)
                 << formatTrackEvent(0.005 * i + 0.004, kindNoteOff, 144, 60, 0);
    NoteModel m = modelOf(lists);
    m.drawNotes(1, 300);
    EXPECT_EQ(m.numNotes(1), count);
    EXPECT_EQ(m.appendNote(1, EditorNote{1, 2, 64, 99, true}), count + 1);
    EXPECT_EQ(m.note(1, count + 1).value, 64);
    EXPECT_EQ(trackBeyondCapacity(lists), 0);
}

TEST(EditorNoteModel, ATrackBeyondTheEditorsCapacityIsNamed)
{
    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99", "0000.50|2|144,60,0"};
    lists[3] = {"0000.00|1|146,40,99", "0000.10|1|146,41,99", "0000.20|1|146,42,99", "0000.30|2|146,42,0"};
    EXPECT_EQ(trackBeyondCapacity(lists, 3), 0);
    EXPECT_EQ(trackBeyondCapacity(lists, 2), 3);
}

TEST(EditorNoteModel, LengthsOfTheTimeLineAndTheTune)
{
    EXPECT_FLOAT_EQ(editLengthFor(3.75), 4.25f);
    EXPECT_FLOAT_EQ(editLengthFor(3.2), 4.2f);
    EXPECT_FLOAT_EQ(editLengthFor(0), 1.2f);
    // However long the tune, the time line is that of the longest tune the
    // editor makes.
    EXPECT_FLOAT_EQ(editLengthFor(300), 301.2f);
    EXPECT_FLOAT_EQ(editLengthFor(4.5e9), 301.2f);

    TrackLists lists;
    lists[1] = {"0000.00|1|144,60,99", "0002.00|2|144,60,0", "0002.10|1|144,62,99"};
    lists[4] = {"0000.00|1|153,36,99", "0003.05|2|153,36,0"};
    NoteModel m = modelOf(lists);
    // The piano's last note is given 0.2 s.
    EXPECT_DOUBLE_EQ(tuneLengthFromLists(lists, m.editTrackInst, {false, true, false, false, false}, 3), 2.3);
    EXPECT_NEAR(m.getTuneLengthFromAllLists(3), 3.05, 1e-6);
    EXPECT_EQ(m.getTuneLengthFromAllLists(0), 0);
}
