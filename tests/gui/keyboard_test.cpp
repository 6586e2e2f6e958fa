// The main window's on-screen keyboard: playing it from the PC keyboard
// and the mouse, the octave keys and their caption, held keys, and keys
// sized for the screen. Keys go to the window as the window system hands
// them over, and the window passes them to the control with the focus;
// what was played is read from the output's capture.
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
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/keyboard_user.h"
#include "support/midi_bytes.h"

#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

QByteArray on(int note)
{
    return bytes({0x90, note, 0x63});
}

QByteArray off(int note)
{
    return bytes({0x90, note, 0});
}

// A key event as X11 delivers it: the key's scan code, the server's time,
// the character with the modifiers then held, and a repeat flag that may
// or may not be set on a repeat.
struct Stroke {
    bool press;
    int key;
    QString text;
    quint32 scanCode;
    quint64 ms;
    bool autoRepeat = false;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// X11 scan codes of a PC keyboard.
constexpr quint32 scanQ = 24, scanR = 27, scanZ = 52, scanF3 = 69, scan1 = 10, scanComma = 59, scanShift = 50, scanKeypad5 = 84,
                  scanKeypadPlus = 86;

Stroke shiftKey(bool press, quint64 ms)
{
    return {press, Qt::Key_Shift, {}, scanShift, ms, false, press ? Qt::ShiftModifier : Qt::NoModifier};
}

// A key held from `from` for `count` repeats 33 ms apart: each repeat a
// release and a press of one moment, flagged as repeats when `flagged`.
QList<Stroke> heldKey(int key, const QString &text, quint32 scan, quint64 from, int count, bool flagged)
{
    QList<Stroke> strokes{{true, key, text, scan, from}};
    for (int i = 1; i <= count; ++i) {
        const quint64 at = from + 500 + 33 * i;
        strokes << Stroke{false, key, text, scan, at, flagged} << Stroke{true, key, text, scan, at, flagged};
    }
    strokes << Stroke{false, key, text, scan, from + 500 + 33 * (count + 1)};
    return strokes;
}

// The dark marks drawn inside a picture, clear of its outline: a pixel
// drawn nearly black is a mark.
QImage signOf(QWidget *picture)
{
    QImage drawn(picture->size(), QImage::Format_ARGB32);
    drawn.fill(Qt::white);
    picture->render(&drawn, QPoint(), QRegion(), QWidget::RenderFlags());
    const QRect inside = drawn.rect().adjusted(2, 2, -2, -2);
    QImage marks(drawn.size(), QImage::Format_Mono);
    marks.fill(0);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (qGray(drawn.pixel(x, y)) < 40)
                marks.setPixel(x, y, 1);
    return marks;
}

QRect marksBounds(const QImage &marks)
{
    QRect bounds;
    for (int y = 0; y < marks.height(); ++y)
        for (int x = 0; x < marks.width(); ++x)
            if (marks.pixelIndex(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool marked(const QImage &marks, int x, int y)
{
    return marks.pixelIndex(x, y) != 0;
}

// A minus: one solid bar, much wider than it is thick.
bool isMinusSign(const QImage &marks)
{
    const QRect b = marksBounds(marks);
    if (b.isEmpty() || b.width() < 3 * b.height())
        return false;
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x)
            if (!marked(marks, x, y))
                return false;
    return true;
}

// A plus: a bar across and a bar down crossing in the middle, the same
// from every side, its corners clear.
bool isPlusSign(const QImage &marks)
{
    const QRect b = marksBounds(marks);
    if (b.width() < 5 || b.width() != b.height())
        return false;
    for (int y = b.top(); y <= b.bottom(); ++y)
        for (int x = b.left(); x <= b.right(); ++x) {
            const int mirrorX = b.left() + b.right() - x;
            const int mirrorY = b.top() + b.bottom() - y;
            if (marked(marks, x, y) != marked(marks, mirrorX, y) ||
                marked(marks, x, y) != marked(marks, x, mirrorY) ||
                marked(marks, x, y) != marked(marks, b.left() + y - b.top(), b.top() + x - b.left()))
                return false;
        }
    const QPoint middle = b.center();
    for (int i = 0; i < b.width(); ++i)
        if (!marked(marks, b.left() + i, middle.y()) || !marked(marks, middle.x(), b.top() + i))
            return false;
    return !marked(marks, b.left(), b.top());
}

} // namespace

Q_DECLARE_METATYPE(QList<Stroke>)

class KeyboardTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;
    // The server's time of this test's first stroke: every test starts at
    // a time of its own.
    quint64 epoch = 0;

    QList<QByteArray> sent() const
    {
        QList<QByteArray> result;
        for (const CapturedMessage &m : capture->messages())
            result << m.bytes;
        return result;
    }

    // The route of a key the user presses: the window reads it first, then
    // hands it to the control with the focus.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyPress(w->windowHandle(), key, modifiers);
    }
    void release(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyRelease(w->windowHandle(), key, modifiers);
    }
    void click(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), key, modifiers);
    }
    void click(char key) { QTest::keyClick(w->windowHandle(), key); }

    // The same route with what X11 adds to each key event.
    void deliver(const Stroke &s)
    {
        QKeyEvent e(s.press ? QEvent::KeyPress : QEvent::KeyRelease, s.key, s.modifiers, s.scanCode, 0, 0,
                    s.text, s.autoRepeat);
        e.setTimestamp(epoch + s.ms);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(w->windowHandle(), &e);
    }

    void focusKeyboard()
    {
        w->key[255]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
    }

private slots:
    void initTestCase()
    {
        capture = captureOutput();
        keyboardUserOptions();

        showKeyboardShortcuts = true;
        showWhiteNoteValues = false;
        showBlackNoteValues = false;
        showOctaveChange = true;
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        // Not a new user: the load shows no first-use tips.
        timesUsed = 1;

        QVERIFY(kanolu::testing::loadMainWindow(w));
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
    }

    void cleanupTestCase()
    {
        w.reset();
        releaseOutput();
    }

    void init()
    {
        curTrack = 1;
        curChannel = 0;
        heldNotes = {};
        epoch += 1000000;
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
        press(Qt::Key_Z);
        QCOMPARE(w->key[2]->value(), 1);
        release(Qt::Key_Z);
        QCOMPARE(w->key[2]->value(), 0);
        QCOMPARE(sent(), (QList<QByteArray>{on(50), off(50)}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
        QCOMPARE(w->activeSection, int16_t(3));
    }

    void plusThenZPlaysAnOctaveUp()
    {
        click('+');
        click(Qt::Key_Z);
        QCOMPARE(sent(), (QList<QByteArray>{on(62), off(62)}));
        click('-');
        click('-');
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal -1 octave)"));
        // The keypad's plus is an octave key too.
        click(Qt::Key_Plus, Qt::KeypadModifier);
        QCOMPARE(w->octaveShift, int16_t(0));
    }

    void fivePlusesShowFourOctavesUp()
    {
        for (int i = 0; i < 5; ++i)
            click('+');
        QCOMPARE(w->octaveShift, int16_t(4));
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +4 octaves)"));
        // Keys above G sharp would sound notes above 127: nothing is sent.
        click(Qt::Key_9); // key 32
        QVERIFY(sent().isEmpty());
        // The arrow pictures step the same way; a rebuild starts again at 0.
        w->picOctaveChangeDown->click();
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +3 octaves)"));
        w->buildKeyboard();
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal)"));
    }

    // The octave line's two pictures are the keys that move the octave, -
    // and +, and a click with the mouse on either moves it as its key does.
    void octavePicturesAreTheMinusAndPlusKeys()
    {
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->picOctaveChangeDown->isVisible() && w->picOctaveChangeUp->isVisible());
        QVERIFY2(isMinusSign(signOf(w->picOctaveChangeDown)), "the down picture shows no - key");
        QVERIFY2(isPlusSign(signOf(w->picOctaveChangeUp)), "the up picture shows no + key");
        // Each lies in the gap of "Use          for", the - first.
        const QRect line = w->lblOctaveChange[2]->geometry();
        const QFontMetrics fm(w->lblOctaveChange[2]->font());
        QVERIFY(w->picOctaveChangeDown->x() >= line.left() + fm.horizontalAdvance(QStringLiteral("Use")));
        QVERIFY(w->picOctaveChangeDown->geometry().right() < w->picOctaveChangeUp->x());
        QVERIFY(w->picOctaveChangeUp->geometry().right() <
                line.left() + fm.horizontalAdvance(QStringLiteral("Use          ")));

        QTest::mouseClick(w->picOctaveChangeUp, Qt::LeftButton);
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal +1 octave)"));
        QTest::mouseClick(w->picOctaveChangeDown, Qt::LeftButton);
        QTest::mouseClick(w->picOctaveChangeDown, Qt::LeftButton);
        QCOMPARE(w->lblOctaveChange[1]->text(), QStringLiteral("normal -1 octave)"));
        click(Qt::Key_Z);
        QCOMPARE(sent(), (QList<QByteArray>{on(38), off(38)}));
    }

    void heldKeySoundsOnce_data()
    {
        QTest::addColumn<QList<Stroke>>("strokes");
        QTest::addColumn<QList<QByteArray>>("expected");
        // Two seconds of a held Q (note 67), repeated 45 times.
        QTest::newRow("repeats flagged")
            << heldKey(Qt::Key_Q, "q", scanQ, 1000, 45, true) << QList<QByteArray>{on(67), off(67)};
        QTest::newRow("repeats not flagged")
            << heldKey(Qt::Key_Q, "q", scanQ, 1000, 45, false) << QList<QByteArray>{on(67), off(67)};
        QList<Stroke> mixed = heldKey(Qt::Key_Q, "q", scanQ, 1000, 20, false);
        for (int i = 1; i < mixed.size() - 1; i += 4)
            mixed[i].autoRepeat = mixed[i + 1].autoRepeat = true;
        QTest::newRow("some flagged") << mixed << QList<QByteArray>{on(67), off(67)};
        // Where the system sends presses only while a key is held.
        QTest::newRow("presses only") << QList<Stroke>{{true, Qt::Key_Q, "q", scanQ, 1000},
                                                       {true, Qt::Key_Q, "q", scanQ, 1500, true},
                                                       {true, Qt::Key_Q, "q", scanQ, 1533},
                                                       {false, Qt::Key_Q, "q", scanQ, 1600}}
                                      << QList<QByteArray>{on(67), off(67)};
        // A quick second strike is a note of its own.
        QTest::newRow("struck twice") << QList<Stroke>{{true, Qt::Key_Q, "q", scanQ, 1000},
                                                       {false, Qt::Key_Q, "q", scanQ, 1100},
                                                       {true, Qt::Key_Q, "q", scanQ, 1110},
                                                       {false, Qt::Key_Q, "q", scanQ, 1200}}
                                      << QList<QByteArray>{on(67), off(67), on(67), off(67)};
    }

    void heldKeySoundsOnce()
    {
        QFETCH(QList<Stroke>, strokes);
        QFETCH(QList<QByteArray>, expected);
        for (const Stroke &s : strokes)
            deliver(s);
        QTRY_COMPARE(sent(), expected);
        QCOMPARE(w->key[19]->value(), 0);
        // Nothing more follows.
        QTest::qWait(100);
        QCOMPARE(sent(), expected);
    }

    void aReleaseEndsThePressOfItsKey_data()
    {
        QTest::addColumn<QList<Stroke>>("strokes");
        QTest::addColumn<int>("note");
        // Shift pressed while the key is held: the release is of "!".
        QTest::newRow("1, Shift, let go of 1")
            << QList<Stroke>{{true, Qt::Key_1, "1", scan1, 1000},
                             shiftKey(true, 1100),
                             {false, Qt::Key_Exclam, "!", scan1, 1200, false, Qt::ShiftModifier},
                             shiftKey(false, 1300)}
            << 66;
        QTest::newRow("comma, Shift, let go of comma")
            << QList<Stroke>{{true, Qt::Key_Comma, ",", scanComma, 1000},
                             shiftKey(true, 1100),
                             {false, Qt::Key_Less, "<", scanComma, 1200, false, Qt::ShiftModifier},
                             shiftKey(false, 1300)}
            << 62;
        // Shift+1 plays the 1 key, and Shift let go first.
        QTest::newRow("Shift+1, let go of Shift first")
            << QList<Stroke>{shiftKey(true, 1000),
                             {true, Qt::Key_Exclam, "!", scan1, 1100, false, Qt::ShiftModifier},
                             shiftKey(false, 1200),
                             {false, Qt::Key_1, "1", scan1, 1300}}
            << 66;
    }

    void aReleaseEndsThePressOfItsKey()
    {
        QFETCH(QList<Stroke>, strokes);
        QFETCH(int, note);
        for (const Stroke &s : strokes)
            deliver(s);
        QTRY_COMPARE(sent(), (QList<QByteArray>{on(note), off(note)}));
        QCOMPARE(heldNotes[note][0], int16_t(0));
    }

    void keypadDigitsPlayNothing()
    {
        // With Num Lock on, keypad 5 types "5"; Shift turns its release
        // into Clear.
        deliver({true, Qt::Key_5, "5", scanKeypad5, 1000, false, Qt::KeypadModifier});
        deliver(shiftKey(true, 1100));
        deliver({false, Qt::Key_Clear, {}, scanKeypad5, 1200, false, Qt::KeypadModifier | Qt::ShiftModifier});
        deliver(shiftKey(false, 1300));
        QTest::qWait(50);
        QVERIFY(sent().isEmpty());
        // Its plus moves the octave, once however long it is held.
        for (const Stroke &s : heldKey(Qt::Key_Plus, "+", scanKeypadPlus, 2000, 10, false)) {
            Stroke keypad = s;
            keypad.modifiers = Qt::KeypadModifier;
            deliver(keypad);
        }
        QCOMPARE(w->octaveShift, int16_t(1));
    }

    void releaseSilencesTheNoteItsPressStarted()
    {
        // The octave moves while Z is held: the release still ends note 50.
        press(Qt::Key_Z);
        click('+');
        release(Qt::Key_Z);
        // The same with the mouse on F (key 5, note 53) and the down arrow.
        QTest::mousePress(w->key[5], Qt::LeftButton);
        w->picOctaveChangeDown->click();
        w->picOctaveChangeDown->click();
        QTest::mouseRelease(w->key[5], Qt::LeftButton);
        QCOMPARE(sent(), (QList<QByteArray>{on(50), off(50), on(53 + 12), off(53 + 12)}));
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
        QCOMPARE(sent(), (QList<QByteArray>{on(120), off(120)}));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
        numberOfOctaves = 3;
    }

    void otherKeysPlayNothing()
    {
        click(Qt::Key_D);
        click(Qt::Key_7);
        QVERIFY(sent().isEmpty());
    }

    void notesFollowTheTrack()
    {
        curTrack = 4;
        curChannel = 9;
        keyVelocity[4] = 80;
        click(Qt::Key_Backslash);
        QCOMPARE(sent(), (QList<QByteArray>{bytes({0x99, 48, 80}), bytes({0x99, 48, 0})}));
        keyVelocity[4] = 99;
    }

    void stoppingReleasesEverything()
    {
        press(Qt::Key_X);
        QTest::mousePress(w->key[40], Qt::LeftButton);
        capture->clearMessages();
        w->stopAllKeybNotes();
        QCOMPARE(w->key[4]->value(), 0);
        QCOMPARE(w->key[40]->value(), 0);
        QCOMPARE(sent(), (QList<QByteArray>{off(52), off(88)}));
        // Their releases come later and have nothing left to end.
        release(Qt::Key_X);
        QTest::mouseRelease(w->key[40], Qt::LeftButton);
        QCOMPARE(sent().size(), 2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->key[255]));
    }

    void focusLeavingWhileAKeyIsHeld()
    {
        press(Qt::Key_Z);
        // F2 takes the focus to the Instruments before Z is let go.
        click(Qt::Key_F2);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QTRY_COMPARE(sent(), (QList<QByteArray>{on(50), off(50)}));
        QCOMPARE(w->key[2]->value(), 0);
        release(Qt::Key_Z);
        QCOMPARE(sent().size(), 2);
    }

    // R that starts an added track's count-in is spent on that command:
    // the keyboard, which holds the focus then (or gets it before the
    // window is active again after the Add Track boxes), must not sound
    // the note under R as well.
    void recordingAnAddedTrackSoundsNoNote_data()
    {
        QTest::addColumn<bool>("afterF3");
        QTest::newRow("F3 with the keyboard focused") << true;
        QTest::newRow("before the window is active again") << false;
    }

    void recordingAnAddedTrackSoundsNoNote()
    {
        QFETCH(bool, afterF3);
        chosenTrack = 2;
        w->setupNewTrack();
        trackInst[2] = 1;
        curTrack = 2;
        curChannel = 1;
        QWidget other;
        if (afterF3) {
            focusKeyboard();
            deliver({true, Qt::Key_F3, {}, scanF3, 100});
            deliver({false, Qt::Key_F3, {}, scanF3, 150});
            QCOMPARE(w->activeSection, int16_t(2));
        } else {
            other.show();
            QApplication::setActiveWindow(&other);
            QTRY_COMPARE(QApplication::activeWindow(), &other);
        }
        capture->clearMessages();
        deliver({true, Qt::Key_R, "r", scanR, 1000});
        deliver({false, Qt::Key_R, "r", scanR, 1030});
        QCOMPARE(tuneState, int16_t(stateCountIn));
        // The count-in sets the channels up afresh; no note may go out.
        for (const QByteArray &m : sent())
            QVERIFY2((uint8_t(m.at(0)) & 0xF0) != 0x90, m.toHex(' ').constData());

        w->tmrDelay->stop();
        tuneState = stateEmpty;
        other.hide();
        w->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(w.get()));
    }
};

KANOLU_GUI_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
