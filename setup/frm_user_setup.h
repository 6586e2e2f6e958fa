#pragma once
// Whether each user has settings of their own, and the users themselves: a
// user renamed (their tune folder with them) or deleted (their settings,
// and after asking their tunes) at once. Finish stores the choice and, when
// the running user changes, switches the program to the new user's
// options. There is no Cancel: closing the window applies nothing more.
#include "setup/running_user_host.h"
#include "setup/setup_dialog.h"

class QGroupBox;
class QListWidget;
class QRadioButton;

namespace kanolu
{

class frmUserSetup : public SetupDialog
{
    Q_OBJECT
public:
    // Without a host the users' settings and folders still change; no
    // window follows the running user.
    explicit frmUserSetup(QWidget *parent = nullptr, RunningUserHost *host = nullptr);

    QRadioButton *optPersonalSettings = nullptr;
    QRadioButton *optSameSettings = nullptr;
    QGroupBox *fraChangeDelete = nullptr;
    QListWidget *lstUserNames = nullptr;
    QPushButton *cmdChangeUser = nullptr;
    QPushButton *cmdDeleteUser = nullptr;
    QPushButton *cmdOK = nullptr;

public slots:
    void done(int result) override;

protected:
    void setPageControls() override {}
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;

private:
    void showUsersPart();
    void cmdChangeUser_Click();
    void cmdDeleteUser_Click();
    void refillList(int select);
    // The program goes on as General User, with General User's options.
    void switchToGeneralUser();
    void showTitle();

    RunningUserHost *m_host = nullptr;

    bool currentUserDeleted = false;
    bool m_finished = false;
    // The running user's new name after a rename.
    bool currentUserRenamed = false;
};

} // namespace kanolu
