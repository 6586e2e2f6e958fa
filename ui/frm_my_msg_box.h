#pragma once
// The program's own message box: every message, warning and question is
// shown in one, never in the system's. It sizes itself to the message and
// its buttons answer from the keyboard by their first letter.
#include "ui/key_first_dialog.h"

#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;

namespace kanolu
{

class WrappingLabel;

// Answers: the code of the button pressed.
enum MsgBoxAnswer : int16_t {
    msgOK = 1,
    msgCancel = 2,
    msgYes = 6,
    msgNo = 7,
};

// Button styles: a set in the low three bits, plus an optional default.
enum MsgBoxStyle : int16_t {
    msgOKOnly = 0,
    msgOKCancel = 1,
    msgYesNoCancel = 3,
    msgYesNo = 4,
    msgDefaultButton2 = 256,
    msgDefaultButton3 = 512,
};

// Shows a modal message box and waits for its answer (1 OK, 2 Cancel,
// 6 Yes, 7 No). A box closed by other means than its buttons answers with
// its Cancel or No button, or OK when it has only that. Boxes may nest:
// one asked for while another is open (from a timer, say) keeps its own
// text and answer. No box takes an answer from a key that was already
// down when it opened, nor from its repeats, until the key has been let go
// and pressed again; one that opens by itself (Opening::ByItself) takes no
// key the user was playing notes with (KeyFirstDialog::guardKeysOnOpening).
int16_t myMsgBox(const QString &message, int16_t style = 0, const QString &title = {},
                 const QString &line = {}, Opening opening = Opening::Asked);

// The button set a style shows: 0 OK, 1 OK and Cancel, 3 Yes, No and
// Cancel, 4 Yes and No. Other sets would leave the box without a button,
// so they show OK only.
int16_t msgBoxButtonSet(int16_t style);
// The button that has the focus when the box opens.
int16_t msgBoxDefaultButton(int16_t style);
// The answer of a box closed without a button.
int16_t msgBoxCloseAnswer(int16_t style);

// Where everything stands, in twips, for a message label of the given size.
// width and height are the window's client area.
struct MsgBoxLayout {
    double width = 0;
    double height = 0;
    double messageLeft = 0, messageTop = 0, messageWidth = 0, messageHeight = 0;
    bool lineShown = false;
    double lineLeft = 0, lineTop = 0, lineWidth = 0, lineHeight = 0;
    double buttonTop = 0, buttonWidth = 0, buttonHeight = 0;
    // Left edge of each button by its code (1, 2, 6, 7); -1 when not shown.
    std::array<double, 8> buttonLeft{-1, -1, -1, -1, -1, -1, -1, -1};
};
// A short line too long for one line wraps; lineHeight is then its
// wrapped height.
MsgBoxLayout layoutMsgBox(double messageWidth, double messageHeight, int16_t style, bool lineShown,
                          double lineHeight = 255);

// Messages wider than this (twips) are wrapped to it.
inline constexpr double msgWrapWidth = 6900;

class frmMyMsgBox : public KeyFirstDialog
{
    Q_OBJECT
public:
    frmMyMsgBox(const QString &message, int16_t style, const QString &title, const QString &line,
                QWidget *parent = nullptr);

    // The button with this code (1, 2, 6 or 7), shown or not.
    QPushButton *button(int code) const;
    int16_t buttonSet() const { return m_buttonSet; }
    // The answer so far: the button pressed, or the close answer.
    int16_t answer() const { return m_answer; }
    // The message, and the short line between it and the buttons (hidden
    // when there is none).
    const QLabel *messageLabel() const;
    const QLabel *lineLabel() const;

public slots:
    void done(int code) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QKeyEvent *event) override;
    void press(int code);
    bool isShown(int code) const;

    int16_t m_style = 0;
    int16_t m_buttonSet = 0;
    int16_t m_answer = msgOK;
    WrappingLabel *lblMainMsg = nullptr;
    QLabel *lblBtnMsg = nullptr;
    std::array<QPushButton *, 8> cmdButton{};
};

} // namespace kanolu
