// The MIDI input set-up, driven by its keys from the Setup menu: the device
// it finds by name, the device opened as soon as it is chosen, what Finish
// stores and applies, Cancel putting the ports back, the dialog with no
// device at all, and the menu stopping what plays before the ports reopen.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_midi_in_setup.h"
#include "setup_dialogs_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// The section init() empties before each case and stored() reads afterwards, so a value found in
// it was written while that case ran.
const QString midiSetup = QLatin1String(keys::midiSetupSection);

QString stored(const keys::Value &v)
{
    return storedSetting(v, midiSetup);
}

} // namespace

// The cases share one main window, built in initTestCase(), and reach the dialog through its menu.
// init() gives each of them the same start: the stored name "Keys B", a port number that no longer
// fits it, and that device open. The checks ask the feed back end which port is open, so they see
// the reopening itself and not just the globals.
class MidiInSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    std::shared_ptr<FeedInputBackend> keyboard;

    // Checks inside act see the open dialog; checks after the call see what the dialog left
    // behind.
    void withDialog(const std::function<void(frmMidiInSetup &)> &act)
    {
        openFromMenu(w->mnuSetupMIDIIn, act);
    }

    void useDevices(const QStringList &ports)
    {
        // Closed before the swap, so that the old port is closed through the back end that opened
        // it.
        MIDIInput1().closeInput();
        keyboard = std::make_shared<FeedInputBackend>(ports);
        MIDIInput1().setBackendOverride(keyboard);
    }

private slots:
    void initTestCase()
    {
        // Set before the window is built, so that the window finds these two ports and not the
        // machine's own inputs.
        useDevices({QStringLiteral("Keys A"), QStringLiteral("Keys B")});
        selectInstInKanolu = true;
        buildMainWindow();
        QVERIFY(w->mnuSetupMIDIIn->isEnabled());
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        MIDIInput1().closeInput();
        MIDIInput1().setBackendOverride({});
    }

    void init()
    {
        useDevices({QStringLiteral("Keys A"), QStringLiteral("Keys B")});
        deleteSetting(midiSetup);
        // The Finish case turns this off and the window outlives it, so the flag and the window's
        // buttons are both put back here.
        selectInstInKanolu = true;
        w->showInstSelectButtons();
        inputName = QStringLiteral("Keys B");
        inputPort = 1; // the device has moved since it was stored
        // Ports count from 1 here and from 0 in the back end: input 2 opens port 1, which is Keys
        // B.
        openMidiPorts(2, 1);
        QCOMPARE(keyboard->openedPort(), 1);
        activateMainWindow();
    }

    void findsTheStoredDeviceAndFinishesOnPageTwo()
    {
        withDialog([&](frmMidiInSetup &d) {
            QCOMPARE(d.windowTitle(),
                     QStringLiteral("Kanolu Music: Piano/MIDI Instrument (MIDI Input Device)"));
            QCOMPARE(d.cboMIDIIn->count(), 2);
            QCOMPARE(d.cboMIDIIn->currentIndex(), 1);
            // The device is matched by name, so opening the dialog has already moved the port
            // number from the outdated 1 to 2.
            QCOMPARE(inputPort, int16_t(2));
            QCOMPARE(helpTopic, int16_t(652));
            QVERIFY(d.optInstInProg->isChecked());
            key(d, Qt::Key_B); // nothing on page 1
            QCOMPARE(d.page(), 1);
            key(d, Qt::Key_Return);
            QCOMPARE(d.page(), 2);
            QCOMPARE(helpTopic, int16_t(653));
            key(d, Qt::Key_I); // the list is not on screen
            QVERIFY(!d.cboMIDIIn->hasFocus());
            key(d, Qt::Key_M);
            QVERIFY(d.optInstInMIDI->isChecked());
            // On page 2 this key ends the dialog, and the values read below were stored by then.
            key(d, Qt::Key_N);
        });
        QCOMPARE(stored(keys::inputName), QStringLiteral("Keys B"));
        QCOMPARE(stored(keys::inputPort), QStringLiteral("2"));
        QCOMPARE(stored(keys::selectInstInKanolu), QStringLiteral("0"));
        QVERIFY(!selectInstInKanolu);
        // isVisibleTo() asks whether the button would show along with the window, so the answer
        // does not depend on the window being on screen.
        QVERIFY(!w->cmdHearInstrument->isVisibleTo(w.get()));
        QCOMPARE(keyboard->openedPort(), 1);
    }

    void aChosenDeviceOpensAtOnceAndCancelPutsTheOldOneBack()
    {
        withDialog([&](frmMidiInSetup &d) {
            key(d, Qt::Key_I);
            QVERIFY(d.cboMIDIIn->hasFocus());
            // From entry 1 up to entry 0: the back end must have port 0 open before anything is
            // finished.
            QTest::keyClick(d.cboMIDIIn, Qt::Key_Up);
            QCOMPARE(d.cboMIDIIn->currentIndex(), 0);
            QCOMPARE(keyboard->openedPort(), 0);
            QCOMPARE(MIDIInput1().inputState(), 2);
            // The instrument sounds through the output.
            capture->clearMessages();
            // A note-on on channel 1, note 60, velocity 100. The list was cleared just before, so
            // whatever arrives comes from this key.
            keyboard->feed({0x90, 60, 100});
            QTRY_VERIFY(!capture->messages().empty());
            key(d, Qt::Key_Escape);
        });
        QCOMPARE(keyboard->openedPort(), 1);
        // The global name and the settings are separate: the first still holds Keys B, the second
        // was not written at all.
        QCOMPARE(stored(keys::inputName), QStringLiteral("<none>"));
        QCOMPARE(inputName, QStringLiteral("Keys B"));
        QVERIFY(selectInstInKanolu);
    }

    void withoutDevicesOnlyCancelActs()
    {
        // init() has already opened Keys B, so this also closes a device in use before the list
        // becomes empty.
        useDevices({});
        withDialog([&](frmMidiInSetup &d) {
            QVERIFY(d.lblNoDevices->isVisible());
            QVERIFY(!d.fraMIDIInputDevice->isVisible());
            for (const char *name : {"cmdBack", "cmdNext", "cmdFinish"})
                QVERIFY(!d.findChild<QPushButton *>(QLatin1String(name))->isVisible());
            for (Qt::Key k : {Qt::Key_Return, Qt::Key_N, Qt::Key_F, Qt::Key_K, Qt::Key_M})
                key(d, k);
            QVERIFY(d.isVisible());
            key(d, Qt::Key_C);
        });
        QCOMPARE(stored(keys::inputName), QStringLiteral("<none>"));
        // init() had set 1; with no device to match, the number drops to 0.
        QCOMPARE(inputPort, int16_t(0));
    }

    void theMenuStopsTheMetronomeFirstAndSaysSo()
    {
        w->optMetronome->click();
        w->cmdTimeKeepStart->click();
        QVERIFY(metroOn);
        MessageBoxAnswerer answers;
        // The message comes first; the dialog once it is answered.
        bool opened = false;
        QTimer poll;
        poll.setInterval(10);
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *d = qobject_cast<frmMidiInSetup *>(QApplication::activeModalWidget());
            // trigger() returns only after the dialog has closed, so the timer has to act from
            // inside it. Ticks that find the message box, or a dialog that is not yet the active
            // window, are passed over, and the flag stops a second key press.
            if (!d || !d->isActiveWindow() || opened)
                return;
            opened = true;
            key(*d, Qt::Key_C);
        });
        poll.start();
        w->mnuSetupMIDIIn->trigger();
        QVERIFY(opened);
        QVERIFY(!metroOn);
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages.first().contains(QStringLiteral("stopped")));
        // Time keeping is switched off again because the next case gets the same window.
        w->optNoTimeKeep->click();
    }
};

KANOLU_GUI_TEST_MAIN(MidiInSetupTest)
#include "midi_in_setup_test.moc"
