/*
 * Asks what to do with an unsaved tune, offering a quick save under a ready-made name, a save
 * under a name still to be asked for, or no save. The constructor builds the window from the
 * prompt text and the next tune name, and ties each button to its slot. The two saving slots hand
 * the work to the main window and turn its true or false into an answer. Each slot then closes the
 * dialog with accept(), so the outcome lies in m_answer and not in the dialog's result code.
 */
#include "main_window/frm_save.h"

#include "core/common_routines.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "ui/dialog_support.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace kanolu
{

// Read once, when the dialog is constructed, so it must be set before then; a later change does
// not reach the heading.
QString savePrompt;

namespace
{

constexpr int16_t helpTopicSavePrompt = 541;

// Places in twips.
constexpr double formWidth = 6480;
constexpr double leftEdge = 240;
constexpr double buttonWidth = 1575, buttonHeight = 435;
constexpr double textLeft = leftEdge + buttonWidth + 180;
constexpr double rowTops[] = {1020, 1620, 2220};
constexpr double textDrop = 75; // a text's top below its button's top
// The last row ends at 2220 + 435 = 2655, which leaves 255 below it, close to the side margin.
constexpr double formHeight = 2910;

} // namespace

frmSave::frmSave(frmMain *main, QWidget *parent) : KeyFirstDialog(parent), m_main(main)
{
    setObjectName(QStringLiteral("frmSave"));
    prepareDialogWindow(this, QStringLiteral("Save Tune"));

    lblHdg = new QLabel(savePrompt, this);
    lblHdg->setObjectName(QStringLiteral("lblHdg"));
    lblHdg->setFont(programFont(9.75, true));
    lblHdg->setWordWrap(true);
    lblHdg->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(lblHdg, leftEdge, 180, formWidth - 2 * leftEdge, 720);

    cmdQuickSave = makeCaptionButton(QStringLiteral("Quick Save"), 0, this);
    cmdQuickSave->setObjectName(QStringLiteral("cmdQuickSave"));
    setGeometryTwips(cmdQuickSave, leftEdge, rowTops[0], buttonWidth, buttonHeight);
    cmdSaveAs = makeCaptionButton(QStringLiteral("Save As ..."), 0, this);
    cmdSaveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    setGeometryTwips(cmdSaveAs, leftEdge, rowTops[1], buttonWidth, buttonHeight);
    cmdNoSave = makeCaptionButton(QStringLiteral("No Save"), 0, this);
    cmdNoSave->setObjectName(QStringLiteral("cmdNoSave"));
    setGeometryTwips(cmdNoSave, leftEdge, rowTops[2], buttonWidth, buttonHeight);

    Label1 = new QLabel(QStringLiteral("(Tune will be saved as"), this);
    Label1->move(twipsToPixelsX(textLeft), twipsToPixelsY(rowTops[0] + textDrop));
    Label1->adjustSize();
    // Worked out once, at construction, for display only: the quick save is called without this
    // name.
    lblQuickSaveName = new QLabel(nextTuneName(userFolder), this);
    lblQuickSaveName->setObjectName(QStringLiteral("lblQuickSaveName"));
    lblQuickSaveName->setFont(programFont(9.75, true));
    lblQuickSaveName->adjustSize();
    lblRBracket = new QLabel(QStringLiteral(")."), this);
    lblRBracket->setObjectName(QStringLiteral("lblRBracket"));
    lblRBracket->adjustSize();
    // The three read as one sentence: the name one blank after "as", the
    // ")." against the name however long it is. Each is placed where the
    // words before it end, not where their label does.
    lblQuickSaveName->move(Label1->x() + Label1->fontMetrics().horizontalAdvance(Label1->text() + u' '),
                           Label1->y());
    lblRBracket->move(lblQuickSaveName->x() +
                          lblQuickSaveName->fontMetrics().horizontalAdvance(lblQuickSaveName->text()),
                      Label1->y());
    Label2 = new QLabel(QStringLiteral("(You will be asked for the file name next)."), this);
    Label2->move(twipsToPixelsX(textLeft), twipsToPixelsY(rowTops[1] + textDrop));
    Label2->adjustSize();

    connect(cmdQuickSave, &QPushButton::clicked, this, &frmSave::cmdQuickSave_Click);
    connect(cmdSaveAs, &QPushButton::clicked, this, &frmSave::cmdSaveAs_Click);
    connect(cmdNoSave, &QPushButton::clicked, this, &frmSave::cmdNoSave_Click);

    // A long tune name pushes the bracket to the right, so the window widens to keep leftEdge
    // clear after it. With a short name the 6480 twips hold.
    const int width = std::max(twipsToPixelsX(formWidth),
                               lblRBracket->x() + lblRBracket->width() + twipsToPixelsX(leftEdge));
    setFixedSize(width, twipsToPixelsY(formHeight));
    readKeysFirst();
    centreForm(this);
}

void frmSave::cmdQuickSave_Click()
{
    // The save may still be running when another press arrives; the flag keeps it from starting a
    // second save or changing the answer.
    if (m_busy)
        return;
    m_busy = true;
    // No main window counts as notSaved, just like a save that returns false. The dialog closes in
    // either case, so the caller has to check the answer.
    m_answer = m_main && m_main->quickSaveTune() ? saved : notSaved;
    m_busy = false;
    accept();
}

void frmSave::cmdSaveAs_Click()
{
    if (m_busy)
        return;
    m_busy = true;
    m_answer = m_main && m_main->saveTuneAs() ? saved : notSaved;
    m_busy = false;
    accept();
}

void frmSave::cmdNoSave_Click()
{
    // Only checks the flag, since nothing here takes time; noSave must not replace the answer of a
    // save under way.
    if (m_busy)
        return;
    m_answer = noSave;
    accept();
}

bool frmSave::event(QEvent *event)
{
    // Set again at every activation, because another window may have changed the shared topic in
    // the meantime.
    if (event->type() == QEvent::WindowActivate)
        helpTopic = helpTopicSavePrompt;
    return QDialog::event(event);
}

// Returns true for a key used up here, even if its button could not be pressed. Ctrl combinations
// are left alone, while Shift makes no difference: Q and Shift+Q both mean Quick Save.
bool frmSave::handleKey(QKeyEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_Q:
        pressIfActionable(cmdQuickSave);
        return true;
    case Qt::Key_S:
        pressIfActionable(cmdSaveAs);
        return true;
    case Qt::Key_N:
        pressIfActionable(cmdNoSave);
        return true;
    case Qt::Key_F1:
        // The main window's sections set their own topics as their
        // controls gain the focus, which may come after this window's
        // activation.
        helpTopic = helpTopicSavePrompt;
        openHelpScreen(this);
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
