// Start-up hints as a user meets them: which hint comes at which start, its
// dialog answered from the keys, and what the answer turns on in the main
// window and in the settings. Also the help introduction, the Display >
// Hints question and the contact details.
#include "box_test_support.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/startup_hints.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_first_use.h"
#include "help/frm_hints.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "startup.h"
#include "support/captured_output.h"
#include "support/x11_keys.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// What the hints dialog showed, read while it was open.
struct HintSeen {
    // False when show returned without a hints dialog; the strings are then empty, which is how a
    // test expects "no hint".
    bool shown = false;
    QString number;
    QString heading;
    // Whether the frame with the choices on page 1 was visible. A hint that merely explains
    // something does not show it.
    bool turnOnShown = false;
    QString turnOnHeading;
    QString menuOption;
    QString moveOnCaption;
};

// Runs show (which may open the hints dialog, also among other windows);
// once the dialog is open and active, notes what it shows and, once the
// user has had time to read it, presses the keys, each on whatever has the
// focus. A dialog the keys leave open is closed after a while so the test
// fails instead of hanging.
HintSeen runHint(const std::function<void()> &show, const QList<Qt::Key> &presses,
                 const std::function<void(frmHints *)> &whileOpen = {})
{
    HintSeen seen;
    QObject context; // no dialog opened later is looked at
    // A clock that moves when told to, so the dialog's guard against early keys can be passed
    // without really waiting.
    double clockNow = 100;
    // Installed before show() so that the dialog opens at time 100 on this clock.
    setMonotonicSource([&clockNow] { return clockNow; });
    // Registered before show(), which does not return until the dialog has been closed.
    whenBoxOpensLater<frmHints>(
        [&](frmHints *dialog) {
            // Steps just past the time after opening in which keys are ignored. Without it the
            // presses below would have no effect.
            clockNow += openingKeyGuardSecs + 0.1;
            // The labels are read before a key is pressed, since the keys may close the dialog.
            seen.shown = true;
            seen.number = dialog->lblHintNum->text();
            seen.heading = dialog->lblHintHdg->text();
            seen.turnOnShown = dialog->fraTurnOn->isVisible();
            seen.turnOnHeading = dialog->lblTurnOnHdg->text();
            seen.menuOption = dialog->lblMenuOpt->text();
            seen.moveOnCaption = dialog->optMoveOn->text();
            // Runs before the presses, so keys sent by the callback come first and the list then
            // acts on the state it leaves.
            if (whileOpen)
                whileOpen(dialog);
            // Written with its namespace because plain "keys" would also match the namespace of
            // the settings keys.
            kanolu::testing::keys(presses)(dialog);
        },
        &context);
    show();
    // The source refers to a local variable, so it must be taken out before this function returns.
    setMonotonicSource({});
    return seen;
}

QString stored(const keys::Value &value)
{
    // Gives the key's own default when nothing is stored, so a test can tell a saved "1" from an
    // option that was not written.
    return getSetting(userSettingsSection(), value.name, value.defaultValue);
}

} // namespace

// One main window serves nearly all the tests, while options and hint counters are globals. init()
// puts both back in step before each test: resetOptions() sets the globals and the apply calls
// carry them to the window. Hints are opened with showStartupHint() and answered through
// runHint().
class HintsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmMain> w;

    // Every option off, the defaults' counters, nothing stored.
    static void resetOptions()
    {
        for (bool *flag : {&showWhiteNoteValues, &showBlackNoteValues, &showOctaveChange,
                           &showRecordingButtons, &enablePlaySpeedChange, &showPlayProgress,
                           &showTimeKeepButtons, &coloursChanged, &editHintShown, &trackHintShown})
            *flag = false;
        showKeyboard = true;
        // Together with the counters below this makes hint 1 due: 5 uses less a last hint at 0 is
        // the five starts it needs. Tests that set nothing else start from there.
        showHints = true;
        nextHintID = 1;
        lastHintAt = 0;
        timesUsed = 5;
        hintAnswer = 0;
        // Anything stored that a test finds afterwards was therefore saved during that test.
        deleteSetting(userSettingsSection());
    }

private slots:
    void initTestCase()
    {
        // The user is set before resetOptions() asks for the section to clear, and the keyboard
        // sizes before the window is made.
        userName = QStringLiteral("General User");
        settingsUser = QStringLiteral("General User");
        numberOfOctaves = 3;
        keySize = 1;
        showKeyboardShortcuts = true;
        maxKeyboardWidth = 11000;
        resetOptions();
        makeMainWindow(w);
    }

    void cleanupTestCase() { w.reset(); }

    void init()
    {
        resetOptions();
        // Changing a flag does not alter a window already built. These calls hide the sections an
        // earlier test turned on.
        w->applyRecordingButtonsOption();
        w->applyTimeKeepOption();
        w->buildKeyboard();
        tuneState = stateEmpty;
    }

    void cleanup()
    {
        // The openers set by tests refer to those tests' local counters, so they must not outlive
        // them.
        setHelpScreenOpener({});
        setColourSetupOpener({});
    }

    void hintsComeFiveStartsApart_data()
    {
        QTest::addColumn<int>("uses");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("next");
        QTest::addColumn<QString>("expected"); // empty: no hint
        // 4 uses less 0 is 4, one short of the five starts between hints.
        QTest::newRow("fifth start") << 4 << 0 << 1 << QString();
        QTest::newRow("sixth start") << 5 << 0 << 1 << QStringLiteral("1");
        // 9 less 5 is 4, so the editor hint has one more start to wait.
        QTest::newRow("editor hint not due yet") << 9 << 5 << 6 << QString();
        // The track hint is the exception to the five starts: 7 less 5 is 2, and that is enough
        // for it.
        QTest::newRow("track hint two starts on") << 7 << 5 << 7 << QStringLiteral("7");
        // Long overdue by the counters, but there is no hint with number 8.
        QTest::newRow("none left") << 500 << 0 << 8 << QString();
    }

    void hintsComeFiveStartsApart()
    {
        QFETCH(int, uses);
        QFETCH(int, last);
        QFETCH(int, next);
        QFETCH(QString, expected);
        timesUsed = int16_t(uses);
        lastHintAt = int16_t(last);
        nextHintID = int16_t(next);
        // Remind me later: nothing is turned on either way.
        const HintSeen seen = runHint(showStartupHint, {Qt::Key_R, Qt::Key_N, Qt::Key_N});
        QCOMPARE(seen.shown, !expected.isEmpty());
        QCOMPARE(seen.number, expected);
        // A hint that was answered moves the counter to the present use; with no hint it stays, so
        // the row with 9 uses keeps 5.
        QCOMPARE(lastHintAt, int16_t(expected.isEmpty() ? last : uses));
        // The number does not move on after "remind me later", so the same hint comes again.
        QCOMPARE(nextHintID, int16_t(next));
        QVERIFY(!showRecordingButtons);
    }

    // The hint opens by itself as the program starts, while the user may
    // be trying out the note keys: its Next, Finish and options are among
    // them, and "Turn on now" is chosen from the start.
    void theHintTakesOnlyKeysPressedForIt_data()
    {
        // Strokes as X11 sends them (X11Keys::play).
        QTest::addColumn<QString>("strokes");
        QTest::addColumn<int>("page");
        // The state expected once the strokes are done. Page 1 with "turn on now" chosen is how
        // the dialog opens, so those values mean that no stroke was taken.
        QTest::addColumn<bool>("turnOnNowChosen");
        QTest::newRow("N held") << "N~ N~f N~ N~ N~ N~" << 1 << true;
        QTest::newRow("tapping notes")
            << "N+ N- 0.3s R+ R- 0.3s N+ N- 0.3s D+ D- 0.3s F+ F- 0.3s N+ N- 0.3s N+ N-" << 1 << true;
        // After the pause R picks another answer and the last N turns to page 2. The N strokes
        // before it leave no mark.
        QTest::newRow("pressed after a quiet pause") << "N~ 0.3s N~ N- later R+ R- N+ N-" << 2 << false;
    }

    void theHintTakesOnlyKeysPressedForIt()
    {
        QFETCH(QString, strokes);
        QFETCH(int, page);
        QFETCH(bool, turnOnNowChosen);
        // The clock is handled here and not by runHint(), which steps past the opening guard
        // before it presses anything. Here the guard itself is being tried.
        double clockNow = 100;
        setMonotonicSource([&clockNow] { return clockNow; });
        X11Keys keys;
        QString closedEarly;
        // No row expects page 0, so a dialog that does not open fails the comparison.
        int pageShown = 0;
        bool turnOnNow = false;
        QObject context;
        whenBoxOpensLater<frmHints>(
            [&](frmHints *dialog) {
                closedEarly = keys.play(dialog, strokes, clockNow);
                pageShown = dialog->currentPage();
                turnOnNow = dialog->optTurnOnNow->isChecked();
                // Closes the dialog without an answer so that showStartupHint() can return; the
                // page and the choice have been read by then.
                dialog->reject();
            },
            &context);
        showStartupHint();
        setMonotonicSource({});
        QCOMPARE(closedEarly, QString());
        QCOMPARE(pageShown, page);
        QCOMPARE(turnOnNow, turnOnNowChosen);
        // Closed unanswered, the hint changed nothing.
        QVERIFY(!showRecordingButtons);
        // An unanswered hint is not counted, so it is still due at the next start.
        QCOMPARE(lastHintAt, int16_t(0));
    }

    void hintsWhoseFeatureIsOnArePassed()
    {
        // These three flags stand for hints 1, 2 and 3. With all of them on, the search that
        // begins at hint 1 ends at hint 4.
        showRecordingButtons = true;
        coloursChanged = true;
        showWhiteNoteValues = true;
        w->applyRecordingButtonsOption();
        // 10 uses less 5 makes a hint due again.
        timesUsed = 10;
        lastHintAt = 5;
        tuneState = stateStopped;
        const HintSeen seen = runHint(showStartupHint, {Qt::Key_T, Qt::Key_N, Qt::Key_F});
        QCOMPARE(seen.number, QStringLiteral("4"));
        QCOMPARE(seen.heading, QStringLiteral("Extra Recording/Playback Options"));
        QCOMPARE(seen.turnOnHeading, QStringLiteral("Do you want to turn these features on?"));
        QCOMPARE(seen.moveOnCaption,
                 QStringLiteral("     on't remind me about Extra Recording/Playback Options any more"));
        // The hints passed over are left behind, but the accepted one stays as the next number; it
        // is not moved on to 5.
        QCOMPARE(nextHintID, int16_t(4));
        QVERIFY(enablePlaySpeedChange && showPlayProgress);
        QCOMPARE(stored(keys::enablePlaySpeedChange), QStringLiteral("1"));
        QCOMPARE(stored(keys::showPlayProgress), QStringLiteral("1"));
        // The options must reach the open window as well as the globals and the settings.
        QVERIFY(w->fraPlaybackRate->isVisible());
        QCOMPARE(lastHintAt, int16_t(10));
    }

    void acceptingTheFirstHintShowsTheRecordingButtons()
    {
        QVERIFY(!w->fraRecording->isVisible());
        // No T is pressed: "turn on now" is already chosen when the dialog opens.
        const HintSeen seen = runHint(showStartupHint, {Qt::Key_N, Qt::Key_N});
        QCOMPARE(seen.heading, QStringLiteral("Recording/Playback Buttons"));
        QVERIFY(seen.turnOnShown);
        QCOMPARE(seen.menuOption,
                 QStringLiteral("If you would like to set up these features yourself, please use "
                                "the 'Recording/Playback Buttons' command on the 'Display' menu."));
        QVERIFY(showRecordingButtons);
        QCOMPARE(stored(keys::showRecordingButtons), QStringLiteral("1"));
        QVERIFY(w->fraRecording->isVisible());
        QVERIFY(w->lblFKey[2]->isVisible());
        QCOMPARE(hintAnswer, int16_t(hintTurnOnNow));
        QCOMPARE(lastHintAt, int16_t(5));
    }

    void theColoursHintOpensTheColourSetUp()
    {
        nextHintID = 2;
        int opened = 0;
        // Counts the calls in place of a real colour dialog, which would wait for an answer.
        setColourSetupOpener([&](QWidget *) { ++opened; });
        const HintSeen seen = runHint(showStartupHint, {Qt::Key_N, Qt::Key_F});
        QCOMPARE(seen.turnOnHeading, QStringLiteral("Do you want to turn this feature on?"));
        QVERIFY(seen.menuOption.contains(QStringLiteral("use the 'Colours' command")));
        QCOMPARE(opened, 1);
    }

    void theKeyboardHintNeedsTheKeyboard()
    {
        nextHintID = 3;
        // With the keyboard hidden, accepting the hint must leave its note names and octave
        // buttons off.
        showKeyboard = false;
        runHint(showStartupHint, {Qt::Key_N, Qt::Key_N});
        QVERIFY(!showWhiteNoteValues && !showBlackNoteValues && !showOctaveChange);
        // Nothing was saved, so the key's empty default comes back.
        QCOMPARE(stored(keys::showWhiteNoteValues), QString());
        // The dialog was answered all the same: the next hint waits five starts.
        QCOMPARE(lastHintAt, int16_t(5));
        // The use count is still 5 and the last hint is now at 5 too, so no start has passed and
        // none is due.
        QCOMPARE(runHint(showStartupHint, {}).shown, false);

        showKeyboard = true;
        // 10 less 5 makes a hint due. It is hint 3 again, as the first answer turned nothing on
        // and did not move the number.
        timesUsed = 10;
        QVERIFY(!w->fraNoteValues->isVisible());
        runHint(showStartupHint, {Qt::Key_N, Qt::Key_N});
        QVERIFY(showWhiteNoteValues && showBlackNoteValues && showOctaveChange);
        QCOMPARE(stored(keys::showWhiteNoteValues), QStringLiteral("1"));
        QCOMPARE(stored(keys::showOctaveChange), QStringLiteral("1"));
        // The keyboard was rebuilt with its note names.
        QVERIFY(w->fraNoteValues->isVisible());
    }

    void theTimekeepingHintShowsItsSection()
    {
        nextHintID = 5;
        QVERIFY(!w->fraKeepingTime->isVisible());
        // T states the choice openly, though it is the one the dialog opens with.
        const HintSeen seen = runHint(showStartupHint, {Qt::Key_T, Qt::Key_N, Qt::Key_N});
        QCOMPARE(seen.heading, QStringLiteral("Keeping Time"));
        QVERIFY(showTimeKeepButtons);
        QCOMPARE(stored(keys::showTimeKeepButtons), QStringLiteral("1"));
        QVERIFY(w->fraKeepingTime->isVisible());
        QCOMPARE(w->timeKeepButtonState, int16_t(1));
    }

    void theHintNumberStandsWholeOnItsLine()
    {
        nextHintID = 6;
        // Starts false, so the test also fails if the dialog does not open. The check is made
        // after runHint(), where a failure ends the test itself.
        bool whole = false;
        runHint(showStartupHint, {Qt::Key_R, Qt::Key_D, Qt::Key_N, Qt::Key_F}, [&whole](frmHints *dialog) {
            // The heading has to fit its label in width, and its wrapped height may exceed one
            // line of the font by no more than 2 pixels.
            const QLabel *heading = dialog->Label1;
            const QFontMetrics fm(heading->font());
            // One line, all of it, and the number after it.
            whole = fm.horizontalAdvance(heading->text()) <= heading->width() &&
                    heading->heightForWidth(heading->width()) <= fm.height() + 2 &&
                    dialog->lblHintNum->x() > heading->geometry().right();
        });
        QVERIFY(whole);
    }

    void explanationsOfferNoChoiceAndCountAsShown()
    {
        nextHintID = 6;
        // The callback measures the details label before a key is pressed. A failed QCOMPARE in it
        // leaves just the callback, and the keys still close the dialog.
        const HintSeen seen =
            runHint(showStartupHint, {Qt::Key_R, Qt::Key_D, Qt::Key_N, Qt::Key_F},
                    [](frmHints *dialog) { QCOMPARE(dialog->lblHintDets->height(), twipsToPixelsY(2310)); });
        QCOMPARE(seen.heading, QStringLiteral("Making Changes to Tunes"));
        QVERIFY(!seen.turnOnShown);
        // R and D did nothing on page 1: the answer is "turn on".
        QCOMPARE(hintAnswer, int16_t(hintTurnOnNow));
        // Marks the explanation as given. Having no feature to turn on, it needs a flag of its
        // own.
        QVERIFY(editHintShown);
        QVERIFY(showHints);

        // The track hint follows two starts later.
        timesUsed = 7;
        // The editor hint was counted at use 5, so at use 7 two starts have passed, which is
        // enough for the track hint.
        QCOMPARE(runHint(showStartupHint, {Qt::Key_N, Qt::Key_N}).number, QStringLiteral("7"));
        QVERIFY(trackHintShown);
    }

    void dontRemindMovesOnAndNoMoreHintsTurnsThemOff()
    {
        // D before N is a choice on page 1: this hint is dropped and the number goes from 1 to 2,
        // while hints in general stay on.
        runHint(showStartupHint, {Qt::Key_D, Qt::Key_N, Qt::Key_F});
        QCOMPARE(hintAnswer, int16_t(hintDontRemind));
        QCOMPARE(nextHintID, int16_t(2));
        QVERIFY(showHints);
        QVERIFY(!showRecordingButtons);

        // Turn on now with no more hints: the feature is still turned on.
        timesUsed = 10;
        // Here D comes after N and so falls on page 2, where it means no more hints at all. The T
        // on page 1 still counts as the answer to this hint.
        runHint(showStartupHint, {Qt::Key_T, Qt::Key_N, Qt::Key_D, Qt::Key_F});
        QVERIFY(!showHints);
        // Colours have no set-up yet; the answer was still "turn on".
        QCOMPARE(hintAnswer, int16_t(hintTurnOnNow));
    }

    void thePagesAndTheirKeys()
    {
        bool stayedOpen = false;
        // The list of presses is empty because the callback sends the keys itself and closes the
        // dialog at the end.
        runHint(showStartupHint, {}, [&](frmHints *dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Kanolu Music: Program Hints"));
            QCOMPARE(dialog->currentPage(), int16_t(1));
            // The help topic follows the page: 441 here and 442 on page 2, so F1 explains the page
            // in view.
            QCOMPARE(helpTopic, int16_t(441));
            QVERIFY(!dialog->cmdBack->isEnabled() && !dialog->cmdFinish->isVisible());
            // No default and no cancel button.
            QTest::keyClick(dialog, Qt::Key_T);
            // Escape would reject an ordinary QDialog and Return would press its default button.
            // Both go to the widget with the focus, and neither may close this one or turn its
            // page.
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            stayedOpen = dialog->isVisible() && dialog->currentPage() == 1;
            QTest::keyClick(dialog, Qt::Key_N);
            QCOMPARE(dialog->currentPage(), int16_t(2));
            QCOMPARE(helpTopic, int16_t(442));
            QVERIFY(dialog->fraPage2->isVisible() && !dialog->fraPage1->isVisible());
            QVERIFY(dialog->cmdFinish->isVisible() && !dialog->cmdNext->isVisible());
            QCOMPARE(
                dialog->lblStillUseHdg->text(),
                QStringLiteral("Would you still like to see hints about using the 'Kanolu Music' program?"));
            QTest::keyClick(dialog, Qt::Key_B);
            QCOMPARE(dialog->currentPage(), int16_t(1));
            // Closing from page 1 gives no answer, although T was pressed earlier; the counters
            // below must stay at 0.
            dialog->close();
        });
        QVERIFY(stayedOpen);
        QCOMPARE(hintAnswer, int16_t(0));
        QCOMPARE(lastHintAt, int16_t(0));
        QVERIFY(!showRecordingButtons);
    }

    void closingTheDialogAnswersNothing()
    {
        // R is chosen and the dialog closed without finishing. The choice alone must not be
        // recorded as the answer.
        runHint(showStartupHint, {}, [](frmHints *dialog) {
            QTest::keyClick(dialog, Qt::Key_R);
            dialog->close();
        });
        QCOMPARE(hintAnswer, int16_t(0));
        QCOMPARE(lastHintAt, int16_t(0));
        QCOMPARE(nextHintID, int16_t(1));
        QVERIFY(!showRecordingButtons);
    }

    void theChoicesAreResetWhenTheDialogIsActiveAgain()
    {
        int helpShown = 0;
        // Plays the part of the help screen with a plain modal dialog that takes the activation
        // away from the hints dialog and then hands it back.
        setHelpScreenOpener([&](QWidget *parent) {
            ++helpShown;
            QDialog help(parent);
            // Fires inside exec() and waits until the dialog is active. Closing it sooner might
            // mean that the hints dialog had not lost the activation at all.
            QTimer::singleShot(0, &help, [&help] {
                if (QTest::qWaitForWindowActive(&help))
                    help.accept();
                else
                    help.reject();
            });
            help.exec();
            // As the window manager would, once the help window has gone.
            parent->activateWindow();
        });
        bool remindChosen = false;
        // The two N presses follow the callback, so they finish with whatever choice is left after
        // the visit to help.
        runHint(showStartupHint, {Qt::Key_N, Qt::Key_N}, [&](frmHints *dialog) {
            QTest::keyClick(dialog, Qt::Key_R);
            // Shows that R had taken effect; otherwise the return to "turn on now" would prove
            // nothing.
            remindChosen = dialog->optRemindLater->isChecked();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_F1);
            // Active again after the help window: back to "turn on now".
            QTRY_VERIFY(dialog->optTurnOnNow->isChecked());
        });
        QVERIFY(remindChosen);
        QCOMPARE(helpShown, 1);
        // Back from help the choice was "turn on now" again.
        QVERIFY(showRecordingButtons);
        QCOMPARE(hintAnswer, int16_t(hintTurnOnNow));
    }

    void theHintCountersAreReadAtStartUp()
    {
        // The program's own start, with a stored output and the sixth start due.
        auto capture = captureOutput();
        setMidiMessageReporter([](const QString &) {});
        double timeOfDay = 1000;
        // Each reading is one second later than the last, 1001 and then 1002, so code that waits
        // for the time of day to advance gets on without a real delay.
        setTimeOfDaySource([&] { return timeOfDay += 1.0; });
        QTemporaryDir data;
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputName"), QStringLiteral("Anything"));
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputPort"), QStringLiteral("1"));
        // The data folder is a temporary one that lasts through both starts below.
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"),
                    data.path() + QStringLiteral("/"));
        const QString section = keys::userSection(QStringLiteral("General User"));
        // Five earlier uses make this the sixth start, the first at which a hint is due.
        saveSetting(section, QStringLiteral("TimesUsed"), QStringLiteral("5"));

        HintSeen seen;
        {
            frmMain window;
            // The whole start-up runs inside runHint(), because the hint opens before Main()
            // returns.
            seen = runHint([&] { QVERIFY(Main(window)); }, {Qt::Key_N, Qt::Key_N});
            QVERIFY(window.fraRecording->isVisible());
        }
        QCOMPARE(seen.number, QStringLiteral("1"));
        QCOMPARE(getSetting(section, QStringLiteral("ShowRecordingButtons")), QStringLiteral("1"));
        QCOMPARE(lastHintAt, int16_t(5));

        // Hints turned off in the settings: no hint at all.
        saveSetting(section, QStringLiteral("ShowHints"), QStringLiteral("0"));
        // With 50 uses a hint is long overdue, so the setting is the one thing left to hold it
        // back.
        saveSetting(section, QStringLiteral("TimesUsed"), QStringLiteral("50"));
        {
            frmMain window;
            seen = runHint([&] { QVERIFY(Main(window)); }, {Qt::Key_N, Qt::Key_N});
        }
        QVERIFY(!seen.shown);

        // Releases the output while the test's clock is still in place, then takes out the source
        // that refers to a local variable.
        releaseOutput();
        setTimeOfDaySource({});
        setMidiMessageReporter({});
        // The user's own section is not in this list, since resetOptions() clears it before the
        // next test.
        for (const char *s : {"MIDI Setup", "General"})
            deleteSetting(QLatin1String(s));
        // Other main windows have been opened and closed, so the shared one is made active again
        // for the tests that follow.
        w->activateWindow();
    }

    void howToUseHelpOffersTheHelpWindow()
    {
        int helpShown = 0;
        setHelpScreenOpener([&](QWidget *) { ++helpShown; });
        // A topic other than 100, so that No can be seen to leave it alone and Yes to change it.
        helpTopic = 410;
        {
            // The block ends this answerer before the one that says Yes is made.
            MessageBoxAnswerer no(msgNo);
            offerHelpIntro();
            QCOMPARE(no.messages.size(), 1);
            QVERIFY(no.messages[0].startsWith(QStringLiteral("On-screen help is available throughout")));
            // Three blank lines between paragraphs, so the introduction has four of them.
            QCOMPARE(no.messages[0].count(QStringLiteral("\n\n")), 3);
            // The question is collected apart from the message text.
            QCOMPARE(no.lines, QStringList{QStringLiteral("Would you like to see the Help window now?")});
        }
        QCOMPARE(helpTopic, int16_t(410));
        QCOMPARE(helpShown, 0);
        {
            MessageBoxAnswerer yes(msgYes);
            offerHelpIntro();
        }
        QCOMPARE(helpTopic, int16_t(100));
        QCOMPARE(helpShown, 1);
    }

    void theHintsQuestionSetsShowHints()
    {
        // The default answer is the current setting: Enter keeps it.
        for (bool before : {true, false}) {
            // Both settings are tried, since a fixed default button would pass with just one of
            // them.
            showHints = before;
            QObject context;
            whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Return); }, &context);
            showHintsDialog();
            QCOMPARE(showHints, before);
        }
        MessageBoxAnswerer no(msgNo);
        showHints = true;
        showHintsDialog();
        QVERIFY(!showHints);
        QCOMPARE(no.lines, QStringList{QStringLiteral("Show Hints?")});
    }

    void contactingUsShowsTheShippedLines()
    {
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("author.txt")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Holds an empty line, spaces around a line and empty lines at the end. The expected
        // message has the five lines trimmed and the empty ones left out.
        f.write("Line one\n\n  Line two  \nLine three\nLine four\nLine five\n\n");
        // Closed before the details are shown, so that the text is written out and can be read
        // back.
        f.close();
        contactFolder = dir.path() + QLatin1Char('/');
        MessageBoxAnswerer ok;
        showContactDetails();
        // No address in the file: no empty "e-mail:" line, and no gaps.
        QCOMPARE(ok.messages, QStringList{QStringLiteral(
                                  "Please contact us if you have any suggestions for how we can improve "
                                  "the software.\n\nLine one\nLine two\nLine three\nLine four\nLine "
                                  "five")});
    }
};

// The moc output for the Q_OBJECT class above is included after it, as the class is declared in a
// source file.
KANOLU_GUI_TEST_MAIN(HintsTest)
#include "hints_test.moc"
