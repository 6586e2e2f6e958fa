#pragma once
// The help index: the topics of the index file in two lists, those for the
// main screen and those for the note editor, sorted by title. It answers
// through helpTopic: the topic chosen, or the id it found there negated
// when nothing was chosen, however it closes.
#include "ui/key_first_dialog.h"

#include <cstdint>

class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace kanolu
{

class frmHelpIndex : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmHelpIndex(QWidget *parent = nullptr);
    ~frmHelpIndex() override;

    static QString instructionsMessage();

    QLabel *lblHdg = nullptr;
    QRadioButton *optMainScreen = nullptr;
    QLabel *picMainScreen = nullptr;
    QRadioButton *optEditNotesScreen = nullptr;
    QLabel *picEditNotesScreen = nullptr;
    QLabel *lblAvailable = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *lblTopics = nullptr;
    QListWidget *lstTopicsMainScreen = nullptr;
    QListWidget *lstTopicsEditNotesScreen = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void done(int result) override;

private:
    void optMainScreen_Click();
    void optEditNotesScreen_Click();
    void chooseMainScreen();
    void chooseEditNotesScreen();
    void cmdOK_Click();
    bool handleKey(QKeyEvent *event) override;

    bool okPressed = false;
    bool answered = false;
};

} // namespace kanolu
