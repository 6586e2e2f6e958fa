#pragma once
// The choice of the MIDI output device that sounds every note. Choosing an
// entry or pressing Test Output tries the device at once; only Finish keeps
// the choice (outputPort, outputName, the "MIDI Setup" settings and
// midiOutputSet). Any other way out puts the MIDI ports back as they were
// when the dialog opened.
#include "ui/key_first_dialog.h"

#include <cstdint>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kanolu
{

class CaptionLabel;

class frmMidiOutSetup : public KeyFirstDialog
{
    Q_OBJECT
public:
    explicit frmMidiOutSetup(QWidget *parent = nullptr);
    ~frmMidiOutSetup() override;

    // True once Finish has stored a device that opened.
    bool finished() const { return m_finished; }
    // True while Test Output plays its notes.
    bool testing() const { return m_testing; }

    CaptionLabel *lblOutputHdg0 = nullptr;
    QLabel *lblOutputHdg1 = nullptr;
    QComboBox *cboMIDIOut = nullptr;
    QLabel *lblTestHdg0 = nullptr;
    QFrame *fraTestOutput = nullptr;
    QPushButton *cmdTestOutput = nullptr;
    QLabel *lblTestHdg1 = nullptr;
    QPushButton *cmdFinish = nullptr;
    QPushButton *cmdCancel = nullptr;

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cboMIDIOut_Click();
    void cmdTestOutput_Click();
    void cmdFinish_Click();
    bool handleKey(QKeyEvent *event) override;
    void enableControls(bool on);
    void putPortsBack();

    bool loaded = false;
    bool m_finished = false;
    bool m_testing = false;
    bool m_shownOnce = false;
    // The user tried a device, so the ports are no longer as they were.
    bool m_portsTried = false;
    // Closed while the test played: the ports go back once it is over.
    bool m_putBackAfterTest = false;

    // The MIDI ports as they were when the dialog opened.
    bool m_outputWasOpen = false;
    int m_outputDeviceBefore = -1;
    bool m_inputWasOpen = false;
    int m_inputDeviceBefore = 0;
};

} // namespace kanolu
