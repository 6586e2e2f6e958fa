// The undo log of the editor's actions, and undoing and redoing them.
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_undo_redo.h"
#include "ui/frm_my_msg_box.h"

#include <QPointer>

#include <algorithm>
#include <unordered_set>

namespace kanolu
{

namespace
{

const QString undoCaption = QStringLiteral("&Undo Last Action");
const QString redoCaption = QStringLiteral("&Redo Last Action");

void showUndoError(const QString &what, const QString &why)
{
    myMsgBox(what + why, msgOKOnly, QString::fromLatin1(programTitle));
}

// The part of a caption from its first "(" on: the title in parentheses.
QString titlePart(const QString &caption)
{
    const qsizetype open = caption.indexOf(u'(');
    return open < 0 ? QString() : caption.mid(open);
}

QString withTitlePart(const QString &caption, const QString &part)
{
    return part.isEmpty() ? caption : caption + u' ' + part;
}

bool selectsReplayedNotes(int type)
{
    switch (type) {
    case actionStartTime:
    case actionEndTime:
    case actionPitch:
    case actionVolume:
    case actionMove:
    case actionLineUp:
    case actionMoveToLine:
        return true;
    default:
        return false;
    }
}

} // namespace

void frmEditNotes::buildUndoMenuItems()
{
    mnuUndo = mnuEdit->addAction(undoCaption);
    mnuUndo->setObjectName(QStringLiteral("mnuUndo"));
    mnuUndo->setShortcut(QKeySequence(Qt::Key_F8));
    mnuUndoSeveral = mnuEdit->addAction(QStringLiteral("Undo &Several Actions ..."));
    mnuUndoSeveral->setObjectName(QStringLiteral("mnuUndoSeveral"));
    mnuEdit->addSeparator();
    mnuRedo = mnuEdit->addAction(redoCaption);
    mnuRedo->setObjectName(QStringLiteral("mnuRedo"));
    mnuRedo->setShortcut(QKeySequence(Qt::Key_F9));
    mnuRedoSeveral = mnuEdit->addAction(QStringLiteral("Redo S&everal Actions ..."));
    mnuRedoSeveral->setObjectName(QStringLiteral("mnuRedoSeveral"));
    mnuEdit->addSeparator();
    for (QAction *a : {mnuUndo, mnuUndoSeveral, mnuRedo, mnuRedoSeveral})
        a->setEnabled(false);
    connect(mnuUndo, &QAction::triggered, this, [this] { mnuUndo_Click(); });
    connect(mnuUndoSeveral, &QAction::triggered, this, [this] { mnuUndoSeveral_Click(); });
    connect(mnuRedo, &QAction::triggered, this, [this] { mnuRedo_Click(); });
    connect(mnuRedoSeveral, &QAction::triggered, this, [this] { mnuRedoSeveral_Click(); });
}

void frmEditNotes::restartUndoList()
{
    // Each opening starts a log of its own: nothing of an earlier editor's
    // actions can be undone here.
    undoActionCount = 0;
    undoLastDone = 0;
    actionTitle.clear();
    mnuUndo->setText(undoCaption);
    mnuRedo->setText(redoCaption);
    for (QAction *a : {mnuUndo, mnuUndoSeveral, mnuRedo, mnuRedoSeveral})
        a->setEnabled(false);
    QString error;
    if (!undoLog.create(error))
        showUndoError(QStringLiteral("Error restarting Undo/Redo list: "), error);
}

void frmEditNotes::removeUndoList()
{
    undoLog.remove();
}

void frmEditNotes::startEditAction(int actionType)
{
    QString error;
    if (undoLastDone < undoActionCount) {
        // The undone actions are given up: a redo after this edit would
        // replay them over notes they no longer describe.
        undoActionCount = undoLastDone;
        if (!undoLog.cutAfter(undoLastDone, error))
            showUndoError(QStringLiteral("Error recording action for Undo/Redo list: "), error);
    }
    ++undoActionCount;
    const QString title = undoActionTitle(actionType);
    if (!title.isEmpty())
        actionTitle = title;
    if (!undoLog.startAction(undoActionCount, actionType, actionTitle, error))
        showUndoError(QStringLiteral("Error recording action for Undo/Redo list: "), error);
}

void frmEditNotes::addChangeNoteToUndoList(int trackNum, int noteIdx, float oldStartTime, float oldEndTime,
                                           int oldNoteNum, int oldVolume, float newStartTime,
                                           float newEndTime, int newNoteNum, int newVolume)
{
    QString error;
    if (!undoLog.writeNoteChange({trackNum, noteIdx, oldStartTime, oldEndTime, oldNoteNum, oldVolume,
                                  newStartTime, newEndTime, newNoteNum, newVolume},
                                 error))
        showUndoError(QStringLiteral("Error adding 'change of note' to Undo/Redo list: "), error);
}

void frmEditNotes::addChangeInstToUndoList(int trackNum, int oldInst, int newInst)
{
    QString error;
    if (!undoLog.writeInstChange(trackNum, oldInst, newInst, error))
        showUndoError(QStringLiteral("Error adding 'change of instrument' to Undo/Redo list: "), error);
}

void frmEditNotes::writeEditActionInt(int intVal1, int intVal2)
{
    QString error;
    if (!undoLog.writeInts(intVal1, intVal2, error))
        showUndoError(QStringLiteral("Error adding action to Undo/Redo list: "), error);
}

void frmEditNotes::writeEditActionSng(float sngVal1, float sngVal2)
{
    QString error;
    if (!undoLog.writeSingles(sngVal1, sngVal2, error))
        showUndoError(QStringLiteral("Error adding action to Undo/Redo list: "), error);
}

void frmEditNotes::endEditAction()
{
    undoLastDone = undoActionCount;
    mnuUndo->setText(undoCaption + QStringLiteral(" (") + actionTitle + u')');
    mnuUndo->setEnabled(true);
    mnuUndoSeveral->setEnabled(true);
    mnuRedo->setText(redoCaption);
    mnuRedo->setEnabled(false);
    mnuRedoSeveral->setEnabled(false);
}

QString frmEditNotes::getEditActionTitle(long actionNum)
{
    QString error;
    const QString title = undoLog.title(actionNum, error);
    if (!error.isEmpty())
        showUndoError(QStringLiteral("Error reading action for Undo/Redo: "), error);
    return title;
}

void frmEditNotes::doMove(const QStringList &fields, bool undoing, bool leaveSelected,
                          std::array<bool, 5> &initialised)
{
    if (fields.size() != 10)
        return;
    const UndoNoteChange c{fields[0].toInt(), fields[1].toInt(), fields[2].toFloat(), fields[3].toFloat(),
                           fields[4].toInt(), fields[5].toInt(), fields[6].toFloat(), fields[7].toFloat(),
                           fields[8].toInt(), fields[9].toInt()};
    applyNoteChange(c, undoing, leaveSelected, initialised);
}

void frmEditNotes::applyNoteChange(const UndoNoteChange &c, bool undoing, bool leaveSelected,
                                   std::array<bool, 5> &initialised)
{
    const int track = c.track;
    const int idx = c.noteIdx;
    if (track < 1 || track > 4 || idx < 1 || idx > notes.numNotes(track))
        return;
    EditorNote &n = notes.note(track, idx);
    n.startTime = undoing ? c.oldStart : c.newStart;
    n.endTime = undoing ? c.oldEnd : c.newEnd;
    n.value = static_cast<int16_t>(undoing ? c.oldNote : c.newNote);
    n.volume = static_cast<int16_t>(undoing ? c.oldVolume : c.newVolume);
    positionNote(track, idx, n.startTime, n.endTime, track == 4 ? rhythmNoteValue(n.value) : n.value);
    // A deleted note moves with the others but is never selected.
    if (!leaveSelected || !n.present)
        return;
    if (!initialised[static_cast<size_t>(track)]) {
        deselectAllNotesInTrack(track);
        initialised[static_cast<size_t>(track)] = true;
    }
    selectNote(track, idx);
}

bool frmEditNotes::doActions(long actionNum, bool undoing)
{
    UndoAction action;
    QString error;
    bool fits = undoLog.readAction(actionNum, action, error);
    // Every note the action names must be one this editor holds, before any
    // of it is applied.
    for (const UndoRecord &r : action.records) {
        if (!fits)
            break;
        int track = 0, idx = 0;
        if (r.kind == UndoRecordKind::noteChange) {
            track = r.note.track;
            idx = r.note.noteIdx;
        } else if (r.kind == UndoRecordKind::twoInts && action.type != actionPlaybackRate) {
            track = r.ints[0];
            idx = r.ints[1];
        } else {
            continue;
        }
        if (idx > notes.numNotes(track)) {
            fits = false;
            error = QStringLiteral("Action %1 of the Undo/Redo list names a note the tune does not have "
                                   "(track %2, note %3).")
                        .arg(actionNum)
                        .arg(track)
                        .arg(idx);
        }
    }
    // Values out of place (a pitch of 200, a time of 9e37) would land in the
    // notes and later in the file: the action is refused whole.
    QString why;
    if (fits && !undoValuesInRange(
                    action, std::max(editLengthFor(maxRecordSecs), static_cast<float>(tuneLen)), why)) {
        fits = false;
        error = QStringLiteral("Action %1 of the Undo/Redo list is damaged (%2).").arg(actionNum).arg(why);
    }
    if (!fits) {
        showUndoError(QStringLiteral("Error performing action from Undo/Redo list: "),
                      error + (undoing ? QStringLiteral(" Nothing has been undone.")
                                       : QStringLiteral(" Nothing has been redone.")));
        return false;
    }

    std::array<bool, 5> hasBeenInitialised{};
    const bool select = selectsReplayedNotes(action.type);
    // Records stay in their order both ways. A note changed twice in one
    // action has its value from before the action in its first record only,
    // so an undo takes that one and passes over the later ones.
    std::unordered_set<int64_t> restored;
    const auto change = [&](const UndoNoteChange &c, bool leaveSelected) {
        if (undoing && !restored.insert(int64_t(c.track) << 32 | uint32_t(c.noteIdx)).second)
            return;
        applyNoteChange(c, undoing, leaveSelected, hasBeenInitialised);
    };
    // Space added at the start or inside, or removed from the start: the
    // change of length is made after the notes moved.
    float lengthAfter = 0;
    bool changeLengthAfter = false;
    for (size_t i = 0; i < action.records.size(); ++i) {
        const UndoRecord &r = action.records[i];
        switch (action.type) {
        case actionInstrument:
            changeInstA(r.ints[0], undoing ? r.ints[1] : r.ints[2]);
            break;
        case actionPlaybackRate:
            applyPlayRateStep(static_cast<int16_t>(undoing ? r.ints[0] : r.ints[1]));
            break;
        case actionDelete:
        case actionInsert:
        case actionCopyToLine: {
            const int track = r.ints[0];
            const int idx = r.ints[1];
            // Undoing a delete, or redoing an insert or a copy, brings the
            // note back.
            if ((action.type == actionDelete) == undoing) {
                deleteOrReinstateNote(track, idx, false);
                if (action.type != actionCopyToLine) {
                    if (!hasBeenInitialised[static_cast<size_t>(track)]) {
                        deselectAllNotesInTrack(track);
                        hasBeenInitialised[static_cast<size_t>(track)] = true;
                    }
                    selectNote(track, idx);
                }
            } else {
                // A hidden note is never selected.
                deselectNote(track, idx);
                deleteOrReinstateNote(track, idx, true);
            }
            break;
        }
        case actionAddSpaceStart:
        case actionAddSpaceInside:
            if (i == 0) {
                if (undoing) {
                    lengthAfter = -r.singles[1];
                    changeLengthAfter = true;
                } else {
                    extendEnd(r.singles[1], false);
                }
            } else {
                change(r.note, false);
            }
            break;
        case actionAddSpaceEnd:
        case actionRemoveSpaceEnd:
            extendEnd(undoing ? -r.singles[1] : r.singles[1], true);
            break;
        case actionRemoveSpaceStart:
            // The amount is the space removed, a positive number.
            if (i == 0) {
                if (undoing) {
                    extendEnd(r.singles[1], false);
                } else {
                    lengthAfter = -r.singles[1];
                    changeLengthAfter = true;
                }
            } else {
                change(r.note, false);
            }
            break;
        default:
            change(r.note, select);
            break;
        }
    }
    if (changeLengthAfter)
        extendEnd(lengthAfter, false);
    return true;
}

void frmEditNotes::mnuUndo_Click()
{
    if (undoLastDone < 1)
        return;
    QPointer<frmEditNotes> self(this);
    // A step that could not be applied leaves the counters and the menus as
    // they were.
    if (!doActions(undoLastDone, true) || !self)
        return;
    const QString undone = titlePart(mnuUndo->text());
    --undoLastDone;
    tuneChanged = true;
    mnuRedo->setText(withTitlePart(redoCaption, undone));
    mnuRedo->setEnabled(true);
    mnuRedoSeveral->setEnabled(true);
    if (undoLastDone != 0) {
        mnuUndo->setText(undoCaption + QStringLiteral(" (") + getEditActionTitle(undoLastDone) + u')');
        mnuUndo->setEnabled(true);
        mnuUndoSeveral->setEnabled(true);
        return;
    }
    mnuUndo->setText(undoCaption);
    mnuUndo->setEnabled(false);
    mnuUndoSeveral->setEnabled(false);
    myMsgBox(QStringLiteral("You have just undone the last action - there are now no more to be undone."),
             msgOKOnly, QString::fromLatin1(programTitle));
}

void frmEditNotes::mnuRedo_Click()
{
    if (undoLastDone >= undoActionCount)
        return;
    QPointer<frmEditNotes> self(this);
    if (!doActions(undoLastDone + 1, false) || !self)
        return;
    const QString redone = titlePart(mnuRedo->text());
    ++undoLastDone;
    tuneChanged = true;
    mnuUndo->setText(withTitlePart(undoCaption, redone));
    mnuUndo->setEnabled(true);
    mnuUndoSeveral->setEnabled(true);
    if (undoLastDone != undoActionCount) {
        mnuRedo->setText(redoCaption + QStringLiteral(" (") + getEditActionTitle(undoLastDone + 1) + u')');
        mnuRedo->setEnabled(true);
        mnuRedoSeveral->setEnabled(true);
        return;
    }
    mnuRedo->setText(redoCaption);
    mnuRedo->setEnabled(false);
    mnuRedoSeveral->setEnabled(false);
    myMsgBox(QStringLiteral("You have just redone the last action - there are now no more to be redone."),
             msgOKOnly, QString::fromLatin1(programTitle));
}

namespace
{

// Shows the several-actions dialog for undo (-1) or redo (-2); the number
// of steps chosen, 0 for none.
long chooseSeveralActions(frmEditNotes *editor, int32_t mode)
{
    severalActions = mode;
    QPointer<frmUndoRedo> dialog =
        new frmUndoRedo(editor, editor->undoLastDone, editor->undoActionCount,
                        [editor](long n, QString &error) { return editor->undoLog.title(n, error); });
    dialog->exec();
    delete dialog.data();
    return severalActions >= 0 ? static_cast<long>(severalActions) + 1 : 0;
}

} // namespace

void frmEditNotes::mnuUndoSeveral_Click()
{
    QPointer<frmEditNotes> self(this);
    const long steps = chooseSeveralActions(this, -1);
    for (long i = 0; i < steps && self && mnuUndo->isEnabled(); ++i) {
        const long before = undoLastDone;
        mnuUndo_Click();
        // A step that failed would fail again.
        if (!self || undoLastDone == before)
            break;
    }
}

void frmEditNotes::mnuRedoSeveral_Click()
{
    QPointer<frmEditNotes> self(this);
    const long steps = chooseSeveralActions(this, -2);
    for (long i = 0; i < steps && self && mnuRedo->isEnabled(); ++i) {
        const long before = undoLastDone;
        mnuRedo_Click();
        if (!self || undoLastDone == before)
            break;
    }
}

} // namespace kanolu
