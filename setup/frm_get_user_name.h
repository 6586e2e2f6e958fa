#pragma once
// Who is using the program: a known user is picked from the list, or a new
// one typed in, which the "Users" settings then keep under the lowest free
// number. The answer is left in userName and settingsUser; closing the
// dialog any way but OK makes the user "General User".
#include "ui/key_first_dialog.h"

#include <cstdint>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kanolu
{

class frmGetUserName : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmGetUserName(QWidget *parent = nullptr);
    ~frmGetUserName() override;

    // Switches to typing in a new name (there is no way back to the list).
    void getTypedName();
    // userName and settingsUser become "General User".
    void setDefaults();

    bool typingMode() const { return m_typing; }

    QFrame *fraMain = nullptr;
    QLabel *lblName0 = nullptr;
    QLabel *lblName1 = nullptr;
    QListWidget *lstUserNames = nullptr;
    QLineEdit *txtUserName = nullptr;
    QFrame *fraButtons = nullptr;
    QLabel *lblEnter0 = nullptr;
    QLabel *picEnter = nullptr;
    QLabel *lblEnter1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void cmdOK_Click();
    void acceptTypedName();
    void acceptListChoice();
    bool handleKey(QKeyEvent *event) override;
    QString newUserEntryText() const;
    void focusAfterMessage(QWidget *control);

    int16_t nextUserNumber = 1;
    bool okPressed = false;
    bool m_typing = false;
    bool m_shownOnce = false;

};

} // namespace kanolu
