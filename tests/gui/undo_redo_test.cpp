// The note editor's undo log and its Undo and Redo: a long run of edits
// undone and redone one at a time and through the several-actions dialog,
// the menu captions, the log's private file, and a damaged log refused.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_undo_redo.h"
#include "editor_test_support.h"
#include "main_window/frm_main.h"
#include "ui/frm_my_msg_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Answers every message box of the program with its first button while
// it lives, keeping their texts.
class BoxAnswerer : public QObject
{
public:
    // One entry for each box answered, in the order they opened, so a test can read the number of
    // messages shown from the size of the list.
    QStringList texts;
    QStringList titles;
    BoxAnswerer()
    {
        // The answers come from a timer because a modal box runs its own event loop inside the
        // call that opened it: the test is stuck in that call, but timers still fire there. Each
        // tick looks at the active modal widget. A several-actions dialog fails the cast and is
        // left for the test to drive.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            auto *box = qobject_cast<frmMyMsgBox *>(QApplication::activeModalWidget());
            // The box just answered can still be the active modal widget at the next tick. Without
            // this check it would be recorded twice and the counts of messages would be wrong.
            if (!box || box == m_last)
                return;
            m_last = box;
            texts << boxMessage(box);
            titles << box->windowTitle();
            // A box without the first button is rejected instead, so that its event loop ends and
            // the test does not hang.
            QPushButton *ok = box->button(msgOK);
            if (ok)
                ok->click();
            else
                box->reject();
        });
        m_timer.start(20);
    }

private:
    QTimer m_timer;
    // A QPointer turns null when its box is destroyed, so a later box that happens to be created
    // at the same address is not taken for the one already answered.
    QPointer<frmMyMsgBox> m_last;
};

// Rounds to hundredths by way of text, which gives the float nearest to the decimal number rather
// than one carrying the error of the sum: 0.05 + 0.07 becomes "0.12" and then 0.12f.
float clean(double value)
{
    return QString::number(value, 'f', 2).toFloat();
}

} // namespace

class UndoRedoTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    // The fixed seed makes a whole run repeatable. The generator is shared by the test functions
    // and never reseeded, so a function run by itself draws other edits than it does after the
    // ones before it.
    QRandomGenerator rng{20261217};

    // Opens the tune and returns its editor, or null when none came up, which is why the callers
    // check the result first. The window is activated because F8 and F9 are menu shortcuts, and Qt
    // gives those only to the active window.
    frmEditNotes *openEditor()
    {
        fx.openTune(fourTrackLists({8, 0, 0.25, 0.2, 48, 2}), fourTrackSlots(), 0, 2.0);
        frmEditNotes *e = fx.editNotes();
        if (e) {
            e->activateWindow();
            static_cast<void>(QTest::qWaitForWindowActive(e));
        }
        return e;
    }

    // Present notes of a track, in index order.
    std::vector<int> presentNotes(frmEditNotes *e, int track)
    {
        // Notes are numbered from 1, and an absent note still takes up its number, so the numbers
        // returned can have gaps.
        std::vector<int> out;
        for (int i = 1; i <= e->notes.numNotes(track); ++i)
            if (e->notes.note(track, i).present)
                out.push_back(i);
        return out;
    }

    // A few of a track's present notes selected, the rest deselected.
    void selectRandomNotes(frmEditNotes *e, int track)
    {
        e->session.deselectAll(track);
        // Draws one to three times from the present notes. The same note can come up twice, so
        // fewer notes may end up selected. On a track without present notes the loop does not run
        // at all, which also keeps the draw from indexing an empty list.
        const std::vector<int> present = presentNotes(e, track);
        const int count = 1 + static_cast<int>(rng.bounded(3));
        for (int k = 0; k < count && !present.empty(); ++k)
            e->session.selectNote(track, present[rng.bounded(static_cast<quint32>(present.size()))]);
    }

    StepGrid randomGrid(frmEditNotes *e)
    {
        StepGrid g;
        // A step of 0.01 to 0.50 s, since bounded(50) gives 0 to 49. The editor's present length
        // and the longest recording go along as the limits of the grid.
        g.timeStep = clean(0.01 * (1 + rng.bounded(50)));
        g.editLength = e->editLength;
        g.maxSeconds = static_cast<float>(maxRecordSecs);
        return g;
    }

    // One edit of the given type through the session's command, on random
    // notes with random amounts. Some record nothing where there is nothing
    // to do (no space to remove); copying past the end records the space
    // added first.
    void randomEdit(frmEditNotes *e, int type)
    {
        EditSession &s = e->session;
        if (type == actionPlaybackRate) {
            // A new speed taken over, as Play and Redraw Times do.
            int step = e->playRateStep;
            // Drawn again until it differs from the present step, so that there is a change to
            // take over. The range is -20 to 20.
            while (step == e->playRateStep)
                step = -20 + static_cast<int>(rng.bounded(41));
            // The list runs from the highest step down: step 20 is row 0, step 0 is row 20 and
            // step -20 is row 40.
            e->lstPlayRateTimes->setCurrentRow(20 - step);
            // A failed check in a helper returns from the helper only. The test is marked as
            // failed, but its caller goes on with the next statement.
            QVERIFY(e->resetPlayRate());
            QCOMPARE(e->playRateStep, int16_t(step));
            return;
        }
        // Pitch steps are kept to tracks 1 to 3. Track 4 is treated apart when inserting too,
        // where its notes all get the value 38.
        const int track = 1 + static_cast<int>(rng.bounded(type == actionPitch ? 3 : 4));
        selectRandomNotes(e, track);
        // Drawn for every type that gets this far, whether it is used or not. It is the flag
        // handed to the step and move commands, and for a deletion it chooses between the current
        // note and the whole selection.
        const bool either = rng.bounded(2) != 0;
        switch (type) {
        case actionStartTime:
            s.stepStartTimes(track, either, randomGrid(e));
            break;
        case actionEndTime:
            s.stepEndTimes(track, either, randomGrid(e));
            break;
        case actionPitch:
            s.stepPitches(track, either, 1 + static_cast<int>(rng.bounded(12)));
            break;
        case actionVolume:
            s.stepVolumes(track, either, 1 + static_cast<int>(rng.bounded(10)));
            break;
        case actionMove:
            s.moveNotes(track, either, randomGrid(e));
            break;
        case actionInstrument: {
            const int slot = 1 + static_cast<int>(rng.bounded(3));
            const int old = e->notes.editTrackInst[static_cast<size_t>(slot)];
            int inst = old;
            // Repeated until the number differs from the slot's present instrument, so that the
            // command has a real change to make.
            while (inst == old)
                inst = 1 + static_cast<int>(rng.bounded(128));
            s.changeInstrument(slot, inst);
            break;
        }
        case actionDelete:
            // Notes count from 1, so a current note of 0 means there is none to delete, and the
            // deletion falls back to the selection.
            if (either && s.selection[static_cast<size_t>(track)].currentNote > 0)
                s.deleteNote(track, s.selection[static_cast<size_t>(track)].currentNote);
            else
                s.deleteSelected(track);
            break;
        case actionInsert: {
            // Starts lie between 0 and 1.79 s and lengths between 0.05 and 0.44 s, so the end
            // always comes after the start, also once both are rounded to hundredths.
            const float start = clean(0.01 * rng.bounded(180));
            const auto value =
                static_cast<int16_t>(track == 4 ? 38 : 40 + static_cast<int>(rng.bounded(40)));
            s.insertNote(track, EditorNote{start, clean(start + 0.05 + 0.01 * rng.bounded(40)), value,
                                           static_cast<int16_t>(1 + rng.bounded(127)), true});
            break;
        }
        case actionLineUp:
            s.lineUp(clean(0.05 * (1 + rng.bounded(6))));
            break;
        case actionAddSpaceStart:
        case actionAddSpaceInside:
            // Both types share one command and differ in the last argument alone. The place is 0
            // to 1.75 s and the space 0.25 to 1 s, in quarters of a second.
            s.addSpace(clean(0.25 * rng.bounded(8)), clean(0.25 * (1 + rng.bounded(4))),
                       type == actionAddSpaceStart);
            break;
        case actionAddSpaceEnd:
            s.addSpaceAtEnd(clean(0.5 * (1 + rng.bounded(3))));
            break;
        case actionCopyToLine:
        case actionMoveToLine: {
            std::vector<NoteToPlace> toPlace;
            for (const NoteIndex n : s.selection[static_cast<size_t>(track)].entries())
                toPlace.push_back({n, e->notes.note(track, n).startTime, e->notes.note(track, n).endTime});
            // The plan works out where the selected notes land for a target between 0 and 2.49 s,
            // and how long the tune must be to hold them. Nothing is changed until the calls
            // below.
            const CopyPlan plan =
                planCopyOrMove(toPlace, clean(0.01 * rng.bounded(250)), e->editLength, maxRecordSecs);
            // The space has to be there before the notes are placed in it. With a length of 2 s
            // and a plan reaching 2.3 s, 0.3 s is added. This is an action of its own, so a single
            // call can record two.
            if (plan.extendTo > e->editLength)
                s.addSpaceAtEnd(plan.extendTo - e->editLength);
            s.copyOrMove(track, plan.placed, type == actionCopyToLine);
            break;
        }
        case actionRemoveSpaceStart:
            s.removeSpaceFromStart();
            break;
        case actionRemoveSpaceEnd:
            s.removeSpaceFromEnd();
            break;
        }
    }

    // Every action type the editor records.
    const std::vector<int> editTypes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};

    // Random edits until at least `count` actions are recorded (tried a
    // bounded number of times); the number recorded.
    long recordRandomEdits(frmEditNotes *e, int count)
    {
        // Since some edits record nothing, the tries are bounded: 20 for each action wanted, or
        // 1600 for 80. The last edit may record two actions and overshoot, going from 79 to 81, so
        // callers must use the returned number and not the one they asked for.
        for (int tries = 0; e->session.actionCount() < count && tries < 20 * count; ++tries)
            randomEdit(e, editTypes[rng.bounded(static_cast<quint32>(editTypes.size()))]);
        tuneChanged = true;
        return e->session.actionCount();
    }

    // Chooses line `row` of the several-actions dialog by the keyboard and
    // presses OK; keeps what the dialog showed.
    void chooseInSeveralDialog(int row, QStringList *lines = nullptr, QString *caption = nullptr)
    {
        // Only sets up the answer, so it has to be called right before the menu item is triggered:
        // the trigger does not return until the dialog is closed. The lists pointed to are filled
        // during that trigger and must still exist then.
        whenBoxOpens([row, lines, caption](QDialog *box) {
            auto *several = qobject_cast<frmUndoRedo *>(box);
            if (!several)
                return;
            QListWidget *list = several->lstActions;
            if (lines)
                for (int i = 0; i < list->count(); ++i)
                    lines->append(list->item(i)->text());
            if (caption)
                *caption = box->windowTitle();
            // The A key takes the keyboard to the list, whose first line is the starting point.
            // Each Down then extends the choice by one line, so row 2 means two presses and three
            // actions. The O key is OK.
            QTest::keyClick(keyTarget(box), Qt::Key_A);
            for (int i = 0; i < row; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(keyTarget(box), Qt::Key_O);
        });
    }

private slots:
    // Qt Test runs this pair around every test function and around every row of a data-driven one,
    // so no editor or log is carried over from one to the next.
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void aLongRunOfEditsUndoesAndRedoesExactly()
    {
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        // The two snapshots bracket the run: undoing everything has to lead back to this one, and
        // redoing everything to the one taken after the edits. An edit that is reversed only in
        // part shows up as a difference here.
        const EditorState before = stateOf(e);
        const long edits = recordRandomEdits(e, 80);
        const EditorState after = stateOf(e);
        // lastDone is the number of the last action still in effect. It falls with each undo and
        // rises with each redo, while the actions themselves stay in the log.
        QCOMPARE(e->session.lastDone(), edits);

        BoxAnswerer boxes;
        // One press, one step.
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->session.lastDone(), long(edits - 1));
        // Starts at 1 because the first press was made above, so edits - 1 presses remain.
        for (long i = 1; i < edits; ++i)
            QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->session.lastDone(), 0L);
        // Exactly one message for the whole run: it belongs to the step that reaches the bottom of
        // the log, not to each undo.
        QCOMPARE(boxes.texts,
                 QStringList{"You have just undone the last action - there are now no more to be undone."});
        QCOMPARE(boxes.titles, QStringList{"Kanolu Music"});
        QVERIFY(!e->mnuUndo->isEnabled());
        compareStates(stateOf(e), before);

        // The box gave the activation back to the editor.
        e->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(e));
        for (long i = 0; i < edits; ++i)
            QTest::keyClick(e, Qt::Key_F9);
        QCOMPARE(e->session.lastDone(), edits);
        QCOMPARE(boxes.texts.size(), 2);
        QCOMPARE(
            boxes.texts[1],
            QStringLiteral("You have just redone the last action - there are now no more to be redone."));
        compareStates(stateOf(e), after);

        // The same through the several-actions dialog, every line chosen.
        QStringList lines;
        // The last of the lines, counted from 0, so that one OK covers every action.
        chooseInSeveralDialog(static_cast<int>(edits - 1), &lines);
        e->mnuUndoSeveral->trigger();
        QCOMPARE(lines.size(), edits);
        QCOMPARE(e->session.lastDone(), 0L);
        compareStates(stateOf(e), before);
        chooseInSeveralDialog(static_cast<int>(edits - 1));
        e->mnuRedoSeveral->trigger();
        QCOMPARE(e->session.lastDone(), edits);
        compareStates(stateOf(e), after);
        // One message for each time an end of the log was reached: by F8, by F9, by Undo Several
        // and by Redo Several.
        QCOMPARE(boxes.texts.size(), 4);
    }

    void menuCaptionsFollowTheActions()
    {
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        QCOMPARE(e->mnuUndo->text(), QStringLiteral("&Undo Last Action"));
        QCOMPARE(e->mnuUndo->shortcut(), QKeySequence(Qt::Key_F8));
        QCOMPARE(e->mnuRedo->shortcut(), QKeySequence(Qt::Key_F9));
        for (QAction *a : {e->mnuUndo, e->mnuUndoSeveral, e->mnuRedo, e->mnuRedoSeveral})
            QVERIFY(!a->isEnabled());
        // F8 with nothing to undo does nothing.
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(e->session.lastDone(), 0L);

        const EditorState before = stateOf(e);
        randomEdit(e, 3);
        QCOMPARE(e->mnuUndo->text(), QStringLiteral("&Undo Last Action (Change Pitch)"));
        QVERIFY(e->mnuUndo->isEnabled() && e->mnuUndoSeveral->isEnabled());
        QVERIFY(!e->mnuRedo->isEnabled() && !e->mnuRedoSeveral->isEnabled());

        BoxAnswerer boxes;
        // Cleared first, so that the check after the trigger proves that the undo itself marks the
        // tune as changed.
        tuneChanged = false;
        e->mnuUndo->trigger();
        QVERIFY(tuneChanged);
        compareStates(stateOf(e), before);
        QCOMPARE(e->mnuUndo->text(), QStringLiteral("&Undo Last Action"));
        QVERIFY(!e->mnuUndo->isEnabled() && !e->mnuUndoSeveral->isEnabled());
        QCOMPARE(e->mnuRedo->text(), QStringLiteral("&Redo Last Action (Change Pitch)"));
        QVERIFY(e->mnuRedo->isEnabled() && e->mnuRedoSeveral->isEnabled());
        // The only action was undone, so this single step already reached the end of the log and
        // brought up its message.
        QCOMPARE(boxes.texts.size(), 1);

        // Three edits, two undone, then a new edit: the undone two are
        // given up and the new action is number 2.
        e->mnuRedo->trigger();
        // The log now holds pitch as 1, volume as 2 and move as 3. The first undo leaves 2 as the
        // last done, so Undo names the volume and Redo the move. The second leaves 1, and the new
        // start time edit is then written as number 2.
        randomEdit(e, 4);
        randomEdit(e, 9);
        e->mnuUndo->trigger();
        QCOMPARE(e->mnuUndo->text(), QStringLiteral("&Undo Last Action (Change Volume)"));
        QCOMPARE(e->mnuRedo->text(), QStringLiteral("&Redo Last Action (Move Note(s))"));
        e->mnuUndo->trigger();
        QCOMPARE(e->session.lastDone(), 1L);
        randomEdit(e, 1);
        QCOMPARE(e->session.actionCount(), 2L);
        QVERIFY(!e->mnuRedo->isEnabled());
        QCOMPARE(e->session.actionTitle(2), QStringLiteral("Change Start Time"));
        // Asking for a title past the last action gives an empty text, and that is how the old
        // third action is seen to be gone.
        QCOMPARE(e->session.actionTitle(3), QString());
        QStringList lines;
        QString caption;
        whenBoxOpens([&](QDialog *box) {
            auto *several = qobject_cast<frmUndoRedo *>(box);
            QVERIFY(several);
            QListWidget *list = several->lstActions;
            for (int i = 0; i < list->count(); ++i)
                lines << list->item(i)->text();
            caption = box->windowTitle();
            // The C key is Cancel. The captures by reference hold because the trigger below
            // returns only after the dialog has closed.
            QTest::keyClick(keyTarget(box), Qt::Key_C);
        });
        e->mnuUndoSeveral->trigger();
        QCOMPARE(caption, QStringLiteral("Kanolu Music: Undo Several Actions"));
        QCOMPARE(lines, (QStringList{"Change Start Time", "Change Pitch"}));
        // Cancel undid nothing.
        QCOMPARE(e->session.lastDone(), 2L);
    }

    void theSeveralActionsDialogChoosesARunFromTheTop()
    {
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        // One edit of each type in a known order, so the titles in the dialog can be checked line
        // by line although the notes and amounts are random.
        for (int type : {1, 2, 3, 4})
            randomEdit(e, type);
        BoxAnswerer boxes;
        // Undo Several with the third line: three actions, most recent first.
        QStringList lines;
        chooseInSeveralDialog(2, &lines);
        e->mnuUndoSeveral->trigger();
        QCOMPARE(lines,
                 (QStringList{"Change Volume", "Change Pitch", "Change End Time", "Change Start Time"}));
        QCOMPARE(e->session.lastDone(), 1L);
        QCOMPARE(e->mnuUndo->text(), QStringLiteral("&Undo Last Action (Change Start Time)"));
        QCOMPARE(e->mnuRedo->text(), QStringLiteral("&Redo Last Action (Change End Time)"));
        // Actions 4, 3 and 2 were undone and number 1 remains, so the end of the log was not
        // reached and no message is due.
        QVERIFY(boxes.texts.isEmpty());

        // Redo lists the undone actions oldest first and speaks of Redo.
        QStringList headings;
        QList<bool> selected;
        whenBoxOpens([&](QDialog *box) {
            auto *d = qobject_cast<frmUndoRedo *>(box);
            if (!d)
                return;
            lines.clear();
            for (int i = 0; i < d->lstActions->count(); ++i)
                lines << d->lstActions->item(i)->text();
            headings << d->lblHdg[0]->text() << d->lblHdg[1]->text() << box->windowTitle();
            // A click on the second line selects it and the line above.
            const QRect r = d->lstActions->visualItemRect(d->lstActions->item(1));
            // The click goes to the viewport, because that is the widget of an item view that
            // receives the mouse, and visualItemRect gives its rectangle in viewport coordinates.
            QTest::mouseClick(d->lstActions->viewport(), Qt::LeftButton, {}, r.center());
            for (int i = 0; i < d->lstActions->count(); ++i)
                selected << d->lstActions->item(i)->isSelected();
            QTest::keyClick(keyTarget(box), Qt::Key_F1);
            QTest::keyClick(keyTarget(box), Qt::Key_Return);
        });
        e->mnuRedoSeveral->trigger();
        QCOMPARE(lines, (QStringList{"Change End Time", "Change Pitch", "Change Volume"}));
        QCOMPARE(headings, (QStringList{"Please select the last action you want to Redo.",
                                        "(All the actions down to the selected one will also be Redone).",
                                        "Kanolu Music: Redo Several Actions"}));
        QCOMPARE(selected, (QList<bool>{true, true, false}));
        QCOMPARE(fx.helpOpenedAt, int16_t(762));
        // Two lines were chosen with one action in effect, so 1 + 2 gives 3 and action 4 is left
        // to redo.
        QCOMPARE(e->session.lastDone(), 3L);
        QCOMPARE(e->mnuRedo->text(), QStringLiteral("&Redo Last Action (Change Volume)"));
    }

    void theLogIsPrivateToOneOpenEditor()
    {
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        randomEdit(e, 2);
        // Kept as a copy, because the editor and its log no longer exist when the path is looked
        // up after closing.
        const QString path = e->session.undoLog.filePath();
        const QFileInfo info(path);
        QVERIFY(info.exists());
        // On Unix, Qt reports the current user's rights in the User flags besides the Owner ones,
        // so the User flags are masked out. What remains has to be exactly read and write for the
        // owner, with nothing for the group or others.
        QCOMPARE(info.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(info.absolutePath() != QFileInfo(QCoreApplication::applicationDirPath()).absoluteFilePath());
        QVERIFY(!QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/undolist.txt")));
        QVERIFY(info.size() > 0);

        // Closing removes it; the next opening starts a log of its own.
        tuneChanged = false;
        e->close();
        // Carries out pending deleteLater calls at once. The editor must really be destroyed
        // before the file is looked for, and the old pointer must not be used from here on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!QFileInfo::exists(path));
        e = fx.editNotes();
        QVERIFY(e);
        QCOMPARE(e->session.actionCount(), 0L);
        QCOMPARE(e->session.lastDone(), 0L);
        QVERIFY(!e->mnuUndo->isEnabled());
        QVERIFY(QFileInfo::exists(e->session.undoLog.filePath()));
        // The new log's file exists as soon as the editor opens, but holds nothing until the first
        // action is recorded.
        QCOMPARE(QFileInfo(e->session.undoLog.filePath()).size(), 0);
    }

    void aDamagedLogUndoesNothingAndSaysSo_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("cutShort");
        // Applied to the last place the text stands: the last action's
        // record moved track 1's note 2 to 1.5 s.
        QTest::newRow("truncated action") << QByteArray() << QByteArray() << true;
        // Each replacement has the same length as the text it replaces, so the file can be
        // overwritten in place. Here the last comma becomes a 9, which joins 51 and 90 into 51990
        // and leaves the record one item short.
        QTest::newRow("wrong item count")
            << QByteArray(",1.5,1.7,51,90") << QByteArray(",1.5,1.7,51990") << false;
        QTest::newRow("text for a number")
            << QByteArray(",1.5,1.7,51,90") << QByteArray(",1.x,1.7,51,90") << false;
        // With the header renumbered to 9, the log has no start for action 3, which is the one F8
        // looks for.
        QTest::newRow("missing header")
            << QByteArray("StartAction=3~") << QByteArray("StartAction=9~") << false;
    }

    void aDamagedLogUndoesNothingAndSaysSo()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, cutShort);
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        randomEdit(e, 3);
        randomEdit(e, 4);
        // A fixed move rather than a random one, so that the text of the last record is known. It
        // becomes action 3, after two intact ones.
        e->session.copyOrMove(1, {{2, 1.5f, 1.7f}}, false);
        const EditorState before = stateOf(e);
        const QString undoCaption = e->mnuUndo->text();

        QFile f(e->session.undoLog.filePath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        if (cutShort) {
            // Takes the last 6 bytes off the file, so the newest record breaks off before its end.
            QVERIFY(f.resize(bytes.size() - 6));
        } else {
            // Checked before replacing, because the random edits above may touch the same note. If
            // its pitch or volume had changed, the text would not be found and the row would test
            // nothing.
            QVERIFY(bytes.contains(from));
            bytes.replace(bytes.lastIndexOf(from), from.size(), to);
            // Reading left the position at the end of the file. Without the seek the changed bytes
            // would be appended after the old ones.
            QVERIFY(f.seek(0));
            QCOMPARE(f.write(bytes), bytes.size());
        }
        f.close();

        BoxAnswerer boxes;
        QTest::keyClick(e, Qt::Key_F8);
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("Error performing action from Undo/Redo list: ")),
                 qPrintable(boxes.texts[0]));
        QVERIFY(boxes.texts[0].contains(QStringLiteral("Nothing has been undone.")));
        QCOMPARE(boxes.titles[0], QStringLiteral("Kanolu Music"));
        // A refusal has to be complete: notes, position, number of actions and captions all stay
        // as they were, so the user can carry on from the same point.
        compareStates(stateOf(e), before);
        QCOMPARE(e->session.lastDone(), 3L);
        QCOMPARE(e->session.actionCount(), 3L);
        QCOMPARE(e->mnuUndo->text(), undoCaption);
        QVERIFY(!e->mnuRedo->isEnabled());
    }

    // Actions of the right shape whose values no edit makes, written to the
    // log as if undone: the bad value stands where a redo takes it from.
    void valuesOutOfRangeRedoNothingAndSaySo_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QList<double>>("record");
        // For note changes the record is track, note, the four old values and then the four new
        // ones. Here the pitch goes from 51 to 200 and all else stays equal, so the pitch alone
        // can be the reason for the refusal.
        QTest::newRow("pitch 200") << 3 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 0.25, 0.45, 200, 90};
        QTest::newRow("pitch -1") << 3 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 0.25, 0.45, -1, 90};
        QTest::newRow("velocity 0") << 4 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 0.25, 0.45, 51, 0};
        QTest::newRow("velocity 200") << 4 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 0.25, 0.45, 51, 200};
        QTest::newRow("start 9e37") << 1 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 9e37, 0.45, 51, 90};
        QTest::newRow("end before time 0") << 2 << QList<double>{1, 2, 0.25, 0.45, 51, 90, 0.25, -1, 51, 90};
        // 3e38 still fits in a float, whose largest value is about 3.4e38. It is therefore read as
        // a proper number, and only a check of its range can refuse it.
        QTest::newRow("space of 3e38 added") << 13 << QList<double>{2.2, 3e38};
        QTest::newRow("end shortened by a gain") << 17 << QList<double>{0, 5};
        QTest::newRow("instrument 300") << 5 << QList<double>{1, 1, 300};
    }

    void valuesOutOfRangeRedoNothingAndSaySo()
    {
        QFETCH(int, type);
        QFETCH(QList<double>, record);
        frmEditNotes *e = openEditor();
        QVERIFY(e);
        // One real edit first, so that action 1 is in effect and the made-up action can follow it
        // as number 2.
        randomEdit(e, 9);
        const auto r = [&record](int i) { return static_cast<float>(record[i]); };
        const auto n = [&record](int i) { return static_cast<int>(record[i]); };
        UndoLog &log = e->session.undoLog;
        QString error;
        // Written straight to the log, past the session's commands, so lastDone stays at 1. An
        // action beyond the last one done is what a redo would take next.
        QVERIFY(log.startAction(2, type, undoActionTitle(type), error));
        // The type decides the shape of the record: three whole numbers for an instrument, two
        // floats for a space, ten values for a note change.
        if (type == 5)
            QVERIFY(log.writeInstChange(n(0), n(1), n(2), error));
        else if (type == 13 || type == 17)
            QVERIFY(log.writeSingles(r(0), r(1), error));
        else
            QVERIFY(log.writeNoteChange({n(0), n(1), r(2), r(3), n(4), n(5), r(6), r(7), n(8), n(9)}, error));
        QVERIFY(e->session.canRedo());
        const EditorState before = stateOf(e);

        BoxAnswerer boxes;
        // The handler is called directly, so the test does not depend on the menu item being
        // enabled. A disabled QAction ignores trigger().
        e->mnuRedo_Click();
        QCOMPARE(boxes.texts.size(), 1);
        QVERIFY2(boxes.texts[0].startsWith(QStringLiteral("Error performing action from Undo/Redo list: ")),
                 qPrintable(boxes.texts[0]));
        // Tells this refusal from the one for a damaged log: the record could be read, and it was
        // a value in it that was turned down.
        QVERIFY2(boxes.texts[0].contains(QStringLiteral("out of range")), qPrintable(boxes.texts[0]));
        QVERIFY(boxes.texts[0].contains(QStringLiteral("Nothing has been redone.")));
        compareStates(stateOf(e), before);
        QCOMPARE(e->session.lastDone(), 1L);
    }
};

QTEST_MAIN(UndoRedoTest)
#include "undo_redo_test.moc"
