// The edit session's commands, undone and redone without a window: a
// seeded run of random commands over every action type, then every action
// undone and redone, each step checked against the notes, lists,
// instruments, length, speed, selections and current notes it must leave.
#include "editor/model/edit_session.h"
#include "support/edit_session_state.h"
#include "support/undo_replay.h"

#include <QRandomGenerator>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

constexpr double tuneSeconds = 2.5;

// Each track with its notes, a sustain pedal held over most of them and a
// pitch bend: what moves them must move these as the notes, and its undo
// put them back. The melodic tracks change their sound in the middle, with
// a bank select: what an instrument change rewrites of them its undo must
// put back.
void fillSession(EditSession &s)
{
    TrackLists lists = fourTrackLists();
    for (int t = 1; t <= 4; ++t) {
        const int channel = t == 4 ? 9 : t - 1;
        lists[t] << formatTrackEvent(0.4, kindOther, 0xB0 + channel, 64, 127)
                 << formatTrackEvent(1.3, kindOther, 0xE0 + channel, 0, 70)
                 << formatTrackEvent(2.3, kindOther, 0xB0 + channel, 64, 0);
        if (t <= 3)
            lists[t] << formatTrackEvent(0.85, kindOther, 0xB0 + channel, 0, 1)
                     << formatTrackEvent(0.86, kindProgramChange, 0xC0 + channel, 40 + t, 0);
        lists[t].sort();
    }
    s.notes.copyTune(lists, fourTrackSlots());
    for (int t = 1; t <= 4; ++t)
        s.notes.drawNotes(t, tuneSeconds);
    s.editLength = editLengthFor(tuneSeconds);
}

void expectSelections(const EditSession &s, const Selections &want, const std::string &when)
{
    for (size_t t = 1; t <= 4; ++t) {
        EXPECT_EQ(s.selection[t].entries(), want[t].entries()) << when << ", track " << t;
        EXPECT_EQ(s.selection[t].currentNote, want[t].currentNote) << when << ", track " << t;
    }
}

float clean(double value)
{
    return QString::number(value, 'f', 2).toFloat();
}

class EditSessionUndo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fillSession(s);
        QString error;
        ASSERT_TRUE(s.restartUndoLog(error)) << error.toStdString();
        states.push_back(stateOf(s));
    }

    // Runs one call that may record an action, and keeps the state it left
    // for each action it recorded. The call reports the notes it changed
    // once per track at most.
    void run(const std::function<void()> &call)
    {
        QSignalSpy changed(&s, &EditSession::notesChanged);
        const long before = s.actionCount();
        call();
        std::array<int, 5> reports{};
        for (const QList<QVariant> &signal : changed)
            ++reports[static_cast<size_t>(signal[0].toInt())];
        for (int t = 1; t <= 4; ++t)
            EXPECT_LE(reports[static_cast<size_t>(t)], 1) << "track " << t;
        ASSERT_LE(s.actionCount(), before + 1);
        if (s.actionCount() == before + 1)
            states.push_back(stateOf(s));
        EXPECT_EQ(s.lastDone(), s.actionCount());
    }

    void selectSome(int track)
    {
        s.deselectAll(track);
        const auto count = static_cast<int>(rng.bounded(4));
        for (int k = 0; k < count; ++k)
            s.selectNote(track, 1 + static_cast<NoteIndex>(rng.bounded(static_cast<quint32>(s.notes.numNotes(track)))));
    }

    StepGrid grid()
    {
        StepGrid g;
        g.beatMode = rng.bounded(3) == 0;
        g.timeStep = clean(0.01 * (1 + rng.bounded(50)));
        g.beatStep = 1 + static_cast<int>(rng.bounded(8));
        g.beatRate = 120;
        g.lastBeatPos = static_cast<float>(std::floor(s.editLength * 2));
        g.editLength = s.editLength;
        g.maxSeconds = static_cast<float>(maxRecordSecs);
        return g;
    }

    // One command of the type, on random notes with random amounts.
    void command(int type)
    {
        const int track = 1 + static_cast<int>(rng.bounded(type == actionPitch ? 3 : 4));
        selectSome(track);
        const bool either = rng.bounded(2) != 0;
        switch (type) {
        case actionStartTime:
            run([&] { s.stepStartTimes(track, either, grid()); });
            break;
        case actionEndTime:
            run([&] { s.stepEndTimes(track, either, grid()); });
            break;
        case actionPitch:
            run([&] { s.stepPitches(track, either, 1 + static_cast<int>(rng.bounded(12))); });
            break;
        case actionVolume:
            run([&] { s.stepVolumes(track, either, 1 + static_cast<int>(rng.bounded(10))); });
            break;
        case actionMove:
            run([&] { s.moveNotes(track, either, grid()); });
            break;
        case actionInstrument: {
            // A melodic instrument or the drum kit, or a rhythm line's sound
            // no other line has.
            const int slot = 1 + static_cast<int>(rng.bounded(5));
            const int16_t old = s.notes.editTrackInst[static_cast<size_t>(slot)];
            const int instrument = slot <= 3 ? 1 + static_cast<int>(rng.bounded(129))
                                             : (old == 36 || old == 40 ? 42 : 40) - (slot == 5 ? 1 : 0);
            run([&] { s.changeInstrument(slot, instrument); });
            break;
        }
        case actionPlaybackRate: {
            const auto step = static_cast<int16_t>(-20 + static_cast<int>(rng.bounded(41)));
            run([&] { s.setPlayRate(step); });
            break;
        }
        case actionDelete:
            run([&] {
                const NoteIndex current = s.selection[static_cast<size_t>(track)].currentNote;
                if (either && current > 0)
                    s.deleteNote(track, current);
                else
                    s.deleteSelected(track);
            });
            break;
        case actionInsert: {
            const float start = clean(0.01 * rng.bounded(250));
            const auto value = static_cast<int16_t>(track == 4 ? 38 : 40 + static_cast<int>(rng.bounded(40)));
            run([&] {
                s.insertNote(track, EditorNote{start, clean(start + 0.05 + 0.01 * rng.bounded(40)), value,
                                               static_cast<int16_t>(1 + rng.bounded(127)), true});
            });
            break;
        }
        case actionLineUp:
            run([&] { s.lineUp(clean(0.05 * (1 + rng.bounded(6)))); });
            break;
        case actionAddSpaceStart:
        case actionAddSpaceInside: {
            const float by = clean(0.25 * (1 + rng.bounded(4)));
            const float from = clean(0.25 * rng.bounded(10));
            run([&] { s.addSpace(from, by, type == actionAddSpaceStart); });
            break;
        }
        case actionAddSpaceEnd:
            run([&] { s.addSpaceAtEnd(clean(0.5 * (1 + rng.bounded(3)))); });
            break;
        case actionCopyToLine:
        case actionMoveToLine: {
            std::vector<NoteToPlace> toPlace;
            for (const NoteIndex n : s.selection[static_cast<size_t>(track)].entries())
                toPlace.push_back({n, s.notes.note(track, n).startTime, s.notes.note(track, n).endTime});
            const CopyPlan plan = planCopyOrMove(toPlace, clean(0.01 * rng.bounded(300)), s.editLength,
                                                 static_cast<float>(maxRecordSecs));
            // The tune grows first when the notes need more room.
            if (plan.extendTo > s.editLength)
                run([&] { s.addSpaceAtEnd(plan.extendTo - s.editLength); });
            run([&] { s.copyOrMove(track, plan.placed, type == actionCopyToLine); });
            break;
        }
        case actionRemoveSpaceStart:
            run([&] { s.removeSpaceFromStart(); });
            break;
        case actionRemoveSpaceEnd:
            run([&] { s.removeSpaceFromEnd(); });
            break;
        }
    }

    // Undoes (or redoes) the next action and checks what it left.
    void step(bool undoing)
    {
        const long n = undoing ? s.lastDone() : s.lastDone() + 1;
        UndoAction action;
        QString error;
        ASSERT_TRUE(s.undoLog.readAction(n, action, error)) << error.toStdString();
        const Selections before = s.selection;
        QSignalSpy notesReported(&s, &EditSession::notesChanged);
        QSignalSpy selectionReported(&s, &EditSession::selectionChanged);
        ASSERT_TRUE(undoing ? s.undo(error) : s.redo(error)) << error.toStdString();
        // One report a track of each kind, however many notes changed.
        for (const QSignalSpy *spy : {&notesReported, &selectionReported}) {
            std::array<int, 5> reports{};
            for (const QList<QVariant> &signal : *spy)
                EXPECT_LE(++reports[static_cast<size_t>(signal[0].toInt())], 1);
        }
        const std::string when = (undoing ? "undo of action " : "redo of action ") + std::to_string(n) +
                                 " (" + action.title.toStdString() + ")";
        EXPECT_EQ(stateDifference(stateOf(s), states[static_cast<size_t>(undoing ? n - 1 : n)]).toStdString(),
                  "")
            << when;
        expectSelections(s, selectionAfterReplay(before, action, undoing, s.notes), when);
        ++replayed[static_cast<size_t>(action.type)];
    }

    EditSession s;
    QRandomGenerator rng{20261217};
    // The state after each action (before the first at 0).
    std::vector<SessionState> states;
    std::array<int, lastUndoActionType + 1> replayed{};
};

} // namespace

TEST_F(EditSessionUndo, ASeededRunOfEveryCommandUndoesAndRedoesExactly)
{
    // Each type in turn, then random ones.
    for (int type = firstUndoActionType; type <= lastUndoActionType; ++type)
        command(type);
    for (int i = 0; i < 200; ++i)
        command(firstUndoActionType + static_cast<int>(rng.bounded(lastUndoActionType)));
    ASSERT_EQ(static_cast<long>(states.size()) - 1, s.actionCount());

    // A step back and forth in the middle, then all the way down and up.
    // A step that fails leaves the action where it was: stop there rather
    // than try it for ever.
    for (int i = 0; i < 20; ++i)
        ASSERT_NO_FATAL_FAILURE(step(true));
    for (int i = 0; i < 10; ++i)
        ASSERT_NO_FATAL_FAILURE(step(false));
    while (s.canRedo())
        ASSERT_NO_FATAL_FAILURE(step(false));
    while (s.canUndo())
        ASSERT_NO_FATAL_FAILURE(step(true));
    EXPECT_EQ(s.undoTitle(), QString());
    while (s.canRedo())
        ASSERT_NO_FATAL_FAILURE(step(false));
    for (int type = firstUndoActionType; type <= lastUndoActionType; ++type)
        EXPECT_GE(replayed[static_cast<size_t>(type)], 2) << "action type " << type;
}

TEST_F(EditSessionUndo, AnEditAfterUndoGivesUpTheUndoneActions)
{
    for (int type : {actionPitch, actionVolume, actionMove})
        command(type);
    QString error;
    ASSERT_TRUE(s.undo(error));
    ASSERT_TRUE(s.undo(error));
    EXPECT_EQ(s.undoTitle(), QStringLiteral("Change Pitch"));
    EXPECT_EQ(s.redoTitle(), QStringLiteral("Change Volume"));
    s.selectAll(1);
    s.stepStartTimes(1, true, grid());
    EXPECT_EQ(s.actionCount(), 2);
    EXPECT_FALSE(s.canRedo());
    EXPECT_EQ(s.undoTitle(), QStringLiteral("Change Start Time"));
    EXPECT_EQ(s.undoLog.title(3, error), QString());
}

TEST_F(EditSessionUndo, AnActionNamingANoteTheTuneLacksChangesNothing)
{
    QString error;
    ASSERT_TRUE(s.undoLog.startAction(1, actionDelete, undoActionTitle(actionDelete), error));
    ASSERT_TRUE(s.undoLog.writeInts(1, 3, error));
    ASSERT_TRUE(s.undoLog.writeInts(2, 99, error));
    const SessionState before = stateOf(s);
    ASSERT_TRUE(s.canRedo());
    EXPECT_FALSE(s.redo(error));
    EXPECT_TRUE(error.contains(QStringLiteral("(track 2, note 99)"))) << error.toStdString();
    EXPECT_TRUE(error.endsWith(QStringLiteral("Nothing has been redone."))) << error.toStdString();
    EXPECT_EQ(stateDifference(stateOf(s), before), QString());
    EXPECT_EQ(s.lastDone(), 0);
}

TEST_F(EditSessionUndo, ALogThatTakesNothingIsSaidOnceAnEdit)
{
    s.removeUndoLog();
    QSignalSpy said(&s, &EditSession::undoLogError);
    s.selectAll(1);
    s.stepVolumes(1, true, 5);
    ASSERT_EQ(said.count(), 1);
    EXPECT_TRUE(said[0][0].toString().startsWith(QStringLiteral("Error recording action for Undo/Redo list: ")));
    // The edit itself is made; only its undo is lost, and says so.
    EXPECT_EQ(s.notes.note(1, 1).volume, 95);
    s.stepPitches(1, true, 1);
    EXPECT_EQ(said.count(), 2);
    QString error;
    EXPECT_FALSE(s.undo(error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("Nothing has been undone."))) << error.toStdString();
}

TEST_F(EditSessionUndo, SpaceAddedOrRemovedAtTheEndShowsTheEndWhenReplayed)
{
    s.addSpaceAtEnd(2);
    ASSERT_TRUE(s.removeSpaceFromEnd());
    QSignalSpy length(&s, &EditSession::lengthChanged);
    QString error;
    // Undo the removal, then the addition; redo them in order.
    ASSERT_TRUE(s.undo(error) && s.undo(error) && s.redo(error) && s.redo(error)) << error.toStdString();
    ASSERT_EQ(length.count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(length[i][1].value<LengthView>(), LengthView::toEnd) << "replay " << i + 1;
}
