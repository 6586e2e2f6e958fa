/*
 * Builds a modal list of action titles and turns the chosen row into a number the caller reads
 * back. The constructor takes its direction from severalActions, sets up the controls, connects
 * the signals and only then fills the list. Moving the current row or altering the selection leads
 * to one handler that selects the run from the top row down to the current one. OK stores the
 * current row in severalActions, the same variable that brought the direction in, so the direction
 * has to be read first.
 */
#include "editor/frm_undo_redo.h"

#include "core/program_title.h"
#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace kanolu
{

int32_t severalActions = 0;

namespace
{

constexpr int16_t undoSeveralHelpTopic = 761;
constexpr int16_t redoSeveralHelpTopic = 762;

// Positions in twips.
constexpr double formWidth = 7350, formHeight = 4440;
constexpr double listLeft = 120, listTop = 1080, listWidth = 7080, listHeight = 2520;
constexpr double buttonTop = 3810, buttonWidth = 1200, buttonHeight = 420;

} // namespace

frmUndoRedo::frmUndoRedo(QWidget *parent, long lastDone, long count, TitleReader titleOf) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmUndoRedo"));
    // Only -2 means redo; any other value gives the undo form of the dialog.
    const bool redo = severalActions == -2;
    prepareDialogWindow(this, redo ? QStringLiteral("Redo Several Actions")
                                   : QStringLiteral("Undo Several Actions"));
    m_helpTopic = redo ? redoSeveralHelpTopic : undoSeveralHelpTopic;
    helpTopic = m_helpTopic;
    // helpTopic is shared with other windows, so this dialog keeps its own copy and sets it again
    // on activation.
    setHelpTopicOnActivation(this, [this] { helpTopic = m_helpTopic; });

    const QFont bold = programFont(9.75, true);
    QString first = QStringLiteral("Please select the last action you want to Undo.");
    QString second = QStringLiteral("(All the actions down to the selected one will also be Undone).");
    // The replacement is case-sensitive and turns Undo into Redo and Undone into Redone.
    if (redo) {
        first.replace(QStringLiteral("Un"), QStringLiteral("Re"));
        second.replace(QStringLiteral("Un"), QStringLiteral("Re"));
    }
    lblHdg[0] = addLabel(this, QStringLiteral("lblHdg0"), first, bold, 120, 120);
    lblHdg[1] = addLabel(this, QStringLiteral("lblHdg1"), second, bold, 120, 420);
    auto *box = new CaptionLabel(QStringLiteral("A"), 0, this);
    box->setObjectName(QStringLiteral("picActionsHdg"));
    box->setFont(bold);
    box->setCursor(Qt::PointingHandCursor);
    box->resize(box->sizeHint());
    picActionsHdg = box;
    // lstActions is created further down; the lambda reads the member only when clicked, by which
    // time it is set.
    onPictureClick(box, [this] { lstActions->setFocus(Qt::MouseFocusReason); });
    lblHdg[2] = addLabel(this, QStringLiteral("lblHdg2"), QStringLiteral("ctions:"), bold, 0, 780);
    // The letter box and the label together read as one word, so the box takes the list's left
    // edge, centred on the label's height, and the label then moves to the box's right edge.
    box->move(twipsToPixelsX(listLeft), lblHdg[2]->y() + (lblHdg[2]->height() - box->height()) / 2);
    lblHdg[2]->move(box->x() + box->width(), lblHdg[2]->y());

    lstActions = new QListWidget(this);
    lstActions->setObjectName(QStringLiteral("lstActions"));
    setGeometryTwips(lstActions, listLeft, listTop, listWidth, listHeight);
    // The lines shown selected are always the top one down to the current
    // one: whatever the list's own selecting does is put back to that run.
    lstActions->setSelectionMode(QAbstractItemView::MultiSelection);

    cmdOK = makeCaptionButton(QStringLiteral("OK"), 0, this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // In twips, OK starts at 7350 - 2400 - 270 = 4680 and ends at 5880, which leaves 150 before
    // Cancel at 6030.
    setGeometryTwips(cmdOK, formWidth - 2 * buttonWidth - 270, buttonTop, buttonWidth, buttonHeight);
    cmdOK->setDefault(true);
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setGeometryTwips(cmdCancel, formWidth - buttonWidth - 120, buttonTop, buttonWidth, buttonHeight);

    connect(lstActions, &QListWidget::currentRowChanged, this, [this] { lstActions_Click(); });
    connect(lstActions, &QListWidget::itemSelectionChanged, this, [this] { lstActions_Click(); });
    connect(cmdOK, &QPushButton::clicked, this, &frmUndoRedo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmUndoRedo::cmdCancel_Click);
    new HeadingHighlight(lstActions, lblHdg[2]);

    // With lastDone 3 and count 5, redo lists actions 4 and 5, while undo lists 3, 2 and 1.
    if (redo) {
        for (long n = lastDone + 1; n <= count; ++n)
            addTitle(n, titleOf);
    } else {
        for (long n = lastDone; n >= 1; --n)
            addTitle(n, titleOf);
    }
    // The signals are already connected, so making row 0 current also selects it through
    // lstActions_Click.
    if (lstActions->count() > 0)
        lstActions->setCurrentRow(0);

    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));
    centreForm(this);
    readKeysFirst();
    lstActions->setFocus(Qt::OtherFocusReason);
}

frmUndoRedo::~frmUndoRedo() = default;

void frmUndoRedo::addTitle(long number, const TitleReader &titleOf)
{
    QString error;
    const QString title = titleOf(number, error);
    if (!error.isEmpty()) {
        myMsgBox(QStringLiteral("Error reading actions for Undo/Redo: ") + error, msgOKOnly,
                 QString::fromLatin1(programTitle));
        return;
    }
    if (!title.isEmpty())
        lstActions->addItem(title);
}

void frmUndoRedo::lstActions_Click()
{
    // setSelected below emits itemSelectionChanged, which calls this method again; the flag makes
    // those nested calls return at once.
    if (m_selecting)
        return;
    m_selecting = true;
    const int current = lstActions->currentRow();
    // With row 2 current in a list of five, rows 0 to 2 become selected and rows 3 and 4
    // deselected.
    for (int i = 0; i < lstActions->count(); ++i)
        lstActions->item(i)->setSelected(i <= current);
    m_selecting = false;
}

void frmUndoRedo::cmdOK_Click()
{
    // Rows count from 0, so choosing the third line stores 2.
    severalActions = lstActions->currentRow();
    accept();
}

void frmUndoRedo::cmdCancel_Click()
{
    reject();
}

bool frmUndoRedo::handleKey(QKeyEvent *event)
{
    // Shift is not tested, so Shift+A still reaches the list, while Ctrl and Alt combinations are
    // left unhandled here.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_A:
        lstActions->setFocus(Qt::ShortcutFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the default button, unless another has the focus.
        if (!pressFocusedButton(cmdOK))
            cmdOK_Click();
        return true;
    case Qt::Key_F1:
        helpTopic = m_helpTopic;
        openHelpScreen(this);
        return true;
    default:
        return okCancelKey(event, [this] { cmdOK_Click(); }, [this] { cmdCancel_Click(); });
    }
}

} // namespace kanolu
