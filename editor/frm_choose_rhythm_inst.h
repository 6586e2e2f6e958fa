#pragma once
// Asks which of the tune's six rhythm sounds (rhythmChoices 1..6) to
// replace, then closes and hands over to the Choose Instrument dialog in
// its rhythm form with that line's sound selected. Afterwards
// dialogRhythmLine names the line (0 none) and chosenInstrument holds the
// new sound (the line's old sound when the choice was cancelled). The
// caller sets instrDialogMode False before showing it.
#include "ui/key_first_dialog.h"

#include <array>

class QLabel;
class QPushButton;

namespace kanolu
{

class frmChooseRhythmInst : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmChooseRhythmInst(QWidget *parent = nullptr);
    ~frmChooseRhythmInst() override;

    QLabel *lblHdg = nullptr;
    std::array<QPushButton *, 7> cmdInst{};  // 1..6
    std::array<QLabel *, 7> lblRhythmInst{}; // 1..6
    QPushButton *cmdCancel = nullptr;

    void chooseLine(int line);
    void cmdCancel_Click();

    void done(int result) override;

private:
    bool handleKey(QKeyEvent *event) override;
    bool m_lineChosen = false;
};

// The name shown for a rhythm line's note.
QString rhythmLineName(int note);

} // namespace kanolu
