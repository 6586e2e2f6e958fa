// The main window's sections: the F-keys and their labels, the section
// captions, the letter commands of each section, the scroll bars of a small
// screen, and the layout and colours the display options give. Keys go in
// the way the user's do: to the window, which reads them before the control
// with the focus.
#include "core/instrument_catalogue.h"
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

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace kanolu;

namespace
{

const QColor lightGreen(128, 255, 128);
const QColor lightRed(255, 128, 128);

QColor backColour(const QWidget *w)
{
    return w->palette().color(QPalette::Window);
}

QColor colourOf(Colour c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

bool shown(const QWidget *w)
{
    return w && w->isVisibleTo(w->window());
}

} // namespace

class SectionsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    static QWidget *focused() { return QApplication::focusWidget(); }

    template <typename T> T *named(const char *name) const { return w->findChild<T *>(QLatin1String(name)); }

    // The controls of sections whose files may not be in this build yet
    // are stood in for by plain ones of the same name.
    template <typename T> T *control(QWidget *parent, const char *name)
    {
        T *c = named<T>(name);
        if (!c) {
            c = new T(parent);
            c->setObjectName(QLatin1String(name));
            c->show();
        }
        return c;
    }

    // A transport or Start/Stop button whose presses are counted here and
    // do nothing else: the key commands are under test, not the buttons.
    QAbstractButton *countedButton(QWidget *parent, const char *name)
    {
        auto *b = control<QPushButton>(parent, name);
        QObject::disconnect(b, &QAbstractButton::clicked, nullptr, nullptr);
        b->setEnabled(true);
        b->show();
        return b;
    }

    void checkLitLabel(int16_t lit)
    {
        for (int16_t i = 1; i <= 5; ++i) {
            const bool on = i == lit;
            QLabel *label = w->lblFKey[i];
            QCOMPARE(backColour(label), on ? lightGreen : lightRed);
            QCOMPARE(label->font().bold(), on);
            QCOMPARE(label->frameShape() == QFrame::Box, on);
        }
    }

    // The window laid out for these options on a screen this wide.
    void layOut(double screenTwips, bool keyboard, bool recording, bool timeKeep)
    {
        showKeyboard = keyboard;
        showRecordingButtons = recording;
        showTimeKeepButtons = timeKeep;
        w->screenWidthOverride = screenTwips;
        w->applyRecordingButtonsOption();
        w->applyTimeKeepOption();
        if (keyboard) {
            w->buildKeyboard();
        } else {
            w->fraKeyboard->hide();
            w->lblFKey[3]->hide();
        }
        w->fitMainWindow();
        if (screenTwips <= 12000)
            QTRY_VERIFY(w->isMaximized());
        w->arrangeMainWindow();
    }

private slots:
    void initTestCase()
    {
        capture = std::make_shared<CaptureBackend>();
        MIDIOutput1().setBackendOverride(capture);
        outputPort = 1;
        inputPort = 0;
        timesUsed = 5;
        selectInstInKanolu = true;
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showKeyboardShortcuts = true;
        showOctaveChange = true;
        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        showTimeKeepButtons = true;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());

        w = std::make_unique<frmMain>();
        w->screenWidthOverride = 15360; // 1024 pixels: no scrolling
        w->Form_Load();
        w->FinishFormLoad();
        openMidiPorts(0, 1);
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
        tuneState = stateEmpty;
        layOut(15360, true, true, true);
        w->lblFKey_Click(1);
    }

    void theLoadLeavesTheInstrumentsActive()
    {
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);
        QCOMPARE(helpTopic, int16_t(410));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments (choose Type and Name):"));
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard (press F4 to use):"));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping (press F5 to use):"));
        QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, press F6 then arrow keys."));
    }

    void fKeysMoveTheActiveSection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("topic");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("keyboardCaption");
        QTest::newRow("F3") << int(Qt::Key_F3) << false << 2 << 500 << ""
                            << "Keyboard (press F4 to use):";
        QTest::newRow("F4") << int(Qt::Key_F4) << false << 3 << 420 << ""
                            << "Keyboard (ready to use):";
        QTest::newRow("F5") << int(Qt::Key_F5) << false << 4 << 642 << "optNoTimeKeep"
                            << "Keyboard (press F4 to use):";
        QTest::newRow("shifted F4") << int(Qt::Key_F4) << true << 3 << 420 << ""
                                    << "Keyboard (ready to use):";
    }

    void fKeysMoveTheActiveSection()
    {
        QFETCH(int, key);
        QFETCH(bool, shift);
        QFETCH(int, section);
        QFETCH(int, topic);
        QFETCH(QString, focus);
        QFETCH(QString, keyboardCaption);
        auto *detail = control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail");
        detail->show();
        auto *none = control<QRadioButton>(detail, "optNoTimeKeep");
        none->setChecked(true);

        press(key, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(w->activeSection, int16_t(section));
        checkLitLabel(int16_t(section));
        QCOMPARE(helpTopic, int16_t(topic));
        QCOMPARE(w->fraKeyboard->title(), keyboardCaption);
        QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments (press F2 to choose):"));
        if (section == 3)
            QCOMPARE(focused(), static_cast<QWidget *>(w->key[255]));
        if (!focus.isEmpty())
            QCOMPARE(focused()->objectName(), focus);

        // F2 brings the Instruments back, the type list focused.
        press(Qt::Key_F2);
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);
        QCOMPARE(helpTopic, int16_t(410));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
    }

    void aClickOnAnFKeyLabelActivatesItsSection()
    {
        QTest::mouseClick(w->lblFKey[3], Qt::LeftButton);
        QCOMPARE(w->activeSection, int16_t(3));
        checkLitLabel(3);
        QCOMPARE(focused(), static_cast<QWidget *>(w->key[255]));
    }

    void hiddenSectionsIgnoreTheirFKeys()
    {
        // Timekeeping hidden: F5 does nothing.
        showTimeKeepButtons = false;
        w->applyTimeKeepOption();
        QCOMPARE(w->timeKeepButtonState, int16_t(0));
        press(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(1));
        checkLitLabel(1);

        // Shown without its details: still nothing.
        showTimeKeepButtons = true;
        w->applyTimeKeepOption();
        auto *detail = control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail");
        detail->hide();
        press(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(1));
        detail->show();

        // The keyboard hidden: F4 does nothing; on a wide screen there is
        // no Scroll section for F6.
        layOut(15360, false, true, true);
        press(Qt::Key_F4);
        press(Qt::Key_F6);
        QCOMPARE(w->activeSection, int16_t(1));
        QVERIFY(!shown(w->lblFKey[5]));
    }

    void captionsFollowTheTuneState()
    {
        press(Qt::Key_F4);
        QCOMPARE(w->fraKeyboard->title(), QStringLiteral("Keyboard (ready to use):"));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping (press F5 to use):"));

        struct Case {
            int16_t state;
            const char *keyboard;
        };
        for (const Case &c :
             {Case{stateArmed, "Keyboard (ready to use):"}, Case{stateRecording, "Keyboard (ready to use):"},
              Case{stateStopped, "Keyboard:"}, Case{statePlaying, "Keyboard:"}}) {
            tuneState = c.state;
            w->resetFrameCaptions();
            QCOMPARE(w->fraInstrument->title(), QStringLiteral("Instruments:"));
            QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping:"));
            QCOMPARE(w->fraKeyboard->title(), QLatin1String(c.keyboard));
            QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, use arrow keys."));
            // Every F-key label is out until FKeyOn lights one.
            checkLitLabel(0);
        }
    }

    void instrumentLetters()
    {
        // T and N focus the lists; the letter itself picks nothing there.
        const int type = w->lstInstrumentTypes->currentRow();
        press(Qt::Key_N);
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentNames));
        press(Qt::Key_T);
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->lstInstrumentTypes->currentRow(), type);

        // H and S press Hear and See.
        QSignalSpy heard(countedButton(w->fraInstrumentDetail, "cmdHearInstrument"),
                         &QAbstractButton::clicked);
        QSignalSpy seen(countedButton(w->fraInstrumentDetail, "cmdSeeInstrument"), &QAbstractButton::clicked);
        press(Qt::Key_H);
        QCOMPARE(heard.count(), 1);
        QCOMPARE(focused(), static_cast<QWidget *>(w->cmdHearInstrument));
        press(Qt::Key_S);
        QCOMPARE(seen.count(), 1);
        QCOMPARE(w->activeSection, int16_t(1));
        // Chosen on the MIDI keyboard, there are no Hear and See to press.
        selectInstInKanolu = false;
        w->showInstSelectButtons();
        press(Qt::Key_H);
        QCOMPARE(heard.count(), 1);
        selectInstInKanolu = true;
        w->showInstSelectButtons();
    }

    void f2KeepsTheChosenTypeAndScrollsBackToTheTop()
    {
        control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail")->show();
        layOut(9000, true, true, true);
        QVERIFY(shown(w->vsbMainWindowDown));
        QVERIFY(shown(w->hsbMainWindowAcross));
        w->lstInstrumentTypes->setCurrentRow(4); // a user's choice: "5 Bass"
        QCOMPARE(lastInstType, int16_t(4));
        const QString firstBass = w->lstInstrumentNames->item(0)->text();
        press(Qt::Key_F5);
        QCOMPARE(w->hsbMainWindowAcross->value(), w->hsbMainWindowAcross->maximum());
        QCOMPARE(w->fraBasicLayout->x(), -twipsToPixelsX(w->hsbMainWindowAcross->maximum()));

        press(Qt::Key_F2);
        QCOMPARE(w->hsbMainWindowAcross->value(), 0);
        QCOMPARE(w->vsbMainWindowDown->value(), 0);
        QCOMPARE(w->fraBasicLayout->pos(), QPoint(0, 0));
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(w->lstInstrumentTypes->currentRow(), 4);
        QCOMPARE(w->lstInstrumentNames->item(0)->text(), firstBass);
        w->lstInstrumentTypes->setCurrentRow(0);
    }

    void transportKeysFollowTheTuneState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("R with no tune records") << int(stateEmpty) << int(Qt::Key_R) << "cmdStartRecord";
        QTest::newRow("P with no tune: nothing") << int(stateEmpty) << int(Qt::Key_P) << "";
        QTest::newRow("P plays a stopped tune") << int(stateStopped) << int(Qt::Key_P) << "cmdStartPlay";
        QTest::newRow("P stops the playing") << int(statePlaying) << int(Qt::Key_P) << "cmdStopPlayRecord";
        QTest::newRow("R while playing: nothing") << int(statePlaying) << int(Qt::Key_R) << "";
        QTest::newRow("R stops an added track")
            << int(stateRecordingTrack) << int(Qt::Key_R) << "cmdStopPlayRecord";
        QTest::newRow("S stops the recording")
            << int(stateRecording) << int(Qt::Key_S) << "cmdStopPlayRecord";
        QTest::newRow("S with a new track set up: nothing") << int(stateTrackSetUp) << int(Qt::Key_S) << "";
        QTest::newRow("Esc with a new track set up: nothing")
            << int(stateTrackSetUp) << int(Qt::Key_Escape) << "";
        QTest::newRow("Esc in the count-in stops")
            << int(stateCountIn) << int(Qt::Key_Escape) << "cmdStopPlayRecord";
        QTest::newRow("Esc while armed stops")
            << int(stateArmed) << int(Qt::Key_Escape) << "cmdStopPlayRecord";
    }

    void transportKeysFollowTheTuneState()
    {
        QFETCH(int, state);
        QFETCH(int, key);
        QFETCH(QString, pressed);
        std::map<QString, std::unique_ptr<QSignalSpy>> spies;
        for (const char *name : {"cmdStartRecord", "cmdStartPlay", "cmdStopPlayRecord"})
            spies[QLatin1String(name)] =
                std::make_unique<QSignalSpy>(countedButton(w->fraRecording, name), &QAbstractButton::clicked);
        tuneState = int16_t(state);
        press(Qt::Key_F3);
        QCOMPARE(w->activeSection, int16_t(2));
        press(key);
        for (const auto &[name, spy] : spies)
            QCOMPARE(spy->count(), name == pressed ? 1 : 0);
        if (!pressed.isEmpty())
            QCOMPARE(focused()->objectName(), pressed);

        // A button that cannot be pressed is left alone.
        if (!pressed.isEmpty()) {
            named<QAbstractButton>(qPrintable(pressed))->setEnabled(false);
            press(key);
            QCOMPARE(spies[pressed]->count(), 1);
        }
    }

    void timekeepingLetters()
    {
        auto *detail = control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail");
        detail->show();
        control<QRadioButton>(detail, "optNoTimeKeep");
        auto *metronome = control<QRadioButton>(detail, "optMetronome");
        press(Qt::Key_F5);
        QCOMPARE(w->activeSection, int16_t(4));
        QCOMPARE(w->fraKeepingTime->title(), QStringLiteral("Timekeeping (choose type):"));
        press(Qt::Key_M);
        QVERIFY(metronome->isChecked());

        // S starts when Start is in front and stops when Stop is.
        auto *start = countedButton(detail, "cmdTimeKeepStart");
        auto *stop = countedButton(detail, "cmdTimeKeepStop");
        QSignalSpy started(start, &QAbstractButton::clicked);
        QSignalSpy stopped(stop, &QAbstractButton::clicked);
        for (QWidget *c = start; c && c != w->fraKeepingTime; c = c->parentWidget())
            c->show();
        stop->hide();
        w->timeKeepButtonState = 1;
        press(Qt::Key_S);
        QCOMPARE(started.count(), 1);
        QCOMPARE(stopped.count(), 0);
        // As a start does: Stop in front, with the focus.
        stop->show();
        stop->setFocus();
        start->hide();
        w->timeKeepButtonState = 2;
        press(Qt::Key_S);
        QCOMPARE(started.count(), 1);
        QCOMPARE(stopped.count(), 1);

        // Up and Down step the rate while the rate box has the focus, and
        // the caret goes after the last digit.
        auto *rate = control<QLineEdit>(detail, "txtBeatRate");
        for (QWidget *c = rate; c && c != w->fraKeepingTime; c = c->parentWidget())
            c->show();
        rate->setText(QStringLiteral("95"));
        press(Qt::Key_P);
        QCOMPARE(focused(), static_cast<QWidget *>(rate));
        rate->setCursorPosition(0);
        press(Qt::Key_Up);
        QCOMPARE(rate->text(), QStringLiteral("105"));
        QCOMPARE(rate->cursorPosition(), 3);
        rate->setCursorPosition(0);
        press(Qt::Key_Down);
        press(Qt::Key_Down);
        QCOMPARE(rate->text(), QStringLiteral("85"));
        QCOMPARE(rate->cursorPosition(), 2);
        // Elsewhere the arrows are the control's own.
        w->lstInstrumentTypes->setFocus();
        w->activeSection = 4;
        press(Qt::Key_Down);
        QCOMPARE(rate->text(), QStringLiteral("85"));
        w->lstInstrumentTypes->setCurrentRow(0);
        named<QRadioButton>("optNoTimeKeep")->click();
    }

    void headingsLightWhileTheirControlHasTheFocus()
    {
        timeKeepSecColour = colourFromRgb(200, 220, 255);
        w->applyColours();
        auto *detail = control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail");
        auto *rate = control<QLineEdit>(detail, "txtBeatRate");
        auto *heading = control<QLabel>(detail, "picBeatRateHdg");
        for (QWidget *c = rate; c && c != w->fraKeepingTime; c = c->parentWidget())
            c->show();
        rate->setFocus();
        QCOMPARE(backColour(heading), lightGreen);
        QCOMPARE(w->activeSection, int16_t(4));
        w->lstInstrumentTypes->setFocus();
        QCOMPARE(backColour(heading), colourOf(timeKeepSecColour));
    }

    void aScreenOf12000TwipsKeepsTheWindowMaximised()
    {
        w->screenWidthOverride = 12000;
        w->fitMainWindow();
        QTRY_VERIFY(w->isMaximized());

        // One twip more: a normal window the size of its sections.
        w->screenWidthOverride = 12001;
        w->fitMainWindow();
        QTRY_VERIFY(!w->isMaximized());
        const QRect keyboard = w->fraKeyboard->geometry();
        const QRect keepingTime = w->fraKeepingTime->geometry();
        const int right = std::max(keyboard.x() + keyboard.width(), keepingTime.x() + keepingTime.width());
        QTRY_COMPARE(w->frameGeometry().width(), right + twipsToPixelsX(300));
        const int border = w->frameGeometry().height() - w->centralWidget()->height();
        QCOMPARE(w->frameGeometry().height(),
                 keyboard.y() + keyboard.height() + twipsToPixelsY(150) + border);
    }

    void theWidthFollowsTheWiderOfKeyboardAndTimekeeping()
    {
        w->screenWidthOverride = 20000;
        // A narrow keyboard: the Timekeeping section's right edge, 11775.
        w->fraKeyboard->setGeometry(twipsToPixelsX(90), twipsToPixelsY(4590), twipsToPixelsX(6000),
                                    twipsToPixelsY(3615));
        w->fitMainWindow();
        const QRect keepingTime = w->fraKeepingTime->geometry();
        QTRY_COMPARE(w->frameGeometry().width(), keepingTime.x() + keepingTime.width() + twipsToPixelsX(300));
        // A wide one: the keyboard's right edge, whether shown or not.
        w->fraKeyboard->hide();
        w->fraKeyboard->setGeometry(twipsToPixelsX(90), twipsToPixelsY(4590), twipsToPixelsX(13000),
                                    twipsToPixelsY(3615));
        w->fitMainWindow();
        QTRY_COMPARE(w->frameGeometry().width(),
                     twipsToPixelsX(90) + twipsToPixelsX(13000) + twipsToPixelsX(300));
    }

    void scrollBarsFollowTheScreenAndTheOptions_data()
    {
        QTest::addColumn<double>("screen");
        QTest::addColumn<bool>("keyboard");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<bool>("timeKeep");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("wide enough") << 11835.0 << true << true << true << false << false;
        QTest::newRow("everything shown") << 9000.0 << true << true << true << true << true;
        QTest::newRow("no timekeeping") << 9000.0 << true << true << false << true << false;
        QTest::newRow("no keyboard") << 9000.0 << false << true << true << false << true;
        QTest::newRow("neither") << 9000.0 << false << true << false << false << false;
    }

    void scrollBarsFollowTheScreenAndTheOptions()
    {
        QFETCH(double, screen);
        QFETCH(bool, keyboard);
        QFETCH(bool, recording);
        QFETCH(bool, timeKeep);
        QFETCH(bool, vertical);
        QFETCH(bool, horizontal);
        layOut(screen, keyboard, recording, timeKeep);

        QCOMPARE(shown(w->vsbMainWindowDown), vertical);
        QCOMPARE(shown(w->hsbMainWindowAcross), horizontal);
        QCOMPARE(shown(w->fraScroll), vertical || horizontal);
        QCOMPARE(shown(w->lblFKey[5]), vertical || horizontal);
        QCOMPARE(w->vsbMainWindowDown->minimum(), 0);
        QCOMPARE(w->hsbMainWindowAcross->minimum(), 0);
        if (screen >= 11835)
            return;

        QCOMPARE(w->fraMainWindow->width(),
                 w->centralWidget()->width() - w->fraMainWindow->x() - twipsToPixelsX(30));
        QWidget *across = w->hsbMainWindowAcross;
        if (vertical) {
            QCOMPARE(w->fraMainWindow->height(), w->fraKeyboard->y() - twipsToPixelsY(150));
        } else {
            QCOMPARE(w->fraMainWindow->height(),
                     w->fraRecording->y() + w->fraRecording->height() + twipsToPixelsY(330));
        }
        QCOMPARE(across->y(), w->fraMainWindow->height() - across->height());
        QCOMPARE(w->fraScroll->y(), across->y());
        if (horizontal)
            QCOMPARE(w->fraScroll->width(), across->x() - twipsToPixelsX(15));
        else if (vertical)
            QCOMPARE(w->fraScroll->width(), across->x() + across->width());
    }

    void theScrollSectionScrollsWithTheArrows()
    {
        layOut(9000, true, true, true);
        // A window narrower than the sections, as on a small screen.
        w->showNormal();
        w->resize(600, w->height());
        QTRY_COMPARE(w->width(), 600);
        w->arrangeMainWindow();
        QScrollBar *across = w->hsbMainWindowAcross;
        QScrollBar *down = w->vsbMainWindowDown;
        QVERIFY(across->maximum() > 1000);
        QVERIFY(down->maximum() > 0);
        const int16_t topic = helpTopic;

        press(Qt::Key_F6);
        QCOMPARE(w->activeSection, int16_t(5));
        checkLitLabel(5);
        QCOMPARE(helpTopic, topic);
        QCOMPARE(focused(), static_cast<QWidget *>(across));
        QCOMPARE(w->lblScrollHdg->text(), QStringLiteral(" To scroll, use arrow keys."));

        press(Qt::Key_Right);
        QCOMPARE(across->value(), 1000);
        QCOMPARE(w->fraBasicLayout->x(), -twipsToPixelsX(1000));
        // Down on the horizontal bar scrolls down, on the vertical bar.
        press(Qt::Key_Down);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        QCOMPARE(across->value(), 1000);
        QCOMPARE(down->value(), std::min(250, down->maximum()));
        QCOMPARE(w->fraBasicLayout->y(), -twipsToPixelsY(down->value()));
        // Left on the vertical bar scrolls left, on the horizontal bar.
        press(Qt::Key_Left);
        QCOMPARE(focused(), static_cast<QWidget *>(across));
        QCOMPARE(across->value(), 0);
        QCOMPARE(w->fraBasicLayout->x(), 0);
        press(Qt::Key_Up);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        QCOMPARE(down->value(), 0);
        QCOMPARE(w->activeSection, int16_t(5));
    }

    void aLoneVerticalBarTakesEveryArrow()
    {
        layOut(9000, true, true, false);
        w->showNormal();
        w->resize(600, w->height());
        QTRY_COMPARE(w->width(), 600);
        w->arrangeMainWindow();
        QScrollBar *down = w->vsbMainWindowDown;
        QVERIFY(!shown(w->hsbMainWindowAcross));
        QVERIFY(down->maximum() > 0);
        press(Qt::Key_F6);
        QCOMPARE(focused(), static_cast<QWidget *>(down));
        press(Qt::Key_Right);
        QCOMPARE(down->value(), std::min(250, down->maximum()));
        press(Qt::Key_Left);
        QCOMPARE(down->value(), 0);
        QCOMPARE(w->fraBasicLayout->y(), 0);
    }

    void theOptionsShowAndHideTheirSections()
    {
        showRecordingButtons = false;
        w->applyRecordingButtonsOption();
        QVERIFY(!shown(w->fraRecording));
        QVERIFY(!shown(w->lblFKey[2]));
        QVERIFY(!w->mnuFileNewTune->isEnabled());
        QVERIFY(!w->mnuOpenAnyTune->isEnabled());
        press(Qt::Key_F3);
        QCOMPARE(w->activeSection, int16_t(1));

        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        for (int16_t state : {stateEmpty, stateStopped, statePlaying}) {
            tuneState = state;
            w->applyRecordingButtonsOption();
            QVERIFY(shown(w->fraRecording));
            QVERIFY(w->mnuFileNewTune->isEnabled());
            QCOMPARE(shown(w->fraPlaybackRate), state == stateStopped);
        }
        enablePlaySpeedChange = false;
        w->applyRecordingButtonsOption();
        QVERIFY(!shown(w->fraPlaybackRate));
        enablePlaySpeedChange = true;
        tuneState = stateEmpty;
        w->applyRecordingButtonsOption();

        // Showing the Timekeeping section puts Start in front.
        auto *start = control<QPushButton>(w->fraKeepingTime, "cmdTimeKeepStart");
        auto *stop = control<QPushButton>(start->parentWidget(), "cmdTimeKeepStop");
        stop->raise();
        showTimeKeepButtons = false;
        w->applyTimeKeepOption();
        QCOMPARE(w->timeKeepButtonState, int16_t(0));
        QVERIFY(!shown(w->lblFKey[4]));
        showTimeKeepButtons = true;
        w->applyTimeKeepOption();
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
        QVERIFY(shown(w->fraKeepingTime));
        const QObjectList order = start->parentWidget()->children();
        QVERIFY(order.indexOf(start) > order.indexOf(stop));
    }

    void everySectionTakesItsColour()
    {
        instrumentSecColour = colourFromRgb(255, 240, 200);
        recordingSecColour = colourFromRgb(220, 255, 220);
        keyboardSecColour = colourFromRgb(230, 230, 255);
        timeKeepSecColour = colourFromRgb(255, 220, 240);
        mainBackgroundColour = colourFromRgb(240, 240, 240);
        auto *rate =
            control<QLineEdit>(control<QFrame>(w->fraKeepingTime, "fraTimeKeepDetail"), "txtBeatRate");
        const QColor rateBase = rate->palette().color(QPalette::Base);
        w->applyColours();

        struct Painted {
            QWidget *control;
            Colour colour;
        };
        for (const Painted &p :
             {Painted{w->fraInstrument, instrumentSecColour},
              Painted{w->fraInstrumentTypeLbls, instrumentSecColour},
              Painted{w->lblInstrumentTypes[2], instrumentSecColour},
              Painted{w->lblInstChosen[4], instrumentSecColour}, Painted{w->fraRecording, recordingSecColour},
              Painted{w->fraPlaybackRate, recordingSecColour}, Painted{w->picPlayRateHdg, recordingSecColour},
              Painted{w->fraKeyboard, keyboardSecColour}, Painted{w->lblOctaveChange[0], keyboardSecColour},
              Painted{w->fraKeyboardNoDetail, keyboardSecColour},
              Painted{w->fraKeepingTime, timeKeepSecColour},
              Painted{named<QWidget>("fraTimeKeepDetail"), timeKeepSecColour},
              Painted{w->centralWidget(), mainBackgroundColour},
              Painted{w->fraBasicLayout, mainBackgroundColour}}) {
            QVERIFY(p.control);
            QCOMPARE(backColour(p.control), colourOf(p.colour));
            QVERIFY(p.control->autoFillBackground());
        }
        // Lists show the colour in place of white.
        QCOMPARE(w->lstInstrumentNames->palette().color(QPalette::Base), colourOf(instrumentSecColour));
        QCOMPARE(w->lstPlayRateTimes->palette().color(QPalette::Base), colourOf(recordingSecColour));
        // Not listed: the rate box, the F-key labels, the Scroll section,
        // the menu bar.
        QCOMPARE(rate->palette().color(QPalette::Base), rateBase);
        QCOMPARE(backColour(w->lblFKey[1]), lightGreen);
        QCOMPARE(backColour(w->lblFKey[3]), lightRed);
        QCOMPARE(backColour(w->fraScroll), QColor(192, 192, 192));
        QVERIFY(backColour(w->menuBar()) != colourOf(mainBackgroundColour));
        // The focused list's heading stays lit.
        QCOMPARE(focused(), static_cast<QWidget *>(w->lstInstrumentTypes));
        QCOMPARE(backColour(w->picInstTypeLbl), lightGreen);
    }
};

KANOLU_GUI_TEST_MAIN(SectionsTest)
#include "sections_test.moc"
