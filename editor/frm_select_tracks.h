#pragma once
// Asks which tracks (and which sounds of the rhythm track) to work on:
// in which to select every note (trackDialogMode 1), in which to deselect
// every note (0), or which are heard when the editor plays the tune (4).
// The caller offers items in trackChosen (1 to 9: tracks 1 to 3, the
// rhythm slots 4 to 9; in mode 4 element 4 is the whole rhythm track),
// names their sounds in trackInstNames, and reads the ticked boxes back
// from trackChosen.
//
// Without OK: modes 0 and 1 answer nothing chosen; mode 4 answers the
// tracks heard as they were, so the silence stays as it was.
#include "ui/key_first_dialog.h"

#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QPushButton;

namespace kanolu
{

class WrappingLabel;

class frmSelectTracks : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmSelectTracks(QWidget *parent = nullptr);
    ~frmSelectTracks() override;

    // Box index: 1 to 3 the tracks, 4 to 9 the rhythm slots, 10 the
    // Rhythm box.
    static constexpr int rhythmBox = 10;

    WrappingLabel *lblHdg = nullptr;
    std::array<QCheckBox *, 11> chkTrack{};
    std::array<QLabel *, 11> picTrackHdg{};
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Toggles a shown box, as its key or boxed letter does.
    void chkTrackClick(int index);
    // The slot boxes, shown or not, follow the Rhythm box.
    void setRhythmCheckBoxes(int index);
    void cmdOK_Click();
    void cmdCancel_Click();

    void done(int result) override;

private:
    bool handleKey(QKeyEvent *event) override;
    void placeBox(int index, const QString &letter, double top, double letterDrop);

    int16_t m_mode = 1;
    // What the caller offered, to answer with when there is no OK.
    std::array<bool, 10> m_offered{};
    bool m_okPressed = false;
};

} // namespace kanolu
