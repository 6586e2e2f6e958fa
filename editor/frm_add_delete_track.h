#pragma once
// Asks which track of the tune to add (trackDialogMode 2) or to delete
// (3). Only tracks that can be added (empty tracks 1 to 3) or deleted
// (used tracks) are offered. The answer is trackChosen: elements 1 to 4
// True for the one track chosen, all False when none.
#include "ui/key_first_dialog.h"

#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QRadioButton;

namespace kanolu
{

class WrappingLabel;

class frmAddDeleteTrack : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmAddDeleteTrack(QWidget *parent = nullptr);
    ~frmAddDeleteTrack() override;

    // The track chosen so far, -1 none.
    int16_t selectedTrack() const { return m_selectedTrack; }

    WrappingLabel *lblHdg = nullptr;
    std::array<QRadioButton *, 5> optTrack{}; // 1..4
    std::array<QLabel *, 5> picTrackHdg{};    // 1..4
    QLabel *lblRhythmTrackNotes = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdOK_Click();
    void cmdCancel_Click();

    void done(int result) override;

private:
    bool handleKey(QKeyEvent *event) override;
    void chooseTrack(int track);

    bool m_adding = false;
    int16_t m_selectedTrack = -1;
    bool m_okPressed = false;
};

} // namespace kanolu
