/*
 * Builds and runs a modal message box whose size, button places and keyboard answers all follow
 * from the message text and a style number. The style helpers turn that number into a button set,
 * a first focus and a close answer; layoutMsgBox turns the measured text into positions in twips,
 * and the constructor places the widgets by them. Clicks and answering keys go through press() to
 * done(), which settles the answer before the dialog ends, and myMsgBox hands it to the caller.
 * Nested boxes share the msgText group of globals, so each box works from its own arguments and
 * members instead.
 */
#include "ui/frm_my_msg_box.h"

#include "ui/common_module.h"
#include "ui/wrapping_label.h"
#include "platform/caption_label.h"
#include "platform/display.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>

namespace kanolu
{

namespace
{

constexpr double buttonW = 1065;
constexpr double buttonH = 435;
constexpr double messageLeft = 150;
constexpr double messageTop = 120;
constexpr double lineH = 255;

const char *buttonWord(int code)
{
    switch (code) {
    case msgOK:
        return "OK";
    case msgCancel:
        return "Cancel";
    case msgYes:
        return "Yes";
    case msgNo:
        return "No";
    default:
        return "";
    }
}

} // namespace

// Drops the default-button part of the style: 260 (msgYesNo plus msgDefaultButton2) gives 260 & 7
// = 4. The layout, the first focus and the close answer all ask here, so they agree on which
// buttons exist.
int16_t msgBoxButtonSet(int16_t style)
{
    const int set = style & 7;
    switch (set) {
    case msgOKCancel:
    case msgYesNoCancel:
    case msgYesNo:
        return static_cast<int16_t>(set);
    default:
        return msgOKOnly;
    }
}

// The range of the style picks the place: 256 to 511 the second button, 512 and up the third. So
// 515 is Yes, No and Cancel with the focus on Cancel. A place the set lacks falls back to the
// first button: 513 focuses OK. The result must be a button the set shows, because the callers
// focus it unchecked.
int16_t msgBoxDefaultButton(int16_t style)
{
    const bool second = style >= 256 && style < 512;
    const bool third = style >= 512;
    switch (msgBoxButtonSet(style)) {
    case msgOKCancel:
        return second ? msgCancel : msgOK;
    case msgYesNoCancel:
        return second ? msgNo : third ? msgCancel : msgYes;
    case msgYesNo:
        return second ? msgNo : msgYes;
    default:
        return msgOK;
    }
}

// Must name a button of the same set, because done() stores this code without testing it again.
int16_t msgBoxCloseAnswer(int16_t style)
{
    switch (msgBoxButtonSet(style)) {
    case msgOKCancel:
    case msgYesNoCancel:
        return msgCancel;
    case msgYesNo:
        return msgNo;
    default:
        return msgOK;
    }
}

// The wider of message and button row decides the width. A message 255 high without a short line
// puts the buttons at 120 + 255 + 270 = 645 and makes the client area 435 + 645 + 150 = 1230 high.
MsgBoxLayout layoutMsgBox(double messageWidth, double messageHeight, int16_t style, bool lineShown,
                          double lineHeight)
{
    MsgBoxLayout l;
    l.messageLeft = messageLeft;
    l.messageTop = messageTop;
    l.messageWidth = messageWidth;
    l.messageHeight = messageHeight;
    l.buttonWidth = buttonW;
    l.buttonHeight = buttonH;
    l.width = messageLeft + messageWidth + 210;

    const int16_t set = msgBoxButtonSet(style);
    // Room for the buttons, their gaps and the side margins. OK and Cancel need 2 * 1065 + 840 =
    // 2970, which puts OK at 1485 - 1065 - 120 = 300 and Cancel at 1605, ending 300 before the
    // right edge.
    double minWidth = buttonW + 600;
    if (set == msgOKCancel || set == msgYesNo)
        minWidth = 2 * buttonW + 840;
    else if (set == msgYesNoCancel)
        minWidth = 3 * buttonW + 1320;
    l.width = std::max(l.width, minWidth);

    const double messageBottom = messageTop + messageHeight;
    if (lineShown) {
        l.lineShown = true;
        l.lineLeft = messageLeft;
        l.lineTop = messageBottom + 330;
        // Needs the final width, so it comes after the minimum is applied. The short line itself
        // never widens the box.
        l.lineWidth = l.width - l.lineLeft - 180;
        l.lineHeight = std::max(lineHeight, lineH);
        l.buttonTop = l.lineTop + l.lineHeight + 135;
    } else {
        l.buttonTop = messageBottom + 270;
    }

    auto &left = l.buttonLeft;
    switch (set) {
    case msgOKCancel:
        left[msgOK] = l.width / 2 - buttonW - 120;
        left[msgCancel] = left[msgOK] + buttonW + 240;
        break;
    case msgYesNoCancel:
        // No is centred, and Cancel stands off by twice the usual gap. At the minimum width of
        // 4515 the left edges are 420, 1725 and 3270.
        left[msgYes] = (l.width - buttonW) / 2 - 240 - buttonW;
        left[msgNo] = left[msgYes] + buttonW + 240;
        left[msgCancel] = left[msgNo] + buttonW + 480;
        break;
    case msgYesNo:
        left[msgYes] = l.width / 2 - buttonW - 120;
        left[msgNo] = left[msgYes] + buttonW + 240;
        break;
    default:
        left[msgOK] = (l.width - buttonW) / 2;
        break;
    }
    // The frame is the window manager's, so the height is the client's:
    // the buttons plus a 150 margin below them.
    l.height = buttonH + l.buttonTop + 150;
    return l;
}

// The answer starts as the close answer, so it is valid before any button is pressed. The window
// flags ask for a title bar without a close button.
frmMyMsgBox::frmMyMsgBox(const QString &message, int16_t style, const QString &title, const QString &line,
                         QWidget *parent)
    : KeyFirstDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_style(style),
      m_buttonSet(msgBoxButtonSet(style)), m_answer(msgBoxCloseAnswer(style))
{
    setObjectName(QStringLiteral("frmMyMsgBox"));
    setWindowTitle(title);
    setFont(programFont());
    setSizeGripEnabled(false);

    // Measure the message on one line; only a message too wide for that
    // is wrapped, so short messages give narrow boxes.
    lblMainMsg = new WrappingLabel(this);
    lblMainMsg->setObjectName(QStringLiteral("lblMainMsg"));
    lblMainMsg->setText(message);
    QSize textPx = WrappingLabel::textSize(message, font(), 0);
    double messageWidth = textPx.width() * twipsPerPixelX();
    if (messageWidth > msgWrapWidth) {
        textPx = WrappingLabel::textSize(message, font(), twipsToPixelsX(msgWrapWidth));
        messageWidth = msgWrapWidth;
    }
    const double messageHeight = textPx.height() * twipsPerPixelY();

    const QString shortLine = line.trimmed();
    // Laid out first as if the short line fitted on one line, because the box's width has to be
    // known before the line can be measured against it.
    MsgBoxLayout l = layoutMsgBox(messageWidth, messageHeight, style, !shortLine.isEmpty());
    setGeometryTwips(lblMainMsg, l.messageLeft, l.messageTop, l.messageWidth, l.messageHeight);

    // The short line is centred on one line; one too long for that (the
    // reason a file could not be read, say) wraps left-aligned like the
    // message rather than losing both its ends.
    const int lineWidthPx = twipsToPixelsX(l.lineWidth);
    if (l.lineShown && WrappingLabel::textSize(shortLine, font(), 0).width() > lineWidthPx) {
        const QSize wrapped = WrappingLabel::textSize(shortLine, font(), lineWidthPx);
        // Only the line's height differs from the first layout, so the message label placed above
        // stays right while the buttons and the bottom edge move down.
        l = layoutMsgBox(messageWidth, messageHeight, style, true, wrapped.height() * twipsPerPixelY());
        lblBtnMsg = new WrappingLabel(this);
    } else {
        lblBtnMsg = new QLabel(this);
        lblBtnMsg->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    lblBtnMsg->setObjectName(QStringLiteral("lblBtnMsg"));
    lblBtnMsg->setTextFormat(Qt::PlainText);
    if (l.lineShown) {
        lblBtnMsg->setText(shortLine);
        setGeometryTwips(lblBtnMsg, l.lineLeft, l.lineTop, l.lineWidth, l.lineHeight);
    } else {
        // Hidden rather than left out, since lineLabel() and the event filter below use the label
        // in either case.
        lblBtnMsg->hide();
    }

    // Created in tab order: Yes, No, Cancel, OK.
    for (const int code : {msgYes, msgNo, msgCancel, msgOK}) {
        const QString word = QString::fromLatin1(buttonWord(code));
        // All four buttons exist whatever the set; those without a place are hidden, and isShown()
        // goes by that.
        auto *b = new QPushButton(this);
        b->setObjectName(QStringLiteral("cmdButton%1").arg(code));
        // The caption is drawn as a picture, so the button has no text of its own for a screen
        // reader to find.
        b->setAccessibleName(word);
        // Enter presses the focused button, which the key handler does
        // itself; no button is the dialog's default.
        b->setAutoDefault(false);
        b->setDefault(false);
        const QPixmap face = accessCaptionPixmap(word, 0, programFont());
        b->setIcon(QIcon(face));
        b->setIconSize(face.size());
        // Lets the base class offer a key to handleKey() before the focused button acts on it.
        b->installEventFilter(this);
        connect(b, &QPushButton::clicked, this, [this, code] { press(code); });
        cmdButton[static_cast<size_t>(code)] = b;
        if (l.buttonLeft[static_cast<size_t>(code)] >= 0)
            setGeometryTwips(b, l.buttonLeft[static_cast<size_t>(code)], l.buttonTop, l.buttonWidth,
                             l.buttonHeight);
        else
            b->hide();
    }
    setTabOrder(cmdButton[msgYes], cmdButton[msgNo]);
    setTabOrder(cmdButton[msgNo], cmdButton[msgCancel]);
    setTabOrder(cmdButton[msgCancel], cmdButton[msgOK]);
    lblMainMsg->installEventFilter(this);
    lblBtnMsg->installEventFilter(this);

    // Nothing is laid out again later, so the window must keep this size.
    setFixedSize(twipsToPixelsX(l.width), twipsToPixelsY(l.height));
    centreForm(this);
    button(msgBoxDefaultButton(style))->setFocus(Qt::OtherFocusReason);
}

const QLabel *frmMyMsgBox::messageLabel() const
{
    return lblMainMsg;
}

const QLabel *frmMyMsgBox::lineLabel() const
{
    return lblBtnMsg;
}

// Slots 0, 3, 4 and 5 hold no button and give null, just as codes outside 0 to 7 do.
QPushButton *frmMyMsgBox::button(int code) const
{
    if (code < 0 || code >= static_cast<int>(cmdButton.size()))
        return nullptr;
    return cmdButton[static_cast<size_t>(code)];
}

// Asks isHidden() and not isVisible(), because a button of a box that is not on screen yet is not
// visible but still belongs to the set.
bool frmMyMsgBox::isShown(int code) const
{
    const QPushButton *b = button(code);
    return b && !b->isHidden();
}

// Keys and clicks meet here. A code whose button is not shown is ignored, so Y does nothing in a
// box with only OK.
void frmMyMsgBox::press(int code)
{
    if (!isShown(code))
        return;
    msgResult = static_cast<int16_t>(code);
    done(code);
}

// The answer is stored before QDialog::done() ends exec(), since myMsgBox reads it right
// afterwards. For example, accept() passes 1; a Yes and No box shows no OK button, so the answer
// becomes 7.
void frmMyMsgBox::done(int code)
{
    // accept(), reject(), a window-manager close or a stray code would
    // otherwise leave the caller with an answer no button gave.
    if (!isShown(code))
        code = msgBoxCloseAnswer(m_style);
    m_answer = static_cast<int16_t>(code);
    QDialog::done(code);
}

void frmMyMsgBox::reject()
{
    done(msgBoxCloseAnswer(m_style));
}

// True means the key is used up, even when press() found no such button. Escape therefore does not
// close a Yes and No box: the key never reaches QDialog, which would reject the dialog.
bool frmMyMsgBox::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Y:
        press(msgYes);
        return true;
    case Qt::Key_N:
        press(msgNo);
        return true;
    case Qt::Key_O:
        press(msgOK);
        return true;
    case Qt::Key_C:
        press(msgCancel);
        return true;
    case Qt::Key_Escape:
        press(msgCancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        for (const int code : {msgOK, msgCancel, msgYes, msgNo}) {
            // The focus alone decides which button Enter presses. With the focus on none of them
            // the key is used up without an answer.
            if (isShown(code) && button(code) == focusWidget()) {
                press(code);
                break;
            }
        }
        return true;
    case Qt::Key_F1:
        return true; // the box offers no help of its own
    default:
        return false;
    }
}

// Sets the focus again on each showing, so a box shown a second time does not open on the button
// that had it last.
void frmMyMsgBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    button(msgBoxDefaultButton(m_style))->setFocus(Qt::OtherFocusReason);
}

int16_t myMsgBox(const QString &message, int16_t style, const QString &title, const QString &line,
                 Opening opening)
{
    Q_ASSERT(QThread::currentThread() == qApp->thread());
    msgText = message;
    msgButtons = style;
    msgTitle = title;
    msgButtonText = line;

    // Each call has its own window, so a box opened while another waits
    // (from a timer or a MIDI event) cannot disturb the first one's answer.
    QPointer<frmMyMsgBox> box = new frmMyMsgBox(message, style, title, line);
    // Has to come before exec(), which shows the box and starts taking keys.
    if (opening == Opening::ByItself)
        box->guardKeysOnOpening();
    // Stands if the box is destroyed while exec() runs, when the QPointer turns null and there is
    // no box left to ask.
    int16_t answer = msgBoxCloseAnswer(style);
    box->exec();
    if (box) {
        answer = box->answer();
        delete box;
    }
    // Written again after exec(), because a box nested in this one may have left its own answer
    // here.
    msgResult = answer;
    return answer;
}

} // namespace kanolu
