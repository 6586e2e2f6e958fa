// Undo and redo of the note editor's own commands, run as a user runs them
// (menu items, the window's keys, the dialogs answered): after each undo
// and redo the notes, lists, instruments, length and speed are those of
// before or after the command, and each track's selection and current note
// are what the replayed action leaves them.
#include "box_test_support.h"
#include "core/session_state.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_undo_redo.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "platform/mouse_pointer.h"
#include "support/undo_replay.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <set>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

void compareSelections(const frmEditNotes *e, const Selections &want, const char *when)
{
    for (size_t t = 1; t <= 4; ++t) {
        const QString where = QStringLiteral("%1, track %2").arg(QLatin1String(when)).arg(t);
        QVERIFY2(e->selection[t].entries() == want[t].entries(), qPrintable(where));
        QVERIFY2(e->selection[t].currentNote == want[t].currentNote, qPrintable(where));
    }
}

} // namespace

class UndoCommandsTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    frmEditNotes *e = nullptr;

    bool openEditor()
    {
        fx.openTune(fourTrackLists(), fourTrackSlots(), 120, 2.5);
        e = fx.editNotes();
        if (!e || !fx.firstHelpShown())
            return false;
        e->activateWindow();
        return QTest::qWaitForWindowActive(e);
    }

    void key(Qt::Key k) { QTest::keyClick(e->windowHandle(), k); }

    // Ctrl turns between the start and the end mode.
    void ctrlTo(EditMode mode)
    {
        for (int i = 0; i < 2 && e->session.editMode != mode; ++i)
            key(Qt::Key_Control);
        QCOMPARE(e->session.editMode, mode);
    }

    // The track made active as its heading's click does, its selection
    // then as a user leaves it with the pointer.
    void select(int track, const std::vector<NoteIndex> &idxs)
    {
        e->picTrackHdg_Click(track);
        e->selection[static_cast<size_t>(track)].assign(idxs);
    }

    void placeLine(float time)
    {
        e->positionTime = time;
        e->positionShown = true;
    }

    // F8 or F9 with every box that opens answered; checks the action
    // replayed against the state and selection the replay must leave.
    void undoOrRedo(bool undoing, const EditorState &want)
    {
        const long n = undoing ? e->session.lastDone() : e->session.lastDone() + 1;
        UndoAction action;
        QString error;
        QVERIFY2(e->session.undoLog.readAction(n, action, error), qPrintable(error));
        Selections sel = e->selection;
        {
            ModalScript boxes({keys({Qt::Key_Return})});
            key(undoing ? Qt::Key_F8 : Qt::Key_F9);
        }
        QCOMPARE(e->session.lastDone(), undoing ? n - 1 : n);
        compareStates(stateOf(e), want);
        if (QTest::currentTestFailed())
            return;
        compareSelections(e, selectionAfterReplay(sel, action, undoing, e->notes), undoing ? "undo" : "redo");
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    // The step edits and the delete from the window's keys, on track 1's
    // notes 4 and 2 (4 current) while track 2 keeps a selection of its
    // own: undo gives back the selection the command found, redo the one
    // it left.
    void keyEditsUndoToTheSelectionTheyFound_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<int>("type");
        QTest::newRow("start earlier")
            << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Left} << int(actionStartTime);
        QTest::newRow("end later") << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Control, Qt::Key_Right}
                                   << int(actionEndTime);
        QTest::newRow("pitch up") << QList<Qt::Key>{Qt::Key_Shift, Qt::Key_Up} << int(actionPitch);
        QTest::newRow("move later") << QList<Qt::Key>{Qt::Key_Shift, Qt::Key_Right} << int(actionMove);
        QTest::newRow("delete") << QList<Qt::Key>{Qt::Key_Delete} << int(actionDelete);
    }

    void keyEditsUndoToTheSelectionTheyFound()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(int, type);
        QVERIFY(openEditor());
        select(2, {1, 3});
        select(1, {4, 2});
        const EditorState before = stateOf(e);
        const Selections selBefore = e->selection;
        {
            ModalScript boxes({kanolu::testing::keys({Qt::Key_Y})});
            for (Qt::Key k : keys)
                key(k);
        }
        QCOMPARE(e->session.actionCount(), 1L);
        QCOMPARE(e->session.actionTitle(1), undoActionTitle(type));
        const EditorState after = stateOf(e);
        const Selections selAfter = e->selection;
        QCOMPARE(e->selection[2].entries(), (std::vector<NoteIndex>{1, 3}));

        undoOrRedo(true, before);
        compareSelections(e, selBefore, "undo");
        undoOrRedo(false, after);
        compareSelections(e, selAfter, "redo");
    }

    // A seeded run of the editor's commands, each undone and redone at
    // once, then all undone and all redone through the several-actions
    // dialog; every action type the log knows is among them.
    void aSeededRunOfRealCommandsUndoesAndRedoesExactly()
    {
        QVERIFY(openEditor());
        QRandomGenerator rng(20261217);
        const EditorState start = stateOf(e);
        std::set<int> typesSeen;

        const auto pick = [&rng](int n) { return static_cast<int>(rng.bounded(static_cast<quint32>(n))); };
        // A random selection of the track's present notes, made active.
        const auto selectSome = [&](int track) {
            std::vector<NoteIndex> idxs;
            for (NoteIndex i = 1; i <= e->notes.numNotes(track); ++i)
                if (e->notes.note(track, i).present && rng.bounded(2))
                    idxs.push_back(i);
            std::shuffle(idxs.begin(), idxs.end(), rng);
            select(track, idxs);
        };
        // Each command by the action type it records.
        const std::array<std::function<void()>, lastUndoActionType + 1> commands{
            [] {},
            [&] {
                ModalScript boxes({});
                ctrlTo(EditMode::startTimes);
                key(rng.bounded(2) ? Qt::Key_Left : Qt::Key_Right);
            },
            [&] {
                ModalScript boxes({});
                ctrlTo(EditMode::endTimes);
                key(rng.bounded(2) ? Qt::Key_Left : Qt::Key_Right);
            },
            [&] {
                ModalScript boxes({});
                key(Qt::Key_Shift);
                key(rng.bounded(2) ? Qt::Key_Up : Qt::Key_Down);
            },
            [&] {
                ModalScript boxes({});
                e->picArrow_Click(EditMode::volumes, rng.bounded(2) ? Qt::UpArrow : Qt::DownArrow);
            },
            [&] {
                ModalScript boxes({chooseSound(static_cast<int16_t>(1 + pick(120)))});
                e->cmdChangeInst[static_cast<size_t>(1 + pick(3))]->click();
            },
            [&] {
                ModalScript boxes({});
                e->lstPlayRateTimes->setCurrentRow(pick(41));
                e->cmdRedrawNotes->click();
            },
            [&] {
                ModalScript boxes({keys({Qt::Key_Y})});
                key(Qt::Key_Delete);
            },
            [&] {
                ModalScript boxes({});
                int32_t x = 0, y = 0;
                e->picInternalPosPix(e->activeTrack, x, y);
                cMouse().MoveTo(x + 20 + pick(300), y + 5 + pick(150));
                key(Qt::Key_Insert);
            },
            [&] {
                ModalScript boxes({});
                key(Qt::Key_Shift);
                key(rng.bounded(2) ? Qt::Key_Left : Qt::Key_Right);
            },
            [&] {
                ModalScript boxes({keys({rng.bounded(2) ? Qt::Key_C : Qt::Key_L, Qt::Key_L})});
                e->mnuTidyLineUpNotes->trigger();
            },
            [&] {
                ModalScript boxes({answer(QString::number(1 + pick(2)))});
                e->mnuExtendStart->trigger();
            },
            [&] {
                placeLine(0.25f * static_cast<float>(1 + pick(10)));
                ModalScript boxes({answer(QString::number(1 + pick(2)))});
                e->mnuExtendMiddle->trigger();
            },
            [&] {
                ModalScript boxes({answer(QString::number(1 + pick(4)))});
                e->mnuExtendEnd->trigger();
            },
            [&] {
                placeLine(0.25f * static_cast<float>(pick(12)));
                ModalScript boxes({});
                key(Qt::Key_C);
            },
            [&] {
                placeLine(0.25f * static_cast<float>(pick(12)));
                ModalScript boxes({});
                key(Qt::Key_X);
            },
            [&] {
                ModalScript boxes({});
                e->mnuTidyRemoveSpaceStart->trigger();
            },
            [&] {
                ModalScript boxes({});
                e->mnuTidyRemoveSpaceEnd->trigger();
            },
        };

        for (int round = 0; round < 120; ++round) {
            // Every type once in turn, then at random.
            const int type = round < lastUndoActionType ? round + 1 : 1 + pick(lastUndoActionType);
            selectSome(1 + pick(4));
            const long count = e->session.actionCount();
            const EditorState before = stateOf(e);
            // Each command answers the boxes it opens.
            commands[static_cast<size_t>(type)]();
            e->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(e));
            if (e->session.actionCount() == count)
                continue; // refused, as with nothing selected: nothing to undo
            QCOMPARE(e->session.actionCount(), count + 1);
            UndoAction action;
            QString error;
            QVERIFY2(e->session.undoLog.readAction(e->session.actionCount(), action, error), qPrintable(error));
            QCOMPARE(action.type, type);
            typesSeen.insert(type);
            const EditorState after = stateOf(e);
            undoOrRedo(true, before);
            QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("undo of %1").arg(action.title)));
            undoOrRedo(false, after);
            QVERIFY2(!QTest::currentTestFailed(), qPrintable(QStringLiteral("redo of %1").arg(action.title)));
        }
        QStringList missing;
        for (int type = firstUndoActionType; type <= lastUndoActionType; ++type)
            if (!typesSeen.count(type))
                missing << undoActionTitle(type);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));

        const long actions = e->session.actionCount();
        const EditorState end = stateOf(e);
        // Every line of the several-actions dialog chosen by the keyboard;
        // the box saying there are no more is answered.
        const auto several = [actions](QAction *item) {
            ModalScript boxes({[actions](QDialog *box) {
                                   auto *d = qobject_cast<frmUndoRedo *>(box);
                                   QVERIFY(d);
                                   QCOMPARE(d->lstActions->count(), int(actions));
                                   QTest::keyClick(keyTarget(box), Qt::Key_A);
                                   for (long i = 1; i < actions; ++i)
                                       QTest::keyClick(d->lstActions, Qt::Key_Down);
                                   QTest::keyClick(keyTarget(box), Qt::Key_O);
                               },
                               keys({Qt::Key_Return})});
            item->trigger();
        };
        several(e->mnuUndoSeveral);
        QCOMPARE(e->session.lastDone(), 0L);
        compareStates(stateOf(e), start);
        several(e->mnuRedoSeveral);
        QCOMPARE(e->session.lastDone(), actions);
        compareStates(stateOf(e), end);
    }
};

KANOLU_GUI_TEST_MAIN(UndoCommandsTest)
#include "undo_commands_test.moc"
