/*
 * Builds a two-page dialog from two frames laid over the same rectangle, with setPageControls
 * showing one of them according to m_currentPage. The constructor takes its texts from
 * hintText(nextHintID), so nextHintID must be set before the dialog is made. Button clicks turn
 * the page or finish, and handleKey leads keys to the same buttons and options. The choices stay
 * in the radio buttons until cmdFinish_Click reads both pages at once and writes the shared hint
 * variables.
 */
#include "help/frm_hints.h"

#include "core/session_state.h"
#include "core/startup_hints.h"
#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <algorithm>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicHintPage = 441;
constexpr int16_t helpTopicStillUsePage = 442;

// Positions in twips.
constexpr double formWidth = 7200, formHeight = 5430;
// The pages end at 120 + 4560 = 4680, 150 twips above the buttons at 4830, so a taller page means
// moving the buttons and the form's bottom edge too.
constexpr double pageLeft = 120, pageTop = 120, pageWidth = 6960, pageHeight = 4560;
constexpr double textLeft = 120, textWidth = 6720;
constexpr double detailsTop = 840, detailsHeight = 1200;
constexpr double buttonTop = 4830, buttonWidth = 1380, buttonHeight = 420;

QLabel *makeLabel(const QString &text, QWidget *parent, const char *name, bool bold = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    if (bold)
        l->setFont(programFont(9.75, true));
    return l;
}

// An option whose caption leaves a gap of blanks where the picture of its
// boxed access letter is drawn over it.
QRadioButton *makeBoxedOption(const QString &caption, const QString &letter, QWidget *parent,
                              const char *name, QLabel *&picture, double left, double top, double width,
                              double height)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    setGeometryTwips(option, left, top, width, height);
    picture = new QLabel(parent);
    // name + 3 drops the "opt" prefix, so "optMoveOn" names its picture "picMoveOn"; name must
    // have at least three characters.
    picture->setObjectName(QStringLiteral("pic") + QLatin1String(name + 3));
    const QPixmap face = accessCaptionPixmap(letter, 0, programFont());
    picture->setPixmap(face);
    // Worked out from the option's geometry, so this must follow setGeometryTwips above; both
    // share a parent, so their coordinates agree. A 20-pixel option at y 50 with a 16-pixel face
    // puts the picture at 52.
    picture->setGeometry(accessPictureLeft(option, face.width()),
                         option->y() + (option->height() - face.height()) / 2, face.width(), face.height());
    picture->raise();
    return option;
}

} // namespace

frmHints::frmHints(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmHints"));
    prepareDialogWindow(this, QStringLiteral("Program Hints"));

    fraPage1 = new QFrame(this);
    fraPage1->setObjectName(QStringLiteral("fraPage1"));
    setGeometryTwips(fraPage1, pageLeft, pageTop, pageWidth, pageHeight);
    Label1 = makeLabel(QStringLiteral("Hint number"), fraPage1, "Label1", true);
    setGeometryTwips(Label1, textLeft, 120, 1140, 285);
    lblHintNum = makeLabel(QString(), fraPage1, "lblHintNum", true);
    setGeometryTwips(lblHintNum, textLeft + 1170, 120, 600, 285);
    // The heading on one line, however wide the screen's font sets it; the
    // number follows it.
    Label1->setWordWrap(false);
    // Grows the label only when its text needs more than the 1140 twips given; the number then
    // moves right to keep the layout's gap of 30 twips.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->height());
    lblHintNum->move(std::max(lblHintNum->x(), Label1->x() + Label1->width() + twipsToPixelsX(30)),
                     lblHintNum->y());
    lblHintHdg = makeLabel(QString(), fraPage1, "lblHintHdg", true);
    setGeometryTwips(lblHintHdg, textLeft, 480, textWidth, 300);
    lblHintDets = makeLabel(QString(), fraPage1, "lblHintDets");
    setGeometryTwips(lblHintDets, textLeft, detailsTop, textWidth, detailsHeight);

    // Radio buttons with one parent exclude each other, so the three options here form one group
    // and the two on fraPage2 another. As a child of fraPage1, this frame also disappears with
    // page 1.
    fraTurnOn = new QFrame(fraPage1);
    fraTurnOn->setObjectName(QStringLiteral("fraTurnOn"));
    setGeometryTwips(fraTurnOn, textLeft, 2160, textWidth, 2280);
    lblTurnOnHdg =
        makeLabel(QStringLiteral("Do you want to turn these features on?"), fraTurnOn, "lblTurnOnHdg", true);
    setGeometryTwips(lblTurnOnHdg, 0, 0, textWidth, 300);
    optTurnOnNow = makeBoxedOption(QStringLiteral("     urn on now"), QStringLiteral("T"), fraTurnOn,
                                   "optTurnOnNow", picTurnOnNow, 240, 360, 6360, 300);
    optRemindLater =
        makeBoxedOption(QStringLiteral("     emind me later (don't turn on yet)"), QStringLiteral("R"),
                        fraTurnOn, "optRemindLater", picRemindLater, 240, 690, 6360, 300);
    optMoveOn = makeBoxedOption(QStringLiteral("     on't remind me about"), QStringLiteral("D"), fraTurnOn,
                                "optMoveOn", picMoveOn, 240, 1020, 6360, 300);
    // A boxed letter chooses its option, as its key does.
    onPictureClick(picTurnOnNow, [this] { choose(optTurnOnNow); });
    onPictureClick(picRemindLater, [this] { choose(optRemindLater); });
    onPictureClick(picMoveOn, [this] { choose(optMoveOn); });
    lblMenuOpt = makeLabel(QString(), fraTurnOn, "lblMenuOpt");
    setGeometryTwips(lblMenuOpt, 0, 1470, textWidth, 780);

    fraPage2 = new QFrame(this);
    fraPage2->setObjectName(QStringLiteral("fraPage2"));
    lblStillUseHdg = makeLabel(QString(), fraPage2, "lblStillUseHdg", true);
    setGeometryTwips(lblStillUseHdg, textLeft, 240, textWidth, 540);
    optContinueHints = makeBoxedOption(
        QStringLiteral("     ontinue showing me hints at appropriate times as I use the program."),
        QStringLiteral("C"), fraPage2, "optContinueHints", picContinueHints, 240, 960, 6480, 300);
    optNoMoreHints = makeBoxedOption(
        QStringLiteral("     on't show me any more hints about using the program."), QStringLiteral("D"),
        fraPage2, "optNoMoreHints", picNoMoreHints, 240, 1320, 6480, 300);
    onPictureClick(picContinueHints, [this] { choose(optContinueHints); });
    onPictureClick(picNoMoreHints, [this] { choose(optNoMoreHints); });
    lblHelpReminder =
        makeLabel(QStringLiteral("Please note: You will still be able to get help in the usual way "
                                 "(F1), even if you turn hints off."),
                  fraPage2, "lblHelpReminder");
    setGeometryTwips(lblHelpReminder, textLeft, 2040, textWidth, 540);
    Label2 =
        makeLabel(QStringLiteral("(If you change your mind, use the 'Hints' command on the 'Display' menu to "
                                 "start showing hints again)."),
                  fraPage2, "Label2");
    setGeometryTwips(Label2, textLeft, 2700, textWidth, 540);

    cmdBack = makeCaptionButton(QStringLiteral("Back"), 0, this);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    setGeometryTwips(cmdBack, 3990, buttonTop, buttonWidth, buttonHeight);
    cmdNext = makeCaptionButton(QStringLiteral("Next"), 0, this);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    setGeometryTwips(cmdNext, 5580, buttonTop, buttonWidth, buttonHeight);
    cmdFinish = makeCaptionButton(QStringLiteral("Finish"), 0, this);
    cmdFinish->setObjectName(QStringLiteral("cmdFinish"));
    connect(cmdBack, &QPushButton::clicked, this, &frmHints::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmHints::cmdNext_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmHints::cmdFinish_Click);

    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    // Finish takes the place of Next, and page 2 that of page 1, so these copies must come after
    // the originals have their geometry. setPageControls never shows both of a pair.
    cmdFinish->setGeometry(cmdNext->geometry());
    fraPage2->setGeometry(fraPage1->geometry());

    const HintText hint = hintText(nextHintID);
    QString menuOpt = QStringLiteral("If you would like to set up these features yourself, please use the '");
    lblHintNum->setText(QString::number(nextHintID));
    lblHintHdg->setText(hint.heading);
    lblHintDets->setText(hint.details);
    if (!hint.menuCommand.isEmpty())
        menuOpt += hint.menuCommand;
    if (hint.singleFeature)
        lblTurnOnHdg->setText(QStringLiteral("Do you want to turn this feature on?"));
    // With nothing to turn on, the question and its options are hidden and the details may use the
    // room this frees. The hidden options still count: Finish finds optTurnOnNow checked and
    // answers hintTurnOnNow.
    if (!hint.offersTurnOn) {
        if (hint.detailsHeight > 0)
            setGeometryTwips(lblHintDets, textLeft, detailsTop, textWidth, hint.detailsHeight);
        fraTurnOn->hide();
    }

    optMoveOn->setText(optMoveOn->text() + QLatin1Char(' ') + hint.heading + QStringLiteral(" any more"));
    lblMenuOpt->setText(menuOpt + QStringLiteral("' command on the 'Display' menu."));
    lblStillUseHdg->setText(QStringLiteral("Would you still like to see hints about using the '") +
                            QLatin1String(programTitle) + QStringLiteral("' program?"));

    optTurnOnNow->setChecked(true);
    optContinueHints->setChecked(true);
    m_currentPage = 1;
    setPageControls();
    centreForm(this);
    // Override cursors stack and each restore removes one, so the loop runs until none is left;
    // otherwise a busy cursor set earlier would stay over the dialog.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();

    readKeysFirst();
    // The lambda reads m_currentPage when it runs, so coming back to the dialog on page 2 gives
    // page 2's topic, not that of the page it opened on.
    setHelpTopicOnActivation(this, [this] {
        helpTopic = m_currentPage <= 1 ? helpTopicHintPage : helpTopicStillUsePage;
    });
}

frmHints::~frmHints() = default;

// Derives all that depends on the page from m_currentPage, so it must run after each change of
// that field. Back is only disabled on page 1, while Next and Finish swap visibility.
void frmHints::setPageControls()
{
    const bool first = m_currentPage <= 1;
    fraPage1->setVisible(first);
    fraPage2->setVisible(!first);
    cmdNext->setVisible(first);
    cmdBack->setEnabled(!first);
    cmdFinish->setVisible(!first);
    helpTopic = first ? helpTopicHintPage : helpTopicStillUsePage;
}

void frmHints::cmdBack_Click()
{
    if (m_currentPage > 1)
        --m_currentPage;
    setPageControls();
}

void frmHints::cmdNext_Click()
{
    if (m_currentPage < 2)
        ++m_currentPage;
    setPageControls();
}

// Can read both pages because hiding a page leaves its radio buttons as they were. Remind later is
// the answer when neither of the other two is checked. showHints is only ever switched off here,
// so optContinueHints leaves it unchanged.
void frmHints::cmdFinish_Click()
{
    if (optTurnOnNow->isChecked())
        hintAnswer = hintTurnOnNow;
    else if (optMoveOn->isChecked())
        hintAnswer = hintDontRemind;
    else
        hintAnswer = hintRemindLater;
    // Stored for every answer, remind later included; showStartupHint passes it to hintIsDue
    // together with timesUsed.
    lastHintAt = timesUsed;
    if (optNoMoreHints->isChecked())
        showHints = false;
    m_finished = true;
    accept();
}

// Puts both groups back to their first option each time the window becomes active, and leaves the
// page as it is. Checking one option unchecks the others in its group.
void frmHints::Form_Activate()
{
    optTurnOnNow->setChecked(true);
    optContinueHints->setChecked(true);
}

void frmHints::changeEvent(QEvent *event)
{
    // ActivationChange comes both when the window gains activation and when it loses it;
    // isActiveWindow lets only the gain through.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
    QDialog::changeEvent(event);
}

void frmHints::choose(QRadioButton *option)
{
    option->setChecked(true);
    option->setFocus();
}

// Returns true for each key listed, even when it does nothing on the current page, and false for
// the rest. T, R and D are tested with isActionable because page 1 may have its options hidden;
// page 2's are never hidden on their own, so the page test is enough there.
bool frmHints::handleKey(QKeyEvent *event)
{
    const bool page1 = m_currentPage == 1;
    switch (event->key()) {
    case Qt::Key_T:
        if (page1 && isActionable(optTurnOnNow))
            choose(optTurnOnNow);
        return true;
    case Qt::Key_R:
        if (page1 && isActionable(optRemindLater))
            choose(optRemindLater);
        return true;
    case Qt::Key_D:
        if (page1 && isActionable(optMoveOn))
            choose(optMoveOn);
        else if (!page1)
            choose(optNoMoreHints);
        return true;
    case Qt::Key_C:
        if (!page1)
            choose(optContinueHints);
        return true;
    case Qt::Key_B:
        pressIfActionable(cmdBack);
        return true;
    case Qt::Key_N:
        // N goes on to Finish when Next was not pressed: from page 1 the first N turns to page 2,
        // and a second one finishes the dialog.
        if (!pressIfActionable(cmdNext))
            pressIfActionable(cmdFinish);
        return true;
    case Qt::Key_F:
        pressIfActionable(cmdFinish);
        return true;
    case Qt::Key_Escape:
        // No Cancel button: Esc does not close the hint unanswered.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button; a button with the focus is pressed, as a click would.
        pressFocusedButton();
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
