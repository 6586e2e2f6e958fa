#pragma once
// The program's own input box: asks for one line of text.
#include "ui/key_first_dialog.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kanolu
{

class WrappingLabel;

// Shows a modal input box and returns the text as typed (untrimmed), or
// empty text when the user cancels or the box is closed any other way.
QString myInputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

class frmMyInputBox : public KeyFirstDialog
{
    Q_OBJECT
public:
    frmMyInputBox(const QString &prompt, const QString &title, const QString &defaultText,
                  QWidget *parent = nullptr);

    QLineEdit *input() const { return txtInput; }
    QPushButton *okButton() const { return cmdOK; }
    QPushButton *cancelButton() const { return cmdCancel; }
    QLabel *instructions() const { return lblInstructions; }
    // The prompt.
    const QLabel *messageLabel() const;
    // The text after OK; empty after Cancel or before an answer.
    QString answer() const { return m_answer; }

public slots:
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool handleKey(QKeyEvent *event) override;

    QString m_answer;
    WrappingLabel *lblMainMsg = nullptr;
    QLineEdit *txtInput = nullptr;
    QLabel *lblInstructions = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

} // namespace kanolu
