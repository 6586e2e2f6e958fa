// The colour set-up, driven by its keys from the Display menu: the grid of
// standard colours under the arrow keys, the amounts typed or stepped, the
// sections offered, what Finish stores and paints on the main window, and
// that neither opening it nor Cancel changes a colour.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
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
#include "setup/frm_colours.h"
#include "setup_dialogs_test_support.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Reads the colour set in the widget's palette, not a pixel on the screen, so a stylesheet or an
// overlapping widget would not show up here.
Colour painted(const QWidget *w)
{
    const QColor c = w->palette().color(QPalette::Window);
    return colourFromRgb(c.red(), c.green(), c.blue());
}

} // namespace

// Each test puts known colours in the program's globals with setColours, drives the dialog from
// inside withDialog, and after it has closed compares the globals, the stored settings and the
// main window's palettes. One main window serves the whole class, so whatever a test switches off
// has to be put back in init.
class ColoursSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    void withDialog(const std::function<void(frmColours &)> &act) { openFromMenu(w->mnuDisplayColours, act); }

    // The target is looked up once, before the first character, so the whole text goes to the
    // control that has the focus at that moment.
    static void type(frmColours &d, const QString &text) { QTest::keyClicks(keyTarget(&d), text); }

    // The globals are set before applyColours, so that the window is painted from them and later
    // palette checks start from a known state.
    void setColours(Colour instruments, Colour recording, Colour keyboard, Colour timeKeep, Colour background)
    {
        instrumentSecColour = instruments;
        recordingSecColour = recording;
        keyboardSecColour = keyboard;
        timeKeepSecColour = timeKeep;
        mainBackgroundColour = background;
        w->applyColours();
        deleteSetting(userSettingsSection());
    }

private slots:
    void initTestCase()
    {
        buildMainWindow();
        openMidiPorts(0, 1);
        // A disabled menu action opens nothing, so this fails here once instead of in each test
        // that needs the dialog.
        QVERIFY(w->mnuDisplayColours->isEnabled());
    }

    void cleanupTestCase() { closeMainWindow(); }

    void init()
    {
        // Undoes aHiddenSectionIsNotOfferedAndKeepsItsColour, which hides the recording buttons on
        // the shared window; with them hidden, F3 has no section to go to.
        showRecordingButtons = true;
        w->applyRecordingButtonsOption();
        activateMainWindow();
    }

    void finishWithoutAChoiceChangesNoColour()
    {
        // One colour far from every standard colour, one near entry 0.
        const Colour far = colourFromRgb(10, 20, 30), near = colourFromRgb(250, 5, 5);
        // The background, 1, 2, 3, is also far from the standard colours, so rounding it to an
        // entry would show in the checks below.
        setColours(far, near, colourFromRgb(128, 128, 255), colourFromRgb(96, 192, 96),
                   colourFromRgb(1, 2, 3));
        withDialog([&](frmColours &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Colour Setup"));
            QCOMPARE(helpTopic, int16_t(610));
            QCOMPARE(int(d.selectedSection()), int(frmColours::instruments));
            // The instruments' 10, 20, 30 matches no entry closely, and the focus then rests on
            // entry 33 without that entry being chosen.
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.picStdColour[33]));
            // F3 goes to the recording section, whose 250, 5, 5 is near enough to entry 0 for the
            // focus to land there.
            key(d, Qt::Key_F3);
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.picStdColour[0]));
            // Visits the remaining sections and comes back by F2. Moving the focus to an entry
            // while changing section must not count as picking it.
            for (Qt::Key k : {Qt::Key_F4, Qt::Key_F5, Qt::Key_F6, Qt::Key_F2})
                key(d, k);
            key(d, Qt::Key_F);
        });
        QCOMPARE(instrumentSecColour, far);
        QCOMPARE(recordingSecColour, near);
        QCOMPARE(mainBackgroundColour, colourFromRgb(1, 2, 3));
        // Finish writes the colours even when they have not changed, and writes the exact amounts
        // rather than those of the nearest entry.
        QCOMPARE(storedSetting(keys::instrumentSecColour), colourText(far));
        QCOMPARE(storedSetting(keys::recordingSecColour), colourText(near));
    }

    void everyStandardColourReachesTheMiniatureAndTheWindow()
    {
        setColours(colourFromRgb(10, 20, 30), 0, 0, 0, 0);
        withDialog([&](frmColours &d) {
            // From the far colour's entry 33 round to entry 32.
            for (int step = 0; step < 36; ++step) {
                key(d, Qt::Key_Right);
                // Each Right moves one entry on from 33: step 0 gives 34, step 2 wraps to 36 % 36
                // = 0, and step 35 gives 69 % 36 = 33, the entry that Finish then keeps.
                const int entry = (34 + step) % 36;
                QCOMPARE(d.stdIndex(), entry);
                QCOMPARE(d.sectionColour(frmColours::instruments), frmColours::standardColour(entry));
                // The section's frame in the dialog is repainted at each move, before Finish; the
                // main window is checked once the dialog has closed.
                QCOMPARE(painted(d.sectionFrame[frmColours::instruments]), frmColours::standardColour(entry));
            }
            key(d, Qt::Key_F);
        });
        QCOMPARE(instrumentSecColour, frmColours::standardColour(33));
        QCOMPARE(painted(w->fraInstrument), frmColours::standardColour(33));
    }

    void theArrowKeysWrapRoundTheGrid()
    {
        setColours(frmColours::standardColour(0), 0, 0, 0, 0);
        withDialog([&](frmColours &d) {
            QCOMPARE(d.stdIndex(), 0);
            // The 36 entries lie in rows of six and the moves wrap round the whole grid: Up from 2
            // gives 2 - 6 + 36 = 32, and Down from 33 gives 33 + 6 - 36 = 3.
            const std::initializer_list<std::tuple<int, Qt::Key, int>> moves{
                {0, Qt::Key_Left, 35}, {35, Qt::Key_Right, 0}, {2, Qt::Key_Up, 32}, {33, Qt::Key_Down, 3}};
            for (const auto &[from, k, to] : moves) {
                // The current entry follows the focus, so setting it here makes each move
                // independent of where the one before it ended.
                d.picStdColour[static_cast<size_t>(from)]->setFocus(Qt::MouseFocusReason);
                QCOMPARE(d.stdIndex(), from);
                key(d, k);
                QCOMPARE(d.stdIndex(), to);
                QCOMPARE(d.sectionColour(frmColours::instruments), frmColours::standardColour(to));
            }
            key(d, Qt::Key_Escape);
        });
        // Cancel: nothing stored or applied.
        QCOMPARE(instrumentSecColour, frmColours::standardColour(0));
        QCOMPARE(storedSetting(keys::instrumentSecColour), QStringLiteral("<none>"));
        QCOMPARE(painted(w->fraInstrument), frmColours::standardColour(0));
    }

    void typedAndSteppedAmounts()
    {
        setColours(colourFromRgb(10, 20, 30), 0, 0, 0, colourFromRgb(10, 20, 30));
        // Has to exist before the refusal appears: the message box is answered from this object's
        // timer, while the test waits inside the dialog.
        MessageBoxAnswerer answers;
        withDialog([&](frmColours &d) {
            key(d, Qt::Key_Minus); // no number box has had the focus yet
            QCOMPARE(d.sectionColour(frmColours::instruments), colourFromRgb(10, 20, 30));
            key(d, Qt::Key_M);
            QVERIFY(d.fraMoreColours->isVisible());
            QVERIFY(!d.standardMode());
            key(d, Qt::Key_R);
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.txtRed));
            // Wrong twice over, as 256 is past the range and x is no digit.
            type(d, QStringLiteral("256x"));
            key(d, Qt::Key_Return);
            QTRY_COMPARE(answers.messages,
                         QStringList{QStringLiteral("Please type a number between 0 and 255.")});
            // Back in the dialog, as the window manager brings it back.
            d.activateWindow();
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(&d));
            QTRY_COMPARE(d.focusWidget(), static_cast<QWidget *>(d.txtRed));
            // The refused text has not reached the scroll bar, which still holds the section's own
            // red.
            QCOMPARE(d.hsbRed->value(), 10);
            // The refused text may still be in the box, and typing without selecting it could add
            // to it.
            d.txtRed->selectAll();
            type(d, QStringLiteral("255"));
            key(d, Qt::Key_Return);
            QCOMPARE(d.hsbRed->value(), 255);
            key(d, Qt::Key_G);
            // Replaces the old amount because G selects it on arrival; added to the 20 already
            // there it would give 203, and the step below would not reach 0.
            type(d, QStringLiteral("3"));
            key(d, Qt::Key_Return);
            // The amounts stay within 0 to 255: a step down from 3 ends on 0, and a step up from
            // 252 ends on 255.
            key(d, Qt::Key_Minus);
            QCOMPARE(d.hsbGreen->value(), 0);
            key(d, Qt::Key_B);
            type(d, QStringLiteral("252"));
            key(d, Qt::Key_Return);
            key(d, Qt::Key_Plus);
            QCOMPARE(d.hsbBlue->value(), 255);
            QCOMPARE(d.sectionColour(frmColours::instruments), colourFromRgb(255, 0, 255));
            // An empty box left counts as 0.
            key(d, Qt::Key_F6);
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.txtRed));
            // One Backspace empties the box, since the amount is selected when the section is
            // chosen.
            key(d, Qt::Key_Backspace);
            // Moving to green takes the focus from the red box, and it is this that makes its
            // empty text count, without Enter.
            key(d, Qt::Key_G);
            QTRY_COMPARE(d.hsbRed->value(), 0);
            QCOMPARE(d.sectionColour(frmColours::background), colourFromRgb(0, 20, 30));
            // Standard Colours on a colour far from every entry gives entry 0.
            key(d, Qt::Key_S);
            QVERIFY(!d.fraMoreColours->isVisible());
            QCOMPARE(d.sectionColour(frmColours::background), frmColours::standardColour(0));
            // Back to the instruments with the standard colours showing: their mixed 255, 0, 255
            // must survive the visit, as FF00FF below confirms.
            key(d, Qt::Key_F2);
            key(d, Qt::Key_F);
        });
        QCOMPARE(storedSetting(keys::instrumentSecColour), QStringLiteral("FF00FF"));
        // Stored as hexadecimal with red in the lowest byte and no leading zeros, so 255, 0, 0
        // reads FF.
        QCOMPARE(storedSetting(keys::mainBackgroundColour), QStringLiteral("FF"));
        QCOMPARE(painted(w->fraInstrument), colourFromRgb(255, 0, 255));
        QCOMPARE(painted(w->centralWidget()), colourFromRgb(255, 0, 0));
    }

    void aHiddenSectionIsNotOfferedAndKeepsItsColour()
    {
        const Colour recording = colourFromRgb(10, 20, 30);
        // The recording colour is far from the standard ones, so it would be seen to change if
        // Finish rounded it or left it out.
        setColours(frmColours::standardColour(16), recording, 0, 0, frmColours::standardColour(35));
        showRecordingButtons = false;
        w->applyRecordingButtonsOption();
        withDialog([&](frmColours &d) {
            QVERIFY(!d.sectionFrame[frmColours::recording]->isVisible());
            // F3 would choose the recording section; with that hidden, the selection stays on the
            // instruments.
            key(d, Qt::Key_F3);
            QCOMPARE(int(d.selectedSection()), int(frmColours::instruments));
            key(d, Qt::Key_F);
        });
        QCOMPARE(storedSetting(keys::recordingSecColour), colourText(recording));
        // Blue is the highest byte, so entry 16, pure blue, reads FF0000.
        QCOMPARE(storedSetting(keys::instrumentSecColour), QStringLiteral("FF0000"));
        QCOMPARE(storedSetting(keys::mainBackgroundColour), QStringLiteral("FFFFFF"));
    }
};

KANOLU_GUI_TEST_MAIN(ColoursSetupTest)
#include "colours_setup_test.moc"
