// The main window's on-screen keyboard: playing it from the PC keyboard
// and the mouse, the octave keys and their caption, held keys, and keys
// sized for the screen. What was played is read from the output's capture.
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window/keyboard_keys.h"

#include <QLineEdit>
#include <QtTest>

#include <memory>

using namespace kanolu;

namespace
{

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b += static_cast<char>(v);
    return b;
}

} // namespace

class KeyboardTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;

    QList<QByteArray> sent() const
    {
        QList<QByteArray> result;
        for (const CapturedMessage &m : capture->messages())
            result << m.bytes;
        return result;
    }

    // Key events go where the user's would: to the widget with the focus.
    static QWidget *focused()
    {
        QWidget *f = QApplication::focusWidget();
        return f ? f : QApplication::activeWindow();
    }

    static void sendKey(QEvent::Type type, Qt::Key qtKey, const QString &text, bool autoRepeat = false)
    {
        QKeyEvent e(type, qtKey, Qt::NoModifier, text, autoRepeat);
        QApplication::sendEvent(focused(), &e);
    }

    void focusKeyboard()
    {
        w->key[255]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
    }

private slots:
    void initTestCase()
    {
        capture = std::make_shared<CaptureBackend>();
        MIDIOutput1().setBackendOverride(capture);
        outputPort = 1;
        inputPort = 0;

        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showKeyboardShortcuts = true;
        showWhiteNoteValues = false;
        showBlackNoteValues = false;
        showOctaveChange = true;
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
        // Not a new user: the load shows no first-use tips.
        timesUsed = 1;

        w = std::make_unique<frmMain>();
        w->Form_Load();
        w->FinishFormLoad();
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanupTestCase()
    {
        w.reset();
        MIDIOutput1().closeOutput();
        MIDIOutput1().setBackendOverride({});
    }

    void init()
    {
        curTrack = 1;
        curChannel = 0;
        heldNotes = {};
        w->buildKeyboard();
        focusKeyboard();
        capture->clearMessages();
    }

    void keysFitTheScreen()
    {
        // The same rule as on any screen, with this screen's width.
        const KeyboardLayout expected = layoutKeyboard(
            KeyboardOptions{3, 1, true, false, false, true, maxKeyboardWidthFor(screenWidthTwips())}, {});
        QCOMPARE(w->whiteKeyWidth, expected.whiteKeyWidth);
        QCOMPARE(w->key[0]->width(), twipsToPixelsX(w->whiteKeyWidth));
        QCOMPARE(w->key[2]->x(), w->key[0]->width());
        // The black key stands over the boundary of its white neighbours.
        QVERIFY(w->key[1]->x() < w->key[2]->x());
        QVERIFY(w->key[1]->geometry().right() > w->key[2]->x());
        QCOMPARE(w->key[1]->height(), twipsToPixelsY(w->blackKeyHeight));
        QCOMPARE(w->key[36]->caption(), QStringLiteral("\r\r\r\r["));
        QVERIFY(w->key[36]->isVisible());
        QVERIFY(!w->key[37]->isVisible());
        QVERIFY(w->fraOctaveChange->isVisible());
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal)"));
        QVERIFY(w->fraKeyboard->isVisible());
        QVERIFY(w->lblFKey[3]->isVisible());
    }

    void pressAndReleaseZ()
    {
        QTest::keyPress(focused(), Qt::Key_Z);
        QCOMPARE(w->key[2]->value(), 1);
        QTest::keyRelease(focused(), Qt::Key_Z);
        QCOMPARE(w->key[2]->value(), 0);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 0x32, 0x63}), bytes({0x90, 0x32, 0x00})}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
        QCOMPARE(w->activeSection, int16_t(3));
    }

    void plusThenZPlaysAnOctaveUp()
    {
        QTest::keyClick(focused(), '+');
        QTest::keyClick(focused(), Qt::Key_Z);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 62, 0x63}), bytes({0x90, 62, 0x00})}));
        QTest::keyClick(focused(), '-');
        QTest::keyClick(focused(), '-');
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal -1 octave)"));
    }

    void fivePlusesShowFourOctavesUp()
    {
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(focused(), '+');
        QCOMPARE(w->octaveShift, int16_t(4));
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +4 octaves)"));
        // Keys above G sharp would sound notes above 127: nothing is sent.
        QTest::keyClick(focused(), Qt::Key_9); // key 32
        QVERIFY(sent().isEmpty());
        // The arrow pictures step the same way; a rebuild starts again at 0.
        w->picOctaveChangeDown->click();
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +3 octaves)"));
        w->buildKeyboard();
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal)"));
    }

    void heldKeySoundsOnce()
    {
        // Two seconds of a held Q: the system repeats the key some 60 times,
        // each repeat a release and a press marked as repeats.
        sendKey(QEvent::KeyPress, Qt::Key_Q, QStringLiteral("q"));
        for (int i = 0; i < 60; ++i) {
            sendKey(QEvent::KeyRelease, Qt::Key_Q, QStringLiteral("q"), true);
            sendKey(QEvent::KeyPress, Qt::Key_Q, QStringLiteral("q"), true);
        }
        sendKey(QEvent::KeyRelease, Qt::Key_Q, QStringLiteral("q"));
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 67, 0x63}), bytes({0x90, 67, 0x00})}));
    }

    void releaseSilencesTheNoteItsPressStarted()
    {
        // The octave moves while Z is held: the release still ends note 50.
        QTest::keyPress(focused(), Qt::Key_Z);
        QTest::keyClick(focused(), '+');
        QTest::keyRelease(focused(), Qt::Key_Z);
        // The same with the mouse on F (key 5, note 53) and the down arrow.
        QTest::mousePress(w->key[5], Qt::LeftButton);
        w->picOctaveChangeDown->click();
        w->picOctaveChangeDown->click();
        QTest::mouseRelease(w->key[5], Qt::LeftButton);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 50, 0x63}), bytes({0x90, 50, 0x00}),
                                            bytes({0x90, 53 + 12, 0x63}), bytes({0x90, 53 + 12, 0x00})}));
        QCOMPARE(w->octaveShift, int16_t(-1));
    }

    void mousePlaysAnyKeyWithAnyButton()
    {
        numberOfOctaves = 6;
        w->buildKeyboard();
        QTest::mousePress(w->key[72], Qt::RightButton);
        QCOMPARE(w->key[72]->value(), 1);
        QCOMPARE(w->activeSection, int16_t(3));
        QTest::mouseRelease(w->key[72], Qt::RightButton);
        QCOMPARE(w->key[72]->value(), 0);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 120, 0x63}), bytes({0x90, 120, 0x00})}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
        numberOfOctaves = 3;
    }

    void otherKeysPlayNothing()
    {
        QTest::keyClick(focused(), Qt::Key_D);
        QTest::keyClick(focused(), Qt::Key_7);
        QVERIFY(sent().isEmpty());
    }

    void notesFollowTheTrack()
    {
        curTrack = 4;
        curChannel = 9;
        keyVelocity[4] = 80;
        QTest::keyClick(focused(), Qt::Key_Backslash);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x99, 48, 80}), bytes({0x99, 48, 0})}));
        keyVelocity[4] = 99;
    }

    void stoppingReleasesEverything()
    {
        QTest::keyPress(focused(), Qt::Key_X);
        QTest::mousePress(w->key[40], Qt::LeftButton);
        capture->clearMessages();
        w->stopAllKeybNotes();
        QCOMPARE(w->key[4]->value(), 0);
        QCOMPARE(w->key[40]->value(), 0);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x90, 52, 0}), bytes({0x90, 88, 0})}));
        // Their releases come later and have nothing left to end.
        QTest::keyRelease(focused(), Qt::Key_X);
        QTest::mouseRelease(w->key[40], Qt::LeftButton);
        QCOMPARE(sent().size(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
    }

    void focusLeavingWhileAKeyIsHeld()
    {
        QTest::keyPress(focused(), Qt::Key_Z);
        // The user moves away (F2, a click elsewhere) before letting go.
        auto *elsewhere = new QLineEdit(w->centralWidget());
        elsewhere->show();
        elsewhere->setFocus();
        QTRY_COMPARE(sent().size(), 2);
        QCOMPARE(sent().last(), bytes({0x90, 0x32, 0x00}));
        QCOMPARE(w->key[2]->value(), 0);
        QTest::keyRelease(elsewhere, Qt::Key_Z);
        QCOMPARE(sent().size(), 2);
        delete elsewhere;
    }
};

KANOLU_GUI_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
