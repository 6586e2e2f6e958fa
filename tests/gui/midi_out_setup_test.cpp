// The MIDI output set-up: what it lists and selects, what Finish stores,
// that leaving it any other way puts the ports back, and that its test run
// of notes cannot be interrupted by keys or spoilt by closing the window.
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "platform/caption_label.h"
#include "platform/settings_store.h"
#include "setup/frm_midi_out_setup.h"
#include "support/captured_output.h"
#include "ui/dialog_support.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A capture back end whose port names the case chooses. The dialog lists two entries of its own
// ahead of them, so the first name given here is entry 2 and the second entry 3.
class ListedCapture : public CaptureBackend
{
public:
    QStringList ports;
    QStringList portNames() override { return ports; }
};

// The section that init() empties and the cases read back.
const QString midiSetup = QLatin1String(keys::midiSetupSection);

QString stored(const keys::Value &v)
{
    return getSetting(midiSetup, QLatin1String(v.name), QStringLiteral("<none>"));
}

} // namespace

// Each case builds the dialog directly, presses its keys and compares three places: the settings,
// the globals and the capture back end. Three numberings meet in the checks: list entry 1 is
// stored as port 2 and opened as device 0, so the port is the entry plus 1 and the device the
// entry minus 1. Time and pending events are replaced too, which lets a case act in the middle of
// the dialog's test run of notes.
class MidiOutSetupTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<ListedCapture> capture;
    std::shared_ptr<FeedInputBackend> keyboard;
    QStringList reports;
    // In seconds. It stands still except when pending events are processed, so the waits between
    // test notes depend on that processor being called.
    double clockNow = 100.0;
    // An action to run once, from inside the test run, at the first call that processes pending
    // events.
    std::function<void()> duringTest;

    // Note-ons with a velocity above 0 that reached the output.
    QList<int> notesStruck() const
    {
        QList<int> notes;
        // The mask drops the channel, so a note-on counts on whichever channel it is sent. A
        // note-on with velocity 0 is a release and is left out. The cast keeps bytes from 0x80 up
        // positive where char is signed.
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && (uchar(m.bytes[0]) & 0xF0) == 0x90 && uchar(m.bytes[2]) > 0)
                notes << uchar(m.bytes[1]);
        return notes;
    }

private slots:
    void init()
    {
        capture = std::make_shared<ListedCapture>();
        capture->ports = {QStringLiteral("Port A"), QStringLiteral("Port B")};
        keyboard = std::make_shared<FeedInputBackend>();
        MIDIOutput1().setBackendOverride(capture);
        MIDIInput1().setBackendOverride(keyboard);
        reports.clear();
        setMidiMessageReporter([this](const QString &text) { reports << text; });
        // The test notes' waits run on a clock the test moves on.
        setMonotonicSource([this] { return clockNow; });
        setPendingEventsProcessor([this] {
            // Each call moves the clock on by 10 ms. Without this a wait for a later time would
            // not end.
            clockNow += 0.01;
            if (duringTest) {
                // Taken out and cleared before it runs, because the action can lead to events
                // being processed again, and that inner call must not start it a second time. The
                // explicit null is needed: a std::function that has been moved from may still hold
                // something.
                const auto once = std::move(duringTest);
                duringTest = nullptr;
                once();
            }
            QCoreApplication::processEvents();
        });
        // Empty settings, empty names and port 0 together make a first start; a case that needs an
        // earlier set-up fills them in itself.
        deleteSetting(midiSetup);
        outputName.clear();
        inputName.clear();
        outputPort = 0;
        inputPort = 0;
        midiOutputSet = false;
        // A topic different from the dialog's 651, so that a case can see it change.
        helpTopic = 100;
    }

    void cleanup()
    {
        // Both ports are closed while the test back ends are still installed. The reporter, clock
        // and event processor go too, since their lambdas hold a pointer to this object.
        MIDIInput1().closeInput();
        releaseOutput();
        MIDIInput1().setBackendOverride({});
        setMidiMessageReporter({});
        setMonotonicSource({});
        setPendingEventsProcessor({});
        // A case that stops early can leave its action behind, holding references to local
        // variables that no longer exist.
        duringTest = nullptr;
    }

    void firstStartFinishOnTheFirstEntryStoresPortOne()
    {
        frmMidiOutSetup dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: PC Sound (MIDI Output Device)"));
        // The help topic changes as soon as the dialog is constructed, before it is shown.
        QCOMPARE(helpTopic, int16_t(651));
        QVERIFY(showActive(&dlg));
        QComboBox *list = dlg.cboMIDIOut;
        QCOMPARE(list->count(), 4);
        QCOMPARE(list->itemText(0), QLatin1String(mapperDeviceName));
        QCOMPARE(list->itemText(2), QStringLiteral("Port A"));
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(dlg.fraTestOutput->isVisible());
        QVERIFY(dlg.lblTestHdg0->isVisible());
        // Opening the dialog opens nothing.
        QCOMPARE(capture->openCount(), 0);
        // Focus arrives through events, so it is waited for. The heading's colour follows the
        // focus and is checked after it.
        QTRY_VERIFY(list->hasFocus());
        QCOMPARE(
            dlg.lblOutputHdg0->palette().color(QPalette::Window),
            focusHeadingColour);

        pressKey(&dlg, Qt::Key_F);
        QVERIFY(!dlg.isVisible());
        QVERIFY(dlg.finished());
        // Entry 0 is stored as port 1, and the same choice is device -1 in the output's own
        // numbering.
        QCOMPARE(stored(keys::outputPort), QStringLiteral("1"));
        QCOMPARE(stored(keys::outputName), QLatin1String(mapperDeviceName));
        QCOMPARE(outputPort, int16_t(1));
        QCOMPARE(outputName, QLatin1String(mapperDeviceName));
        QVERIFY(midiOutputSet);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        QCOMPARE(MIDIOutput1().outputDevice(), -1);
        QVERIFY(reports.isEmpty());
    }

    void theStoredDeviceIsSelectedWithoutChangingAnything_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("entry");
        // Port A stands at entry 2. Port Z is not in the list, so the selection falls back to
        // entry 0.
        QTest::newRow("found") << QStringLiteral("Port A") << 2;
        QTest::newRow("gone") << QStringLiteral("Port Z") << 0;
    }

    void theStoredDeviceIsSelectedWithoutChangingAnything()
    {
        QFETCH(QString, name);
        QFETCH(int, entry);
        saveSetting(midiSetup, QLatin1String(keys::outputName.name), name);
        // Port 7 matches nothing in a list of four, so a right selection can only have come from
        // the name.
        saveSetting(midiSetup, QLatin1String(keys::outputPort.name), QStringLiteral("7"));
        outputName = name;
        outputPort = 7;
        midiOutputSet = true;
        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.cboMIDIOut->currentIndex(), entry);
        pressKey(&dlg, Qt::Key_C);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.finished());
        // The outdated 7 is still there: showing the dialog with another entry selected changes
        // neither the globals nor the settings until Finish.
        QCOMPARE(outputPort, int16_t(7));
        QCOMPARE(outputName, name);
        QVERIFY(midiOutputSet);
        QCOMPARE(stored(keys::outputPort), QStringLiteral("7"));
        QCOMPARE(stored(keys::outputName), name);
        QCOMPARE(capture->openCount(), 0);
    }

    void cancelAfterChoosingPutsThePortsBack_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Escape") << false;
        QTest::newRow("close box") << true;
    }

    void cancelAfterChoosingPutsThePortsBack()
    {
        QFETCH(bool, closeBox);
        outputName = QLatin1String(synthDeviceName);
        outputPort = 2;
        inputPort = 1;
        midiOutputSet = true;
        openMidiPorts(inputPort, outputPort);
        // Port 2 is device 0; this is the state that both ways of leaving must bring back.
        QCOMPARE(MIDIOutput1().outputDevice(), 0);
        QVERIFY(MIDIInput1().inputState() > 0);

        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.cboMIDIOut->currentIndex(), 1);
        QTRY_VERIFY(dlg.cboMIDIOut->hasFocus());
        pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Down);
        // Two steps down from entry 1 give entry 3, Port B, which is device 2.
        QCOMPARE(dlg.cboMIDIOut->currentIndex(), 3);
        // The chosen device is tried at once, with the input closed.
        QCOMPARE(MIDIOutput1().outputDevice(), 2);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        QCOMPARE(MIDIInput1().inputState(), 0);

        // The close box has to restore the ports just as the key does, although it reaches the
        // dialog by another path.
        if (closeBox)
            dlg.close();
        else
            pressKey(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(MIDIOutput1().outputDevice(), 0);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        // The input was closed while the chosen device was tried, so restoring means opening it
        // again as well.
        QVERIFY(MIDIInput1().inputState() > 0);
        QCOMPARE(outputPort, int16_t(2));
        QCOMPARE(outputName, QLatin1String(synthDeviceName));
        QCOMPARE(stored(keys::outputName), QStringLiteral("<none>"));
        QVERIFY(reports.isEmpty());
    }

    void cancelAtFirstStartLeavesEverythingClosed()
    {
        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        QTRY_VERIFY(dlg.cboMIDIOut->hasFocus());
        // From entry 0 to entry 1, which opens that device at once.
        pressKey(&dlg, Qt::Key_Down);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        pressKey(&dlg, Qt::Key_Escape);
        // There was no earlier set-up to return to, so the device tried is closed and no other is
        // opened.
        QCOMPARE(MIDIOutput1().outputState(), 0);
        QVERIFY(!midiOutputSet);
        QVERIFY(getAllSettings(midiSetup).empty());
    }

    void finishOnADeviceThatFailsStoresNothing()
    {
        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        // Set after the dialog is shown. No device was chosen before, so the attempt that fails is
        // the one Finish makes.
        capture->setOpenError(QStringLiteral("The device has gone."));
        pressKey(&dlg, Qt::Key_F);
        QCOMPARE(reports, QStringList{QLatin1String(cannotOpenOutputText)});
        // The dialog stays open after the failure, so that another device can be chosen or the
        // same one tried again.
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.finished());
        QVERIFY(!midiOutputSet);
        QVERIFY(outputName.isEmpty());
        QCOMPARE(outputPort, int16_t(0));
        // No settings at all: the device is opened first and stored only when that has worked.
        QVERIFY(getAllSettings(midiSetup).empty());

        // Once it opens, Finish takes it.
        capture->setOpenError({});
        pressKey(&dlg, Qt::Key_F);
        QVERIFY(dlg.finished());
        QCOMPARE(stored(keys::outputPort), QStringLiteral("1"));
    }

    void testOutputPlaysItsNotesAndIgnoresKeysMeanwhile()
    {
        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        bool wasTesting = false;
        // Runs in the middle of the notes. F, C and Escape would close the dialog at any other
        // time, so finding it still visible afterwards shows that they were ignored.
        duringTest = [&] {
            wasTesting = dlg.testing();
            for (Qt::Key k : {Qt::Key_F, Qt::Key_C, Qt::Key_O, Qt::Key_T, Qt::Key_Escape})
                QTest::keyClick(&dlg, k);
        };
        pressKey(&dlg, Qt::Key_T);
        QVERIFY(wasTesting);
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.finished());
        QList<int> rising;
        for (int n = 64; n <= 79; ++n)
            rising << n;
        // Sixteen notes, 64 to 79, in rising order; a run cut short or started twice would give
        // another list.
        QCOMPARE(notesStruck(), rising);
        // Each note is released before the next one sounds.
        QList<int> released;
        // A release is sent as a note-on on channel 1 with velocity 0, so the status byte is the
        // same as for a struck note.
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && uchar(m.bytes[0]) == 0x90 && m.bytes[2] == 0)
                released << uchar(m.bytes[1]);
        QCOMPARE(released, rising);
        // The controls must be usable again once the run is over.
        QVERIFY(dlg.cmdFinish->isEnabled());
        QVERIFY(dlg.cmdCancel->isEnabled());
        QVERIFY(dlg.cboMIDIOut->isEnabled());
        QVERIFY(getAllSettings(midiSetup).empty());
    }

    void closingWhileTheTestPlaysIsSafe()
    {
        outputName = QLatin1String(synthDeviceName);
        outputPort = 2;
        midiOutputSet = true;
        openMidiPorts(0, outputPort);
        frmMidiOutSetup dlg;
        QVERIFY(showActive(&dlg));
        // Entry 2 is device 1, while device 0 is the one open before. The two differ, so the
        // checks can tell which is open at each point.
        dlg.cboMIDIOut->setCurrentIndex(2);
        QCOMPARE(MIDIOutput1().outputDevice(), 1);
        // No device has this number, the lowest here being -1, so the value also shows whether the
        // action ran.
        int deviceRightAfterClosing = -2;
        duringTest = [&] {
            dlg.close();
            deviceRightAfterClosing = MIDIOutput1().outputDevice();
        };
        pressKey(&dlg, Qt::Key_T);
        QVERIFY(!dlg.isVisible());
        // Closing in the middle of the run hides the dialog but leaves the tried device open;
        // going back to the old one waits until the notes are done.
        QCOMPARE(deviceRightAfterClosing, 1);
        // Every note of the test was played on the device tried, and only
        // then the output went back to the device open before.
        QCOMPARE(notesStruck().size(), 16);
        QCOMPARE(MIDIOutput1().outputDevice(), 0);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        QVERIFY(!dlg.finished());
        // Closing counts as leaving without Finish, so the port stored before still stands.
        QCOMPARE(outputPort, int16_t(2));
    }
};

KANOLU_GUI_TEST_MAIN(MidiOutSetupTest)
#include "midi_out_setup_test.moc"
