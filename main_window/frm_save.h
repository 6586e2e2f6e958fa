#pragma once
// The save prompt, offered for a tune that has no file yet: a quick save
// under the next free "tuneNNNN" name in the user's folder, Save As, or
// no save. It asks the question left in savePrompt.
#include "ui/key_first_dialog.h"

#include <QPointer>

class QKeyEvent;
class QLabel;
class QPushButton;

namespace kanolu
{

class frmMain;

// The question the save prompt shows as its heading.
extern QString savePrompt;

class frmSave : public KeyFirstDialog
{
    Q_OBJECT
public:
    // How the prompt ended.
    enum Answer {
        notAnswered, // closed without a button: nothing saved
        saved,       // a quick save or Save As that saved the tune
        notSaved,    // a quick save or Save As that did not
        noSave,      // the user chose not to save
    };

    explicit frmSave(frmMain *main, QWidget *parent = nullptr);

    Answer answer() const { return m_answer; }

    void cmdQuickSave_Click();
    void cmdSaveAs_Click();
    void cmdNoSave_Click();

    QLabel *lblHdg = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblQuickSaveName = nullptr;
    QLabel *lblRBracket = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdQuickSave = nullptr;
    QPushButton *cmdSaveAs = nullptr;
    QPushButton *cmdNoSave = nullptr;

protected:
    bool event(QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event) override;

    QPointer<frmMain> m_main;
    Answer m_answer = notAnswered;
    // Set while a button's work runs: it may show dialogs of its own, and
    // a second key press must not start another save meanwhile.
    bool m_busy = false;
};

} // namespace kanolu
