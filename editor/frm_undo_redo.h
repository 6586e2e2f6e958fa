#pragma once
// Undo or Redo Several Actions: lists the actions that can be undone (most
// recent first) or redone (oldest first); choosing a line chooses it and
// every line above it. In: severalActions -1 (undo) or -2 (redo). Out, on
// OK: the index of the chosen line, so that index + 1 actions are undone or
// redone; anything else leaves severalActions as it came in.
#include "ui/key_first_dialog.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace kanolu
{

extern int32_t severalActions;

class frmUndoRedo : public KeyFirstDialog
{
    Q_OBJECT
public:
    // The title of an action by number; empty when the log lacks it, with
    // error set when the log could not be read.
    using TitleReader = std::function<QString(long number, QString &error)>;

    // Lists actions lastDone down to 1 (undo) or lastDone + 1 up to count
    // (redo), as severalActions asks.
    frmUndoRedo(QWidget *parent, long lastDone, long count, TitleReader titleOf);
    ~frmUndoRedo() override;

    QListWidget *lstActions = nullptr;
    std::array<QLabel *, 3> lblHdg{};
    QLabel *picActionsHdg = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void lstActions_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

private:
    bool handleKey(QKeyEvent *event) override;
    void addTitle(long number, const TitleReader &titleOf);
    int16_t m_helpTopic = 0;
    bool m_selecting = false;
};

} // namespace kanolu
