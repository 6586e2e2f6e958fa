/*
 * Builds a two-page dialog that lists the MIDI input devices and asks where sounds are picked,
 * then commits or undoes the choice. The constructor records the input's state and device before
 * it fills the list, since a later selection opens other ports. Selections go through
 * cboMIDIIn_Click, which raises m_portsTried; done reads that flag together with m_finished to
 * decide whether the recorded input must be reopened. Ports count from 1, with 0 for none, so a
 * list entry is one less than its port.
 */
#include "setup/frm_midi_in_setup.h"

#include "core/live_notes.h"
#include "core/midi_input.h"
#include "core/midi_setup.h"
#include "core/settings_keys.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>

namespace kanolu
{

namespace
{

// Indexed by page number: page 1 gives 652 and page 2 gives 653. The leading 0 only fills the
// place of a page 0.
constexpr std::array<int16_t, 3> pageTopics{0, 652, 653};
constexpr double left = 240, innerWidth = 6720, pageTop = 780, pageHeight = 2640;
// The inner width leaves equal margins: 7200 - 2 * 240 = 6720.
constexpr double formWidth = 7200, formHeight = 4260;

} // namespace

frmMidiInSetup::frmMidiInSetup(QWidget *parent)
    : SetupDialog(parent, "frmMidiInSetup", QStringLiteral("Piano/MIDI Instrument (MIDI Input Device)"))
{
    // Stays false until construction ends; until then cboMIDIIn_Click returns before it opens a
    // port.
    loaded = false;
    auto *intro =
        wrappedText(this,
                    QStringLiteral("This screen only applies if you have a piano or other MIDI instrument "
                                   "connected to your computer."),
                    left, 120, innerWidth, 540);
    intro->setObjectName(QStringLiteral("lblInputHdg"));
    intro->setFont(programFont(9.75, true));

    // Page 1.
    fraMIDIInputDevice = new QGroupBox(QStringLiteral("Input Device"), this);
    fraMIDIInputDevice->setObjectName(QStringLiteral("fraMIDIInputDevice"));
    setGeometryTwips(fraMIDIInputDevice, left, pageTop, innerWidth, pageHeight);
    auto *heading = new CaptionLabel(QStringLiteral("Please select an Input Device from the list below."), 17,
                                     fraMIDIInputDevice);
    heading->setObjectName(QStringLiteral("lblInputHdg1"));
    setGeometryTwips(heading, 180, 300, 6360, 300);
    onPictureClick(heading, [this] {
        if (isActionable(cboMIDIIn))
            cboMIDIIn->setFocus();
    });
    wrappedText(fraMIDIInputDevice, QStringLiteral("(This is what connects your MIDI instrument to the PC):"),
                180, 600, 6360, 300);
    cboMIDIIn = new QComboBox(fraMIDIInputDevice);
    cboMIDIIn->setObjectName(QStringLiteral("cboMIDIIn"));
    setGeometryTwips(cboMIDIIn, 180, 960, 6360, 360);
    new HeadingHighlight(cboMIDIIn, heading);
    wrappedText(fraMIDIInputDevice,
                QStringLiteral(
                    "To test the instrument, ensure that it (and your speakers/headphones) are connected to "
                    "your computer, then play a few notes on the instrument."),
                180, 1500, 6360, 780);

    // Page 2.
    fraChooseSound = new QGroupBox(QStringLiteral("Where to Choose Sound"), this);
    fraChooseSound->setObjectName(QStringLiteral("fraChooseSound"));
    wrappedText(
        fraChooseSound,
        QStringLiteral("When playing tunes, your MIDI instrument should let you choose which sound to play "
                       "(guitar, violin, etc). Alternatively, you can do this on the main 'Kanolu' screen, "
                       "using the 'Instrument Type' and 'Instrument Name' lists."),
        180, 300, 6360, 780);
    wrappedText(fraChooseSound, QStringLiteral("Where would you like to choose which sound to play?"), 180,
                1140, 6360, 300);
    optInstInProg = new QRadioButton(fraChooseSound);
    optInstInProg->setObjectName(QStringLiteral("optInstInProg"));
    setGeometryTwips(optInstInProg, 360, 1560, 300, 330);
    auto *picInstInProg = new CaptionLabel(QStringLiteral("On the Kanolu screen"), 7, fraChooseSound);
    picInstInProg->setObjectName(QStringLiteral("picInstInProg"));
    setGeometryTwips(picInstInProg, 660, 1575, 3000, 300);
    optInstInMIDI = new QRadioButton(fraChooseSound);
    optInstInMIDI->setObjectName(QStringLiteral("optInstInMIDI"));
    setGeometryTwips(optInstInMIDI, 360, 2040, 300, 330);
    auto *picInstInMIDI = new CaptionLabel(QStringLiteral("On your MIDI instrument"), 8, fraChooseSound);
    picInstInMIDI->setObjectName(QStringLiteral("picInstInMIDI"));
    setGeometryTwips(picInstInMIDI, 660, 2055, 3000, 300);
    // The radio buttons carry no text of their own and the captions are separate widgets, so a
    // click on a caption has to be passed on to its button.
    onPictureClick(picInstInProg, [this] { choose(optInstInProg); });
    onPictureClick(picInstInMIDI, [this] { choose(optInstInMIDI); });

    // A child of the dialog and not of a page, so it stays visible when both pages are hidden.
    lblNoDevices =
        wrappedText(this,
                    QStringLiteral("However, the program has detected no MIDI instruments connected to your "
                                   "computer. Of course, you can still use your computer keyboard and mouse "
                                   "to play music."),
                    left + 180, pageTop + 300, innerWidth - 360, 1200);
    lblNoDevices->setObjectName(QStringLiteral("lblNoDevices"));
    lblNoDevices->hide();

    // Must be filled before setPageControls runs, and in the same order as pageTopics.
    pages = {fraMIDIInputDevice, fraChooseSound};
    addPageButtons(pageTop + pageHeight + 180, left + innerWidth);
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    fraChooseSound->setGeometry(fraMIDIInputDevice->geometry());

    // What is open now, so that leaving without Finish can put it back.
    MidiInput &in = MIDIInput1();
    m_inputWasOpen = in.inputState() > 0;
    m_inputDeviceBefore = in.inputDevice();

    // The stored name is looked for exactly; a later device of the same
    // name wins.
    int foundPort = -1;
    const int count = in.inputDeviceCount();
    // With devices A, B and C and the stored name B, foundPort becomes 2, inputPort 2 and the
    // selected index 1. An empty or unknown name gives port 0 but still preselects the first
    // device; an empty list gives index -1.
    for (int d = 0; d < count; ++d) {
        const QString name = in.inputDeviceName(d);
        cboMIDIIn->addItem(name);
        if (!inputName.isEmpty() && name == inputName)
            foundPort = d + 1;
    }
    // The port in memory follows the device's present place.
    inputPort = static_cast<int16_t>(foundPort < 0 ? 0 : foundPort);
    // Opens nothing while loading.
    cboMIDIIn->setCurrentIndex(foundPort > 0 ? foundPort - 1 : (count > 0 ? 0 : -1));
    connect(cboMIDIIn, &QComboBox::currentIndexChanged, this, [this] { cboMIDIIn_Click(); });
    (selectInstInKanolu ? optInstInProg : optInstInMIDI)->setChecked(true);

    // Without a device there is nothing to choose or store, so the pages go and Finish with them.
    if (count == 0) {
        lblNoDevices->show();
        fraMIDIInputDevice->hide();
        fraChooseSound->hide();
        cmdBack->hide();
        cmdNext->hide();
        cmdFinish->hide();
    } else {
        m_page = 1;
        setPageControls();
    }
    finishBuilding();
    loaded = true;
}

// Offers Next on the first page and Finish on the second. Other page numbers are ignored, which
// also keeps the pageTopics lookup inside its three entries.
void frmMidiInSetup::setPageControls()
{
    if (m_page < 1 || m_page > 2)
        return;
    showPage(m_page);
    setTopic(pageTopics[static_cast<size_t>(m_page)]);
    cmdNext->setVisible(m_page == 1);
    cmdFinish->setVisible(m_page == 2);
    (m_page == 1 ? cmdNext : cmdFinish)->setFocus();
}

// Opens the selected device for trying out: entry 0 is port 1. The flag is raised before the
// opening, so done also undoes a try that failed. inputPort and inputName are left alone here;
// Finish writes them.
void frmMidiInSetup::cboMIDIIn_Click()
{
    const int entry = cboMIDIIn->currentIndex();
    if (entry < 0 || !loaded)
        return;
    // The instrument is heard at once through the configured output.
    m_portsTried = true;
    openMidiPorts(static_cast<int16_t>(entry + 1), outputPort);
}

void frmMidiInSetup::cmdFinish_Click()
{
    const int entry = cboMIDIIn->currentIndex();
    if (entry >= 0) {
        inputPort = static_cast<int16_t>(entry + 1);
        inputName = cboMIDIIn->itemText(entry);
    } else {
        inputPort = 0;
        inputName.clear();
    }
    // The ports first, then the settings.
    openMidiPorts(inputPort, outputPort);
    selectInstInKanolu = optInstInProg->isChecked();
    const QString section = QLatin1String(keys::midiSetupSection);
    // The writes are chained with &&, so the first failure skips the rest. The values in memory
    // are already set and stay in force.
    const bool saved =
        saveSetting(section, QLatin1String(keys::inputName.name), inputName) &&
        saveSetting(section, QLatin1String(keys::inputPort.name), QString::number(inputPort)) &&
        saveSetting(section, QLatin1String(keys::selectInstInKanolu.name),
                    QLatin1String(keys::flagText(selectInstInKanolu)));
    // Must be set before accept, which ends in done; with the flag still false, done would put the
    // old input back.
    m_finished = true;
    if (!saved)
        myMsgBox(QStringLiteral(
                     "Unable to save the choice of MIDI Input device. It is used until the program ends."),
                 msgOKOnly, QLatin1String(programTitle), settingsFilePath());
    accept();
}

void frmMidiInSetup::done(int result)
{
    if (!m_finished && m_portsTried) {
        // Leaving without Finish: the input goes back to what was open.
        m_portsTried = false;
        // Device numbers start at 0 and ports at 1: a recorded device 2 is reopened as port 3, and
        // an input that was closed gives port 0.
        openMidiPorts(static_cast<int16_t>(m_inputWasOpen ? m_inputDeviceBefore + 1 : 0), outputPort);
    }
    SetupDialog::done(result);
}

// I, K and M act only while their control is actionable, but return true either way, so
// SetupDialog never sees them. Keys that isPlainKey refuses return false at once, without reaching
// the base class.
bool frmMidiInSetup::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_I:
        if (isActionable(cboMIDIIn))
            cboMIDIIn->setFocus();
        return true;
    case Qt::Key_K:
        if (isActionable(optInstInProg))
            choose(optInstInProg);
        return true;
    case Qt::Key_M:
        if (isActionable(optInstInMIDI))
            choose(optInstInMIDI);
        return true;
    default:
        return SetupDialog::handleKey(event);
    }
}

} // namespace kanolu
