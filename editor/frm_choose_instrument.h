#pragma once
// Picks a sound for one track: a General MIDI instrument by type and name
// (instrDialogMode True) or a rhythm sound by rhythm type and name
// (False), for the track chosenTrack. It opens with chosenInstrument
// selected; OK leaves the chosen entry's number in chosenInstrument, and
// anything else (or OK with no sound selected) leaves it as it came in.
// Hear plays the sound, See shows the instrument's picture.
#include "ui/key_first_dialog.h"

#include <array>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace kanolu
{

class frmInstrument : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmInstrument(QWidget *parent = nullptr);
    ~frmInstrument() override;

    QFrame *fraInstrumentDetail = nullptr;
    QFrame *fraInstrumentTypeLbls = nullptr;
    QFrame *fraInstrumentNameLbls = nullptr;
    std::array<QLabel *, 3> lblInstrumentTypes{};
    std::array<QLabel *, 3> lblInstrumentNames{};
    QLabel *picInstTypeLbl = nullptr;
    QLabel *picInstNameLbl = nullptr;
    QListWidget *lstInstrumentTypes = nullptr;
    QListWidget *lstInstrumentNames = nullptr;
    QPushButton *cmdHearInstrument = nullptr;
    QPushButton *cmdSeeInstrument = nullptr;
    QLabel *picInstrument = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void lstInstrumentTypes_Click();
    void lstInstrumentNames_Click();
    void cmdHearInstrument_Click();
    void cmdSeeInstrument_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event) override;
    bool listKey(QObject *watched, QKeyEvent *event);

    bool m_instrumentForm = true;
    int16_t m_track = 1;
};

} // namespace kanolu
