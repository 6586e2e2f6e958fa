/*
 * Lets the user pick a MIDI output device, hear it, and either keep it or get the earlier ports
 * back. The constructor records both ports, fills the list and selects the stored device;
 * selecting or testing then opens a device with the input closed and raises m_portsTried. Finish
 * opens output and input together and stores the choice only if the output really opened. Events
 * run while the test notes play, so m_testing and m_putBackAfterTest make done leave the restoring
 * to the end of the test.
 */
#include "setup/frm_midi_out_setup.h"

#include "core/live_notes.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicOutputSetup = 651;

// The run of test notes: offsets from note 48, and how long each sounds
// and rests.
constexpr int16_t testFirstOffset = 16;
// Offsets 16 to 31 from note 48 are notes 64 to 79; sound and rest together take 0.08 seconds a
// note.
constexpr int16_t testLastOffset = 31;
constexpr float testSecondsOn = 0.04f;
constexpr float testSecondsOff = 0.04f;

// Positions in twips.
constexpr double formWidth = 7200, formHeight = 4110;
constexpr double left = 240, innerWidth = 6720;

} // namespace

frmMidiOutSetup::frmMidiOutSetup(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmMidiOutSetup"));
    // While this is false, cboMIDIOut_Click only shows or hides the test controls. The direct call
    // further down relies on that: it matches them to the list without opening a device.
    loaded = false;
    prepareDialogWindow(this, QStringLiteral("PC Sound (MIDI Output Device)"));

    lblOutputHdg0 =
        new CaptionLabel(QStringLiteral("MIDI Output Devices enable your computer to play music."), 5, this);
    lblOutputHdg0->setObjectName(QStringLiteral("lblOutputHdg0"));
    setGeometryTwips(lblOutputHdg0, left, 210, innerWidth, 330);
    lblOutputHdg1 = new QLabel(QStringLiteral("Please choose the one that gives the best sound:"), this);
    lblOutputHdg1->setObjectName(QStringLiteral("lblOutputHdg1"));
    setGeometryTwips(lblOutputHdg1, left, 540, innerWidth, 300);

    cboMIDIOut = new QComboBox(this);
    cboMIDIOut->setObjectName(QStringLiteral("cboMIDIOut"));
    setGeometryTwips(cboMIDIOut, left, 900, innerWidth, 360);
    new HeadingHighlight(cboMIDIOut, lblOutputHdg0);

    lblTestHdg0 = new QLabel(
        QStringLiteral(
            "If you would like to hear what this device sounds like, use the 'Test Output' button."),
        this);
    lblTestHdg0->setObjectName(QStringLiteral("lblTestHdg0"));
    lblTestHdg0->setWordWrap(true);
    setGeometryTwips(lblTestHdg0, left, 1440, innerWidth, 540);

    fraTestOutput = new QFrame(this);
    fraTestOutput->setObjectName(QStringLiteral("fraTestOutput"));
    fraTestOutput->setFrameShape(QFrame::StyledPanel);
    setGeometryTwips(fraTestOutput, left, 2040, innerWidth, 1020);
    cmdTestOutput = makeCaptionButton(QStringLiteral("Test Output"), 0, fraTestOutput);
    cmdTestOutput->setObjectName(QStringLiteral("cmdTestOutput"));
    setGeometryTwips(cmdTestOutput, 150, 300, 1650, 420);
    lblTestHdg1 = new QLabel(QStringLiteral("(Make sure that your speakers/headphones are connected to your "
                                            "computer, and are turned on)."),
                             fraTestOutput);
    lblTestHdg1->setObjectName(QStringLiteral("lblTestHdg1"));
    lblTestHdg1->setWordWrap(true);
    setGeometryTwips(lblTestHdg1, 1980, 120, 4620, 780);

    cmdFinish = makeCaptionButton(QStringLiteral("Finish"), 0, this);
    cmdFinish->setObjectName(QStringLiteral("cmdFinish"));
    setGeometryTwips(cmdFinish, 4020, 3390, 1380, 420);
    cmdCancel = makeCaptionButton(QStringLiteral("Cancel"), 0, this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setGeometryTwips(cmdCancel, 5580, 3390, 1380, 420);

    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    helpTopic = helpTopicOutputSetup;
    // helpTopic is shared with the rest of the program, so it is set again on activation in case
    // another window has changed it.
    setHelpTopicOnActivation(this, [] { helpTopic = helpTopicOutputSetup; });

    // What is open now, so that leaving without Finish can put it back.
    MidiOutput &out = MIDIOutput1();
    MidiInput &in = MIDIInput1();
    // The device number is recorded even when the output is closed, because putPortsBack hands it
    // back to setOutputDevice.
    m_outputWasOpen = out.outputState() > 0;
    m_outputDeviceBefore = out.outputDevice();
    m_inputWasOpen = in.inputState() > 0;
    m_inputDeviceBefore = in.inputDevice();

    // The stored name is looked for exactly; a later device of the same
    // name wins. outputPort itself is left alone until Finish.
    int foundPort = -1;
    const int count = out.outputDeviceCount();
    // The list starts at device -1, so device -1 is entry 0 and port 1, and device 0 is entry 1
    // and port 2. A stored name found at device 1 gives foundPort 3 and index 2; an empty or
    // unknown name selects the first entry.
    for (int d = -1; d < count; ++d) {
        const QString name = out.outputDeviceName(d);
        cboMIDIOut->addItem(name);
        if (!outputName.isEmpty() && name == outputName)
            foundPort = d + 2;
    }
    // Listing must not change which device the output opens next.
    out.setOutputDevice(m_outputDeviceBefore);

    cboMIDIOut->setCurrentIndex(foundPort > 0 ? foundPort - 1 : (cboMIDIOut->count() > 0 ? 0 : -1));
    connect(cboMIDIOut, &QComboBox::currentIndexChanged, this, [this] { cboMIDIOut_Click(); });
    cboMIDIOut_Click();

    connect(cmdTestOutput, &QPushButton::clicked, this, &frmMidiOutSetup::cmdTestOutput_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmMidiOutSetup::cmdFinish_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    readKeysFirst();

    centreForm(this);
    // Takes one override cursor off the application's stack; with none set, the call does nothing.
    QApplication::restoreOverrideCursor();
    loaded = true;
}

frmMidiOutSetup::~frmMidiOutSetup() = default;

// A dialog can get more than one show event, so m_shownOnce limits the move of the focus to the
// first.
void frmMidiOutSetup::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    cboMIDIOut->setFocus();
}

// Keeps the test controls in step with the selection: entry -1 hides them. Entry 2 opens port 3,
// while outputPort keeps its value until Finish.
void frmMidiOutSetup::cboMIDIOut_Click()
{
    const int entry = cboMIDIOut->currentIndex();
    const bool chosen = entry >= 0;
    lblTestHdg0->setVisible(chosen);
    fraTestOutput->setVisible(chosen);
    if (!chosen || !loaded)
        return;
    // The chosen device is tried at once; the input stays closed until
    // Finish or until the ports are put back.
    m_portsTried = true;
    openMidiPorts(0, static_cast<int16_t>(entry + 1));
}

// Locks the list and the buttons during the test, so no other port is opened and Finish cannot run
// under the playing notes. The window itself can still be closed, which done allows for.
void frmMidiOutSetup::enableControls(bool on)
{
    cmdTestOutput->setEnabled(on);
    cboMIDIOut->setEnabled(on);
    cmdFinish->setEnabled(on);
    cmdCancel->setEnabled(on);
}

void frmMidiOutSetup::cmdTestOutput_Click()
{
    const int entry = cboMIDIOut->currentIndex();
    if (entry < 0 || m_testing)
        return;
    // Set before the notes start: it stops a second test from starting inside this one and tells
    // done that the output is still in use.
    m_testing = true;
    enableControls(false);
    m_portsTried = true;
    openMidiPorts(0, static_cast<int16_t>(entry + 1));
    // Events run while the notes play; the window may be closed meanwhile.
    const QPointer<frmMidiOutSetup> self(this);
    playTestNotes(testFirstOffset, testLastOffset, testSecondsOn, testSecondsOff);
    // A null pointer means the dialog was deleted while the notes played, so no member may be
    // touched after that.
    if (!self)
        return;
    m_testing = false;
    // done ran during the test and left the ports to be put back here, now that the last note is
    // over.
    if (m_putBackAfterTest) {
        m_putBackAfterTest = false;
        putPortsBack();
        return;
    }
    enableControls(true);
}

void frmMidiOutSetup::cmdFinish_Click()
{
    const int entry = cboMIDIOut->currentIndex();
    if (entry < 0)
        return;
    const auto newPort = static_cast<int16_t>(entry + 1);
    const QString newName = cboMIDIOut->itemText(entry);
    // OpenMidiPorts says itself when the device will not open.
    m_portsTried = true;
    openMidiPorts(inputPort, newPort);
    if (MIDIOutput1().outputState() == 0) {
        // A device that does not sound must not become the stored choice:
        // the user chooses again or cancels.
        cboMIDIOut->setFocus();
        // outputPort and outputName are still unchanged and m_portsTried stays set, so a Cancel
        // from here restores the earlier ports.
        return;
    }
    outputPort = newPort;
    outputName = newName;
    const QString section = QLatin1String(keys::midiSetupSection);
    // If the name cannot be written, the port is not tried. Either way the new device stays in use
    // for this run.
    const bool saved =
        saveSetting(section, QLatin1String(keys::outputName.name), outputName) &&
        saveSetting(section, QLatin1String(keys::outputPort.name), QString::number(outputPort));
    if (!saved)
        myMsgBox(QStringLiteral("Unable to save the choice of MIDI Output device. It is used until the "
                                "program ends, and will be asked for again at the next start."),
                 msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    midiOutputSet = true;
    // Set before accept, which ends in done, so that the newly opened ports are kept.
    m_finished = true;
    accept();
}

void frmMidiOutSetup::putPortsBack()
{
    if (!m_portsTried)
        return;
    // Cleared first, so a second call does nothing unless ports have been tried again.
    m_portsTried = false;
    // Output ports lie two above the device number, since the list starts at -1, and input ports
    // one above. Output device 1 with input device 0 gives ports 3 and 1; an output that was
    // closed gives 0 for both.
    const auto outPort = static_cast<int16_t>(m_outputWasOpen ? m_outputDeviceBefore + 2 : 0);
    const auto inPort = static_cast<int16_t>(m_outputWasOpen && m_inputWasOpen ? m_inputDeviceBefore + 1 : 0);
    if (outPort == 0) {
        // Nothing sounded before the dialog opened.
        MidiInput &in = MIDIInput1();
        if (in.inputState() != 0) {
            in.stopInput();
            in.closeInput();
        }
        closeMidiOutput();
        // Closing alone would leave the last tried device selected for the next opening.
        MIDIOutput1().setOutputDevice(m_outputDeviceBefore);
        return;
    }
    openMidiPorts(inPort, outPort);
}

// QDialog's accept and reject both come through here, so the ports are put back in one place
// however the dialog is left.
void frmMidiOutSetup::done(int result)
{
    if (!m_finished) {
        // Leaving without Finish: the ports go back as they were, at once,
        // or after the test's last note when the test is still playing.
        if (m_testing)
            m_putBackAfterTest = true;
        else
            putPortsBack();
    }
    QDialog::done(result);
}

bool frmMidiOutSetup::handleKey(QKeyEvent *event)
{
    // Shift and the keypad are not in this mask, so Shift+T and the keypad's Enter are still
    // handled below.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F1:
        // F1 is swallowed during the test, so no help screen opens while the notes play.
        if (!m_testing)
            openHelpScreen(this);
        return true;
    case Qt::Key_O:
        if (isActionable(cboMIDIOut))
            cboMIDIOut->setFocus();
        return true;
    case Qt::Key_T:
        pressIfActionable(cmdTestOutput);
        return true;
    case Qt::Key_F:
        pressIfActionable(cmdFinish);
        return true;
    case Qt::Key_C:
    case Qt::Key_Escape:
        pressIfActionable(cmdCancel);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // No default button: Enter presses nothing.
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
