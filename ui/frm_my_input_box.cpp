/*
 * Asks the user for one line of text and waits for the answer. myInputBox records the request in
 * the shared values, runs the box and returns its text; the buttons and the keys in handleKey both
 * end in accept or reject. These store the answer in the box and in inputResult before closing, so
 * it is ready when exec returns.
 */
#include "ui/frm_my_input_box.h"

#include "ui/common_module.h"
#include "ui/wrapping_label.h"
#include "platform/display.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QThread>

namespace kanolu
{

frmMyInputBox::frmMyInputBox(const QString &prompt, const QString &title, const QString &defaultText,
                             QWidget *parent)
    : KeyFirstDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmMyInputBox"));
    setWindowTitle(title);
    setFont(programFont());
    setSizeGripEnabled(false);

    lblMainMsg = new WrappingLabel(this);
    lblMainMsg->setObjectName(QStringLiteral("lblMainMsg"));
    lblMainMsg->setText(prompt);
    setGeometryTwips(lblMainMsg, 150, 120, 6840, 915);

    txtInput = new QLineEdit(this);
    txtInput->setObjectName(QStringLiteral("txtInput"));
    txtInput->setText(defaultText);
    // Selected, so that typing replaces the default and Enter alone keeps it.
    txtInput->selectAll();
    setGeometryTwips(txtInput, 150, 1110, 6840, 360);

    lblInstructions =
        new QLabel(QStringLiteral("Press [Enter] to confirm this value, or [Esc] to cancel."), this);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    lblInstructions->setTextFormat(Qt::PlainText);
    lblInstructions->setWordWrap(true);
    lblInstructions->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont italic = programFont();
    italic.setItalic(true);
    lblInstructions->setFont(italic);
    setGeometryTwips(lblInstructions, 150, 1620, 3105, 525);

    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdButton2"));
    cmdCancel->setAutoDefault(false);
    setGeometryTwips(cmdCancel, 4590, 1680, 1065, 435);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdButton1"));
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(true);
    setGeometryTwips(cmdOK, 5925, 1680, 1065, 435);

    connect(cmdOK, &QPushButton::clicked, this, &frmMyInputBox::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmMyInputBox::reject);
    for (QWidget *w :
         {static_cast<QWidget *>(txtInput), static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdOK)})
        w->installEventFilter(this);
    setTabOrder(txtInput, cmdCancel);
    setTabOrder(cmdCancel, cmdOK);

    // The width leaves 150 twips on each side of the text field: 150 + 6840 + 150 = 7140. The OK
    // button ends at the same right edge, 5925 + 1065 = 6990.
    setFixedSize(twipsToPixelsX(7140), twipsToPixelsY(2205));
    centreForm(this);
    txtInput->setFocus(Qt::OtherFocusReason);
}

const QLabel *frmMyInputBox::messageLabel() const
{
    return lblMainMsg;
}

void frmMyInputBox::accept()
{
    m_answer = txtInput->text();
    inputResult = m_answer;
    QDialog::accept();
}

void frmMyInputBox::reject()
{
    // Cancel, and every other way of closing, answers with empty text.
    m_answer.clear();
    inputResult.clear();
    QDialog::reject();
}

// Returns true for the keys the box settles itself and false for the rest, such as letters meant
// for the text field.
bool frmMyInputBox::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter confirms from anywhere, except on a focused Cancel button,
        // where it means Cancel.
        if (cmdCancel->hasFocus())
            reject();
        else
            accept();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_F1:
        return true; // the box offers no help of its own
    default:
        return false;
    }
}

void frmMyInputBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the box again starts at the text field too, wherever the focus was when it closed.
    txtInput->setFocus(Qt::OtherFocusReason);
}

// Cancel and a confirmed empty field both return empty text, so a caller cannot tell them apart.
QString myInputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    msgText = prompt;
    msgTitle = title;
    inputDefault = defaultText;

    // exec runs its own event loop, in which the box may be deleted; the guarded pointer is then
    // null and the answer stays empty.
    QPointer<frmMyInputBox> box = new frmMyInputBox(prompt, title, defaultText);
    QString answer;
    box->exec();
    if (box) {
        answer = box->answer();
        delete box;
    }
    // Set once more for the case where the box went away without accept or reject, which would
    // leave an earlier answer here.
    inputResult = answer;
    return answer;
}

} // namespace kanolu
