// The undo log of the editor's actions, and undoing and redoing them.
#include "core/program_title.h"
#include "core/session_state.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_undo_redo.h"
#include "ui/frm_my_msg_box.h"

#include <QPointer>


namespace kanolu
{

namespace
{

// Both captions are kept without a title. showUndoState builds from them each time, so titles
// never pile up.
const QString undoCaption = QStringLiteral("&Undo Last Action");
const QString redoCaption = QStringLiteral("&Redo Last Action");

void showUndoError(const QString &what, const QString &why)
{
    myMsgBox(what + why, msgOKOnly, QString::fromLatin1(programTitle));
}

// A menu caption with the title of the action it would replay.
QString withTitle(const QString &caption, const QString &title)
{
    return caption + QStringLiteral(" (") + title + u')';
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
    // Nothing can be undone or redone yet. showUndoState enables the actions once the session has
    // steps, and until then F8 and F9 do nothing either.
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
    QString error;
    // A failure is only reported: the editor stays open.
    if (!session.restartUndoLog(error))
        showUndoError(QStringLiteral("Error restarting Undo/Redo list: "), error);
}

void frmEditNotes::removeUndoList()
{
    session.removeUndoLog();
}

// Sets captions and enabled state from the session. A title is asked for only when there is a step
// to take.
void frmEditNotes::showUndoState()
{
    const bool undo = session.canUndo();
    const bool redo = session.canRedo();
    mnuUndo->setText(undo ? withTitle(undoCaption, session.undoTitle()) : undoCaption);
    mnuRedo->setText(redo ? withTitle(redoCaption, session.redoTitle()) : redoCaption);
    mnuUndo->setEnabled(undo);
    mnuUndoSeveral->setEnabled(undo);
    mnuRedo->setEnabled(redo);
    mnuRedoSeveral->setEnabled(redo);
}

void frmEditNotes::mnuUndo_Click()
{
    // Tested here as well as in the menu state, because mnuUndoSeveral_Click calls this method
    // directly.
    if (!session.canUndo())
        return;
    QString error;
    // A step that could not be applied leaves the log and the menus as they
    // were.
    if (!session.undo(error)) {
        myMsgBox(error, msgOKOnly, QString::fromLatin1(programTitle));
        return;
    }
    // Undoing alters the tune as an edit does, so it counts as a change to save. The flag is set
    // only after the step has succeeded.
    tuneChanged = true;
    if (!session.canUndo())
        myMsgBox(QStringLiteral("You have just undone the last action - there are now no more to be undone."),
                 msgOKOnly, QString::fromLatin1(programTitle));
}

void frmEditNotes::mnuRedo_Click()
{
    if (!session.canRedo())
        return;
    QString error;
    // Works as in mnuUndo_Click: a failed step shows its error and leaves tuneChanged alone.
    if (!session.redo(error)) {
        myMsgBox(error, msgOKOnly, QString::fromLatin1(programTitle));
        return;
    }
    tuneChanged = true;
    if (!session.canRedo())
        myMsgBox(QStringLiteral("You have just redone the last action - there are now no more to be redone."),
                 msgOKOnly, QString::fromLatin1(programTitle));
}

namespace
{

// Shows the several-actions dialog for undo (-1) or redo (-2); the number
// of steps chosen, 0 for none.
long chooseSeveralActions(frmEditNotes *editor, int32_t mode)
{
    // One variable carries the mode in and the choice out. A negative value afterwards means
    // nothing was chosen; otherwise it counts from 0, so 0 gives 1 step and 4 gives 5.
    severalActions = mode;
    QPointer<frmUndoRedo> dialog =
        new frmUndoRedo(editor, editor->session.lastDone(), editor->session.actionCount(),
                        [editor](long n, QString &error) { return editor->session.undoLog.title(n, error); });
    dialog->exec();
    delete dialog.data();
    return severalActions >= 0 ? static_cast<long>(severalActions) + 1 : 0;
}

} // namespace

void frmEditNotes::mnuUndoSeveral_Click()
{
    QPointer<frmEditNotes> self(this);
    const long steps = chooseSeveralActions(this, -1);
    // The form is tested before the session, which is its member: each step may show a message,
    // and the form may be gone when that closes. canUndo ends the loop early if the log runs out.
    for (long i = 0; i < steps && self && session.canUndo(); ++i) {
        // A step that fails leaves lastDone where it was. Comparing the two is how the loop
        // notices, since mnuUndo_Click returns nothing.
        const long before = session.lastDone();
        mnuUndo_Click();
        // A step that failed would fail again.
        if (!self || session.lastDone() == before)
            break;
    }
}

void frmEditNotes::mnuRedoSeveral_Click()
{
    QPointer<frmEditNotes> self(this);
    const long steps = chooseSeveralActions(this, -2);
    for (long i = 0; i < steps && self && session.canRedo(); ++i) {
        // The same test as for undoing: without it a failing step would show its error once for
        // each step still to go.
        const long before = session.lastDone();
        mnuRedo_Click();
        if (!self || session.lastDone() == before)
            break;
    }
}

} // namespace kanolu
