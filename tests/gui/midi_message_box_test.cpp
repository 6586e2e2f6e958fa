// What the MIDI devices report reaches the user in the program's own box.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "gui_test_support.h"
#include "support/captured_output.h"
#include "ui/frm_my_msg_box.h"
#include "ui/midi_message_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A copy of what one box showed, taken while it was open, so that the checks can run after it has
// been answered.
struct Shown {
    QString title;
    QStringList texts;
    bool okOnly = false;
};

// Runs the action and answers the box it shows with OK, noting what the
// box showed.
QList<Shown> boxesWhile(const std::function<void()> &action)
{
    QList<Shown> shown;
    // Set up before the action runs, because the box holds up the action until it is answered.
    whenBoxOpens([&shown](QDialog *box) {
        Shown s;
        s.title = box->windowTitle();
        // Hidden and empty labels are left out, so texts holds just what a user could read.
        for (QLabel *label : box->findChildren<QLabel *>())
            if (label->isVisible() && !label->text().isEmpty())
                s.texts << label->text();
        auto *msgBox = qobject_cast<frmMyMsgBox *>(box);
        // For a dialog of another class msgBox is null: okOnly stays false and no button is
        // clicked.
        s.okOnly = msgBox && msgBox->buttonSet() == msgOKOnly;
        shown << s;
        if (msgBox)
            QTest::mouseClick(msgBox->button(msgOK), Qt::LeftButton);
    });
    action();
    return shown;
}

} // namespace

// Each case makes a port fail and checks the box that follows. init() installs the message box
// reporter over two test back ends; boxesWhile() runs the failing step, answers the box and
// returns its contents, so a case can also check that exactly one box came up.
class MidiMessageBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // New back ends for each case, so an open error set in one does not reach the next.
        m_output = std::make_shared<CaptureBackend>();
        m_keyboard = std::make_shared<FeedInputBackend>();
        MIDIOutput1().setBackendOverride(m_output);
        MIDIInput1().setBackendOverride(m_keyboard);
        showMidiMessagesInMsgBox();
    }

    void cleanup()
    {
        // The ports are closed while their back ends are still in place, and the overrides are
        // taken away afterwards.
        MIDIInput1().closeInput();
        releaseOutput();
        MIDIInput1().setBackendOverride({});
        setMidiMessageReporter({});
    }

    void outputThatDoesNotOpenIsShown()
    {
        m_output->setOpenError(QStringLiteral("busy"));
        // Input 0 asks for no input device, which leaves the output as the one thing that can
        // report.
        const QList<Shown> shown = boxesWhile([] { openMidiPorts(0, 1); });
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].title, QStringLiteral("Kanolu Music"));
        QVERIFY(shown[0].texts.contains(QString::fromLatin1(cannotOpenOutputText)));
        QVERIFY(shown[0].okOnly);
        QCOMPARE(MIDIOutput1().outputState(), 0);
    }

    void inputThatDoesNotOpenIsShownAndTheOutputOpens()
    {
        const QList<Shown> shown = boxesWhile([] { openMidiPorts(3, 1); });
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].texts.contains(QString::fromLatin1(cannotOpenInputText)));
        // The input at port 3 fails, yet the output is open: one port's failure does not hold back
        // the other.
        QCOMPARE(MIDIOutput1().outputState(), 1);
    }

    void keyboardFailureIsShown()
    {
        openMidiPorts(1, 1);
        // The input has to be open first, so that the error raised next is that of a device in
        // use.
        QVERIFY(MIDIInput1().inputState() > 0);
        // The error comes to the GUI thread as a queued event, which the box
        // then waits on.
        m_keyboard->raiseError(inputErrorDeviceFailed, QStringLiteral("The MIDI keyboard was removed."));
        // Delivering the queued event is the action here, so the box opens while boxesWhile() is
        // ready to answer it.
        const QList<Shown> shown = boxesWhile([] { QCoreApplication::processEvents(); });
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].texts.contains(QStringLiteral("The MIDI keyboard was removed.")));
    }

private:
    std::shared_ptr<CaptureBackend> m_output;
    std::shared_ptr<FeedInputBackend> m_keyboard;
};

KANOLU_GUI_TEST_MAIN(MidiMessageBoxTest)
#include "midi_message_box_test.moc"
