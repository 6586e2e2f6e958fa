#pragma once
// The choice of the MIDI input device through which a piano or other MIDI
// instrument plays into the program, and of where the sound of a new track
// is chosen: in the program's lists or on the instrument. Choosing a device
// opens it at once, so the user can try the instrument; only Finish keeps
// the choice, and any other way out puts the MIDI ports back as they were.
#include "setup/setup_dialog.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QRadioButton;

namespace kanolu
{

class frmMidiInSetup : public SetupDialog
{
    Q_OBJECT
public:
    explicit frmMidiInSetup(QWidget *parent = nullptr);

    bool finished() const { return m_finished; }

    QGroupBox *fraMIDIInputDevice = nullptr;
    QComboBox *cboMIDIIn = nullptr;
    QGroupBox *fraChooseSound = nullptr;
    QRadioButton *optInstInProg = nullptr;
    QRadioButton *optInstInMIDI = nullptr;
    QLabel *lblNoDevices = nullptr;

public slots:
    void done(int result) override;

protected:
    void setPageControls() override;
    void cmdFinish_Click() override;
    bool handleKey(QKeyEvent *event) override;

private:
    void cboMIDIIn_Click();

    bool loaded = false;
    bool m_finished = false;
    bool m_portsTried = false;
    bool m_inputWasOpen = false;
    int m_inputDeviceBefore = 0;
};

} // namespace kanolu
