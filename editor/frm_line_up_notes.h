#pragma once
// Asks how finely the notes of the melodic tracks are to be lined up: to
// the nearest eighth, quarter or half beat or whole beat when the tune has
// a beat rate, else to the nearest of four spacings in playback seconds.
//
// The caller sets lineUpSecs (the editor's playback factor in time mode,
// -1 with a beat rate) and shows the dialog modally; on Line Up it leaves
// lineUpDivisions (grid points per beat) or lineUpSecs (the spacing), and
// both -1 when the user returns without lining up.
#include "ui/key_first_dialog.h"

#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace kanolu
{

class WrappingLabel;

extern float lineUpSecs;
extern int16_t lineUpDivisions;

class frmLineUpNotes : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmLineUpNotes(QWidget *parent = nullptr);
    ~frmLineUpNotes() override;

    std::array<WrappingLabel *, 4> lblHdg{};
    QGroupBox *fraAccuracy = nullptr;
    std::array<QRadioButton *, 4> optAccuracy{};
    std::array<QLabel *, 4> picAccuracy{};
    QLabel *lblRecommended = nullptr;
    WrappingLabel *Label1 = nullptr;
    QPushButton *cmdLineUp = nullptr;
    QPushButton *cmdReturn = nullptr;

    // The option last chosen, 0..3.
    int16_t accuracyChosen = 1;

    void optAccuracy_Click(int index);
    void cmdLineUp_Click();
    void cmdReturn_Click();

    void done(int result) override;

private:
    bool handleKey(QKeyEvent *event) override;
    void chooseOption(int index);

    bool m_beatMode = false;
    bool m_okPressed = false;
};

} // namespace kanolu
