// The note editor's session without a window: selecting and deselecting
// notes, each call reporting the notes it changed once.
#include "editor/model/edit_session.h"
#include "support/file_size_limit.h"

#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

// Track 1 with five notes, the fourth deleted.
void fillSession(EditSession &s)
{
    TrackLists lists;
    for (int i = 0; i < 5; ++i)
        lists[1] << formatTrackEvent(0.5 * i, kindNoteOn, 144, 60 + i, 99)
                 << formatTrackEvent(0.5 * i + 0.4, kindNoteOff, 144, 60 + i, 0);
    InstrumentSlots insts{};
    insts.fill(-1);
    insts[1] = 1;
    s.notes.copyTune(lists, insts);
    s.notes.drawNotes(1, 3);
    s.notes.note(1, 4).present = false;
}

// A piano melody of the given lines on track 1, drawn for a tune of
// `length` seconds, with a fresh undo log.
void startMelody(EditSession &s, const QStringList &melody, float length)
{
    TrackLists lists;
    lists[1] = melody;
    InstrumentSlots insts{};
    insts.fill(-1);
    insts[1] = 1;
    s.notes.copyTune(lists, insts);
    s.notes.drawNotes(1, length);
    s.editLength = editLengthFor(length);
    QString error;
    ASSERT_TRUE(s.restartUndoLog(error)) << error.toStdString();
}

// Track 1 as the editor would hand it back now.
QStringList melodyNow(EditSession &s)
{
    s.notes.repopulateListBox(1);
    return s.notes.lstTrackTimes[1];
}

// Notes with a program change, the pedal and a bend among them, some on the
// hundredth of a note-on.
QStringList pedalAndProgramAmongNotes()
{
    return {"0000.20|4|176,64,127", "0000.50|1|144,60,99", "0001.00|2|144,60,0",
            "0001.10|3|192,5,0",    "0001.10|4|176,64,0",  "0001.10|1|144,62,99",
            "0001.30|4|224,0,80",   "0001.50|2|144,62,0",  "0002.10|4|176,64,127",
            "0002.10|1|144,64,99",  "0002.60|2|144,64,0",  "0002.70|4|176,64,0"};
}

} // namespace

TEST(EditSession, SelectingReportsEachChangeOnce)
{
    EditSession s;
    fillSession(s);
    QSignalSpy changed(&s, &EditSession::selectionChanged);

    EXPECT_EQ(s.selectNote(1, 2), std::vector<NoteIndex>{2});
    EXPECT_TRUE(s.selectNote(1, 2).empty());
    // A deleted note, a note the track lacks and a track without notes.
    EXPECT_TRUE(s.selectNote(1, 4).empty());
    EXPECT_TRUE(s.selectNote(1, 6).empty());
    EXPECT_TRUE(s.selectNote(2, 1).empty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.selection[1].currentNote, 2);

    changed.clear();
    // Select all: the one selected deselected, then every present note.
    EXPECT_EQ(s.selectAll(1), (std::vector<NoteIndex>{2, 1, 2, 3, 5}));
    EXPECT_EQ(s.selection[1].entries(), (std::vector<NoteIndex>{1, 2, 3, 5}));
    EXPECT_EQ(s.selection[1].currentNote, 1);
    EXPECT_EQ(changed.count(), 2);

    changed.clear();
    EXPECT_EQ(s.deselectNote(1, 1), std::vector<NoteIndex>{1});
    EXPECT_EQ(s.selection[1].currentNote, 2);
    EXPECT_TRUE(s.deselectNote(1, 1).empty());
    EXPECT_EQ(s.deselectAll(1), (std::vector<NoteIndex>{2, 3, 5}));
    EXPECT_TRUE(s.deselectAll(1).empty());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(s.selection[1].currentNote, -1);
}

// Clicks on track 1's notes (0.5 s apart, 0.4 s long; the fourth deleted)
// in each selection mode, and the notes selected after the last click.
TEST(EditSession, ClicksSelectByTheMode)
{
    struct Case {
        const char *name;
        int16_t mode;
        std::vector<NoteIndex> clicks;
        std::vector<NoteIndex> selected;
        NoteIndex current;
    };
    const Case cases[] = {
        {"one at a time", 1, {2, 3}, {3}, 3},
        {"one at a time, the selected note again", 1, {2, 2}, {2}, 2},
        {"added", 2, {1, 3, 5}, {1, 3, 5}, 1},
        {"added, one taken out", 2, {1, 3, 1}, {3}, 3},
        {"a range over a deleted note", 3, {2, 5}, {2, 3, 5}, 2},
        {"a range backwards", 3, {3, 1}, {3, 1, 2}, 3},
        {"a deleted note clicked", 1, {4}, {}, -1},
    };
    for (const Case &c : cases) {
        EditSession s;
        fillSession(s);
        for (const NoteIndex n : c.clicks)
            s.clickNote(1, n, c.mode);
        EXPECT_EQ(s.selection[1].entries(), c.selected) << c.name;
        EXPECT_EQ(s.selection[1].currentNote, c.current) << c.name;
    }

    // A chord: the notes sounding with the one clicked, on its track only.
    EditSession s;
    fillSession(s);
    s.notes.note(1, 2).endTime = 1.6f; // 0.5 to 1.6 s meets notes 3 and 4 (deleted)
    QSignalSpy changed(&s, &EditSession::selectionChanged);
    EXPECT_EQ(s.clickNote(1, 2, 4), NoteClick::Chord);
    EXPECT_EQ(s.selection[1].entries(), (std::vector<NoteIndex>{2, 3}));
    EXPECT_EQ(changed.count(), 1);
}

TEST(EditSession, SpaceAddedOrTakenOutMovesThePedalWithTheNotesAndUndoPutsItBack)
{
    EditSession s;
    const QStringList played{"0000.20|4|176,64,127", "0000.50|1|144,60,99", "0001.00|2|144,60,0", "0001.10|4|224,0,80",
                "0001.50|1|144,62,99",  "0002.00|2|144,62,0",  "0002.10|4|176,64,0"};
    startMelody(s, played, 3);
    if (HasFatalFailure())
        return;
    QString error;
    const auto listNow = [&s] { return melodyNow(s); };
    ASSERT_EQ(listNow(), played);

    // Inside: what lies before the space stays, the rest moves with its notes.
    s.addSpace(1.05f, 0.5f, false);
    const QStringList inside{"0000.20|4|176,64,127", "0000.50|1|144,60,99", "0001.00|2|144,60,0",
                             "0001.60|4|224,0,80",   "0002.00|1|144,62,99", "0002.50|2|144,62,0",
                             "0002.60|4|176,64,0"};
    EXPECT_EQ(listNow(), inside);

    // At the start, everything moves; taken out again, the pedal pressed
    // before the first note is pressed at the start.
    s.addSpace(0, 1.0f, true);
    EXPECT_EQ(listNow().first(), QStringLiteral("0001.20|4|176,64,127"));
    EXPECT_EQ(listNow().last(), QStringLiteral("0003.60|4|176,64,0"));
    ASSERT_TRUE(s.removeSpaceFromStart());
    const QStringList removed{"0000.00|4|176,64,127", "0000.00|1|144,60,99", "0000.50|2|144,60,0",
                              "0001.10|4|224,0,80",  "0001.50|1|144,62,99",  "0002.00|2|144,62,0",
                              "0002.10|4|176,64,0"};
    EXPECT_EQ(listNow(), removed);

    // Undone one by one, and redone, each list is as it was.
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow().first(), QStringLiteral("0001.20|4|176,64,127"));
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), inside);
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), played);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.redo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), removed);

    // Notes moved on their own leave the pedal where it was played.
    s.selectAll(1);
    StepGrid grid;
    grid.timeStep = 0.5f;
    grid.editLength = s.editLength;
    grid.maxSeconds = static_cast<float>(maxRecordSecs);
    s.moveNotes(1, false, grid);
    EXPECT_EQ(listNow().first(), QStringLiteral("0000.00|4|176,64,127"));
    EXPECT_TRUE(listNow().contains(QStringLiteral("0001.10|4|224,0,80")));
    s.removeUndoLog();
}

// A note let go and the sustain pedal pressed after it in one hundredth:
// saved, edited, with space added or taken out and every step undone or
// redone, the pedal never comes to hold that note.
TEST(EditSession, AReleaseBeforeThePedalStaysBeforeItThroughEditsAndUndo)
{
    EditSession s;
    const QStringList played{"0000.50|1|144,60,99", "0001.00|2|144,60,0", "0001.00|4|176,64,127",
                "0001.00|1|144,62,99", "0001.50|2|144,62,0", "0003.00|4|176,64,0"};
    startMelody(s, played, 4);
    if (HasFatalFailure())
        return;
    QString error;
    const auto listNow = [&s] { return melodyNow(s); };
    ASSERT_EQ(listNow(), played);

    // Note 62 half a second earlier: its release, brought to 1.00 s, goes
    // before the pedal too.
    s.selectNote(1, 2);
    StepGrid grid;
    grid.timeStep = 0.5f;
    grid.editLength = s.editLength;
    grid.maxSeconds = static_cast<float>(maxRecordSecs);
    s.moveNotes(1, true, grid);
    EXPECT_EQ(listNow(), (QStringList{"0000.50|1|144,60,99", "0000.50|1|144,62,99", "0001.00|2|144,60,0",
                                      "0001.00|2|144,62,0", "0001.00|4|176,64,127", "0003.00|4|176,64,0"}));
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), played);

    s.addSpace(0, 1.0f, true);
    const QStringList added{"0001.50|1|144,60,99", "0002.00|2|144,60,0", "0002.00|4|176,64,127",
                            "0002.00|1|144,62,99", "0002.50|2|144,62,0", "0004.00|4|176,64,0"};
    EXPECT_EQ(listNow(), added);
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), played);

    ASSERT_TRUE(s.removeSpaceFromStart());
    const QStringList removed{"0000.00|1|144,60,99", "0000.50|2|144,60,0", "0000.50|4|176,64,127",
                              "0000.50|1|144,62,99", "0001.00|2|144,62,0", "0002.50|4|176,64,0"};
    EXPECT_EQ(listNow(), removed);
    ASSERT_TRUE(s.undo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), played);
    ASSERT_TRUE(s.redo(error)) << error.toStdString();
    EXPECT_EQ(listNow(), removed);
    s.removeUndoLog();
}

// A melody played from a MIDI keyboard whose player chose another sound in
// the middle: a bank select and a program change on the track's channel,
// and a program change of channel 10 among its lines.
TEST(EditSession, ANewInstrumentTakesTheProgramChangesOfItsTrackAndUndoPutsThemBack)
{
    const QStringList played{"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0000.90|4|176,7,100",
                             "0000.98|4|176,0,1",   "0000.99|4|176,32,0", "0001.00|3|192,40,0",
                             "0001.05|1|144,72,90", "0001.20|3|201,5,0",  "0001.60|2|144,72,0"};
    const struct {
        const char *name;
        int instrument;
        QStringList list;
    } cases[] = {
        {"flute",
         74,
         {"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0000.90|4|176,7,100", "0001.00|3|192,73,0",
          "0001.05|1|144,72,90", "0001.20|3|201,5,0", "0001.60|2|144,72,0"}},
        // The drum kit has no program on the track's channel: its changes go.
        // The volume follows the notes to channel 10.
        {"drum kit",
         129,
         {"0000.25|1|153,60,99", "0000.75|2|153,60,0", "0000.90|4|185,7,100", "0001.05|1|153,72,90",
          "0001.20|3|201,5,0", "0001.60|2|153,72,0"}},
    };
    for (const auto &c : cases) {
        EditSession s;
        startMelody(s, played, 3);
        if (HasFatalFailure())
            return;
        QString error;
        const auto listNow = [&s] { return melodyNow(s); };
        ASSERT_EQ(listNow(), played) << c.name;

        s.changeInstrument(1, c.instrument);
        EXPECT_EQ(s.notes.editTrackInst[1], c.instrument) << c.name;
        EXPECT_EQ(listNow(), c.list) << c.name;
        UndoAction action;
        ASSERT_TRUE(s.undoLog.readAction(1, action, error)) << error.toStdString();
        ASSERT_EQ(action.records.size(), 4u) << c.name;
        EXPECT_EQ(action.records[0].kind, UndoRecordKind::instChange) << c.name;
        EXPECT_EQ(action.records[1].kind, UndoRecordKind::lineLeftOut) << c.name;
        EXPECT_EQ(action.records[3].kind,
                  c.instrument == 129 ? UndoRecordKind::lineLeftOut : UndoRecordKind::programLine)
            << c.name;

        ASSERT_TRUE(s.undo(error)) << error.toStdString();
        EXPECT_EQ(s.notes.editTrackInst[1], 1) << c.name;
        EXPECT_EQ(listNow(), played) << c.name;
        ASSERT_TRUE(s.redo(error)) << error.toStdString();
        EXPECT_EQ(listNow(), c.list) << c.name;

        // And back to the piano: the change it took is the piano's again.
        s.changeInstrument(1, 1);
        QStringList piano = played;
        piano.replace(5, QStringLiteral("0001.00|3|192,0,0"));
        piano.remove(3, 2);
        EXPECT_EQ(listNow(), c.instrument == 129 ? QStringList(played.mid(0, 3) + played.mid(6)) : piano)
            << c.name;
        s.removeUndoLog();
    }
}

// A program change and the pedal on the very hundredth where space goes in,
// with a note there: every undo gives back the lists as they were before
// the edit and every redo the lists the edit made, however many times.
// Seconds such as 1.1 and 2.1 are not exact in a Single, so undoing a move
// by subtracting it can leave a line a hair before that point, where the
// next redo would pass it over.
TEST(EditSession, LinesAtTheSpaceMoveTheSameOnEveryUndoAndRedo)
{
    const QStringList played = pedalAndProgramAmongNotes();
    const struct {
        const char *name;
        std::function<void(EditSession &)> edit;
    } cases[] = {
        {"inside, 1 s at 1.1 s", [](EditSession &s) { s.addSpace(1.1f, 1.0f, false); }},
        {"inside, 0.25 s at 1.1 s", [](EditSession &s) { s.addSpace(1.1f, 0.25f, false); }},
        {"inside, 1.3 s at 2.1 s", [](EditSession &s) { s.addSpace(2.1f, 1.3f, false); }},
        {"at the start, 0.9 s", [](EditSession &s) { s.addSpace(0, 0.9f, true); }},
        {"taken from the start", [](EditSession &s) { ASSERT_TRUE(s.removeSpaceFromStart()); }},
        {"inside after the start was taken out",
         [](EditSession &s) {
             ASSERT_TRUE(s.removeSpaceFromStart());
             s.addSpace(0.6f, 1.0f, false);
         }},
        {"at the start, then inside at 2.1 s",
         [](EditSession &s) {
             s.addSpace(0, 1.0f, true);
             s.addSpace(2.1f, 1.0f, false);
         }},
    };
    for (const auto &c : cases) {
        EditSession s;
        startMelody(s, played, 3);
        if (HasFatalFailure())
            return;
        QString error;
        // As text, so that a failure shows the lines.
        const auto listNow = [&s] { return melodyNow(s).join(u' ').toStdString(); };
        const std::string before = played.join(u' ').toStdString();
        ASSERT_EQ(listNow(), before) << c.name;

        c.edit(s);
        const long actions = s.actionCount();
        const std::string edited = listNow();
        ASSERT_NE(edited, before) << c.name;
        for (int round = 1; round <= 6; ++round) {
            while (s.canUndo())
                ASSERT_TRUE(s.undo(error)) << error.toStdString();
            EXPECT_EQ(listNow(), before) << c.name << ", undo " << round;
            while (s.lastDone() < actions)
                ASSERT_TRUE(s.redo(error)) << error.toStdString();
            EXPECT_EQ(listNow(), edited) << c.name << ", redo " << round;
        }
        s.removeUndoLog();
    }
}

// The disk fills while space goes in, leaving the log room for none of that
// action, for its first lines but none of its notes, or for part of a line:
// undoing it says so and changes nothing. Once there is room again, the
// action after it undoes and redoes with the lines it moved, and the one
// before it is still in the log as it was written.
TEST(EditSession, AnActionTheDiskHadNoRoomForLeavesTheOthersWhole)
{
    const QStringList played = pedalAndProgramAmongNotes();
    // The header, type line and length record of "Add Space to Start" take
    // 18 + 25 + 7 bytes.
    const struct {
        const char *name;
        qint64 room;
    } cases[] = {{"no room", 0}, {"room for the length only", 50}, {"room for part of a line", 30}};
    for (const auto &c : cases) {
        EditSession s;
        startMelody(s, played, 3);
        if (HasFatalFailure())
            return;
        QString error;
        const auto listNow = [&s] { return melodyNow(s).join(u' ').toStdString(); };
        s.addSpace(1.1f, 1.0f, false);
        UndoAction first;
        ASSERT_TRUE(s.undoLog.readAction(1, first, error)) << error.toStdString();

        QSignalSpy said(&s, &EditSession::undoLogError);
        {
            const kanolu::testing::FileSizeLimit full(QFileInfo(s.undoLog.filePath()).size() + c.room);
            s.addSpace(0, 0.5f, true);
        }
        EXPECT_EQ(said.count(), 1) << c.name;
        const std::string before = listNow();
        s.addSpace(2.0f, 1.0f, false);
        const std::string after = listNow();
        ASSERT_NE(after, before) << c.name;
        for (int round = 1; round <= 2; ++round) {
            ASSERT_TRUE(s.undo(error)) << c.name << ": " << error.toStdString();
            EXPECT_EQ(listNow(), before) << c.name << ", undo " << round;
            ASSERT_TRUE(s.redo(error)) << c.name << ": " << error.toStdString();
            EXPECT_EQ(listNow(), after) << c.name << ", redo " << round;
        }

        ASSERT_TRUE(s.undo(error)) << c.name << ": " << error.toStdString();
        error.clear();
        EXPECT_FALSE(s.undo(error)) << c.name;
        EXPECT_TRUE(error.endsWith(QStringLiteral("Nothing has been undone."))) << error.toStdString();
        EXPECT_EQ(listNow(), before) << c.name;
        EXPECT_EQ(s.lastDone(), 2) << c.name;
        UndoAction firstNow;
        ASSERT_TRUE(s.undoLog.readAction(1, firstNow, error)) << c.name << ": " << error.toStdString();
        ASSERT_EQ(firstNow.records.size(), first.records.size()) << c.name;
        for (size_t i = 1; i < first.records.size(); ++i)
            EXPECT_EQ(firstNow.records[i].note.newStart, first.records[i].note.newStart) << c.name;
        s.removeUndoLog();
    }
}
