#pragma once
// The start-up hint: page 1 shows hint nextHintID and asks whether to turn
// its feature on now, later or never; page 2 asks whether to keep showing
// hints. Finish leaves the answer in hintAnswer, lastHintAt and showHints;
// the dialog itself turns nothing on. Closed by its close box it changes
// nothing, so the same hint is due again.
#include "ui/key_first_dialog.h"

#include <cstdint>

class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kanolu
{

class frmHints : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmHints(QWidget *parent = nullptr);
    ~frmHints() override;

    int16_t currentPage() const { return m_currentPage; }
    // True once Finish has given its answer.
    bool finished() const { return m_finished; }

    // Page 1.
    QFrame *fraPage1 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblHintNum = nullptr;
    QLabel *lblHintHdg = nullptr;
    QLabel *lblHintDets = nullptr;
    QFrame *fraTurnOn = nullptr;
    QLabel *lblTurnOnHdg = nullptr;
    QRadioButton *optTurnOnNow = nullptr;
    QLabel *picTurnOnNow = nullptr;
    QRadioButton *optRemindLater = nullptr;
    QLabel *picRemindLater = nullptr;
    QRadioButton *optMoveOn = nullptr;
    QLabel *picMoveOn = nullptr;
    QLabel *lblMenuOpt = nullptr;
    // Page 2.
    QFrame *fraPage2 = nullptr;
    QLabel *lblStillUseHdg = nullptr;
    QRadioButton *optContinueHints = nullptr;
    QLabel *picContinueHints = nullptr;
    QRadioButton *optNoMoreHints = nullptr;
    QLabel *picNoMoreHints = nullptr;
    QLabel *lblHelpReminder = nullptr;
    QLabel *Label2 = nullptr;
    // Buttons.
    QPushButton *cmdBack = nullptr;
    QPushButton *cmdNext = nullptr;
    QPushButton *cmdFinish = nullptr;

protected:
    void changeEvent(QEvent *event) override;

private:
    void setPageControls();
    void cmdBack_Click();
    void cmdNext_Click();
    void cmdFinish_Click();
    void Form_Activate();
    bool handleKey(QKeyEvent *event) override;
    void choose(QRadioButton *option);

    int16_t m_currentPage = 1;
    bool m_finished = false;
};

} // namespace kanolu
