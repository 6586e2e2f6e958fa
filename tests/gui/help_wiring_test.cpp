// Help reached the way a user reaches it, with the help that ships beside
// the program: F1 in each section of the main window and in a dialog, the
// Help menu's Show Help Screen, Help Index and How to use Help, and the
// topic of the window coming back after a visit to other topics.
#include "box_test_support.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_help.h"
#include "help/frm_help_index.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "platform/midi_backends.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "setup/frm_get_user_name.h"
#include "setup/frm_recording_buttons.h"
#include "support/data_folder.h"
#include "ui/dialog_support.h"

#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// What the help screen showed when it opened; the keys are then pressed
// in it, the last of them normally closing it.
struct HelpSeen {
    // Set as soon as the help screen is found, before it is known to be active. True with empty
    // strings below means that the screen came up but did not become active or was gone by then.
    bool opened = false;
    // The label's text, colon included, so it is compared with strings such as "410:".
    QString topicNumber;
    QString text;
    // The topic label read just before Escape is pressed. It stays empty when the keys hold no
    // Escape.
    QString afterKeys;
};

// open is expected to block while the help screen runs its own event loop. The timer is therefore
// started first and does its work inside that loop, and the result is complete when open returns.
// If no help screen appears before then, opened stays false.
HelpSeen onHelpScreen(const std::function<void()> &open, QList<Qt::Key> keys = {Qt::Key_Escape})
{
    HelpSeen seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Another modal window, such as the help index or a question box, fails this cast. The
        // poll then simply tries again 10 ms later, so open may pass through other boxes on its
        // way to help.
        auto *help = qobject_cast<frmHelp *>(QApplication::activeModalWidget());
        if (!help || seen.opened)
            return;
        seen.opened = true;
        // The wait below runs the event loop, so the timer must be stopped first or it would fire
        // again in the middle of it.
        poll.stop();
        // The screen can be destroyed while events are handled during the wait; the guard turns
        // null in that case.
        QPointer<frmHelp> guard(help);
        // Closes a screen that the keys leave open, so the test ends after 5 seconds instead of
        // hanging. With help as the context, the timer is dropped if the screen goes first.
        QTimer::singleShot(5000, help, [help] { help->reject(); });
        if (!QTest::qWaitForWindowActive(help) || !guard)
            return;
        seen.topicNumber = help->lblTopicNum->text();
        seen.text = help->rtbHelp->toPlainText();
        for (Qt::Key key : keys) {
            // Read before the key is sent, since Escape normally closes the screen. With the keys
            // 1 and Escape this is the topic that the link led to.
            if (key == Qt::Key_Escape)
                seen.afterKeys = help->lblTopicNum->text();
            QTest::keyClick(keyTarget(help), key);
        }
    });
    poll.start();
    open();
    return seen;
}

// As the window manager would once a modal window has gone.
void reactivate(QWidget *window)
{
    window->activateWindow();
    // A failed QVERIFY here leaves just this helper: the test is marked as failed, but its caller
    // carries on.
    QVERIFY(QTest::qWaitForWindowActive(window));
}

} // namespace

// The windows share their state through globals such as helpTopic and the show flags, so init()
// sets these afresh for each test. Tests that need the main window call loadWindow() themselves;
// the others build a dialog directly.
class HelpWiringTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<frmMain> w;
    // Kept as a member so that the folder lasts as long as the window; cleanup() releases the
    // window first.
    std::unique_ptr<QTemporaryDir> data;

    // Relies on the flags from init(): with all three on, the sections that F2 to F5 go to are
    // present. The sections and the keyboard are set up before the window is fitted and arranged
    // around them.
    void loadWindow()
    {
        QVERIFY(loadMainWindow(w));
        w->applyRecordingButtonsOption();
        w->applyTimeKeepOption();
        w->buildKeyboard();
        w->fitMainWindow();
        w->arrangeMainWindow();
    }

private slots:
    void initTestCase()
    {
        // Placed in the environment before the back ends are installed.
        qputenv("KANOLU_AUDIO_DRIVER", "none");
        installMidiBackends();
        // Tests close their last window again and again; without this Qt would take that as the
        // sign to quit the application.
        QApplication::setQuitOnLastWindowClosed(false);
        helpFolder = joinPath(programFolder(), QStringLiteral("help"));
        // As the start-up does.
        installHelpScreen();
    }

    void init()
    {
        QVERIFY(useNewDataFolder(data));
        currentScreen = screenMain;
        showKeyboard = true;
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        timesUsed = 5;
        // Five uses make a start-up hint due, so hints are turned off to keep that dialog out of
        // these tests.
        showHints = false;
        tuneState = stateEmpty;
        // The list is shared by all help screens, and a later test counts its entries from zero.
        frmHelp::recentTopics().clear();
    }

    void cleanup()
    {
        w.reset();
        data.reset();
    }

    void everyTopicTheWindowsAskForLoads()
    {
        // Collects the text of message boxes raised while the topics load, so a complaint shows up
        // in the check at the end.
        MessageBoxAnswerer boxes;
        for (int16_t id : {100, 322, 323, 410, 420, 441, 442, 500, 510, 511, 512, 513, 541, 610, 620,
                           621, 622, 641, 642, 651, 652, 653, 661, 671, 700, 709, 715, 761, 762, 792}) {
            // The screen takes its topic from this global while it is built, so the number has to
            // be set first.
            helpTopic = id;
            frmHelp help;
            QCOMPARE(help.lblTopicNum->text(), QString::number(id) + u':');
            QVERIFY2(!help.rtbHelp->toPlainText().trimmed().isEmpty(), qPrintable(QString::number(id)));
            // Link 1 must exist, as other tests leave a topic by pressing 1.
            QVERIFY2(!help.lblLink[1]->text().isEmpty(), qPrintable(QString::number(id)));
        }
        QVERIFY2(boxes.messages.isEmpty(), qPrintable(boxes.messages.join(u'\n')));
    }

    // F1 in a set-up dialog tells its keys and its rules, not only what it
    // is for.
    void theSetUpTopicsTellTheirKeysAndRules_data()
    {
        QTest::addColumn<int>("topic");
        QTest::addColumn<QStringList>("tells");
        QTest::newRow("typing your name")
            << 322 << QStringList{"[Enter]", "[Esc]", "refused", "General User"};
        QTest::newRow("playback speed") << 512 << QStringList{"Allow Change of Playback Speed", "41 speeds"};
        QTest::newRow("the time") << 513 << QStringList{"Show Time as Tune Records/Plays", "59 sec", "[Esc]"};
        QTest::newRow("screen keyboard")
            << 620 << QStringList{"show the screen keyboard", "hide the screen keyboard", "[Esc]"};
        QTest::newRow("letters on the keys")
            << 621 << QStringList{"More Keyboard Options", "white notes", "black notes", "at most 37 keys"};
        QTest::newRow("key size and octaves")
            << 622 << QStringList{"Small", "Medium", "Large", "13 keys", "73 keys", "octave down or up"};
        QTest::newRow("timekeeping buttons")
            << 641 << QStringList{"metronome", "backing", "show the Timekeeping", "[Esc]"};
        QTest::newRow("MIDI input") << 652
                                    << QStringList{"no MIDI input device", "computer keyboard and the mouse",
                                                   "play a few notes"};
        QTest::newRow("where the sound is chosen")
            << 653 << QStringList{"Instrument Type", "on your MIDI instrument"};
        QTest::newRow("users") << 661
                               << QStringList{"delete these tunes", "General User", "change the chosen"};
        QTest::newRow("default folder") << 671 << QStringList{"full path", "Folders", "Drives", "[Esc]"};
    }

    void theSetUpTopicsTellTheirKeysAndRules()
    {
        QFETCH(int, topic);
        QFETCH(QStringList, tells);
        // The column is a plain int, which QFETCH needs to match exactly; the global is 16 bits
        // wide.
        helpTopic = static_cast<int16_t>(topic);
        frmHelp help;
        const QString text = help.rtbHelp->toPlainText();
        // The match is literal and case-sensitive, so rewording a help topic means changing its
        // row above too.
        for (const QString &phrase : tells)
            QVERIFY2(text.contains(phrase), qPrintable(phrase + QStringLiteral(" not in: ") + text));
    }

    void f1OpensHelpOnTheActiveSectionAndTheSectionsTopicComesBack_data()
    {
        // Each row pairs the function key that makes a section active with the label expected from
        // F1 there.
        QTest::addColumn<int>("fkey");
        QTest::addColumn<QString>("topic");
        QTest::newRow("Instruments") << int(Qt::Key_F2) << QStringLiteral("410:");
        QTest::newRow("Recording/Playback") << int(Qt::Key_F3) << QStringLiteral("500:");
        QTest::newRow("Keyboard") << int(Qt::Key_F4) << QStringLiteral("420:");
        QTest::newRow("Timekeeping") << int(Qt::Key_F5) << QStringLiteral("642:");
    }

    void f1OpensHelpOnTheActiveSectionAndTheSectionsTopicComesBack()
    {
        QFETCH(int, fkey);
        QFETCH(QString, topic);
        loadWindow();
        QTest::keyClick(w->windowHandle(), static_cast<Qt::Key>(fkey));
        // Noted before help opens, because following a link inside help changes the global.
        const int16_t sectionTopic = helpTopic;
        // In help, follow the first link before closing: helpTopic moves on.
        const HelpSeen seen = onHelpScreen([&] { QTest::keyClick(w->windowHandle(), Qt::Key_F1); },
                                           {Qt::Key_1, Qt::Key_Escape});
        QVERIFY(seen.opened);
        QCOMPARE(seen.topicNumber, topic);
        QVERIFY(!seen.text.isEmpty());
        QVERIFY(seen.afterKeys != topic);
        // One entry for the topic help opened on and one for the topic behind the link.
        QCOMPARE(frmHelp::recentTopics().size(), 2);
        // Back in the window, F1 is about the section again.
        reactivate(w.get());
        // No key has been pressed since help closed, so becoming active must by itself have
        // brought the topic back.
        QCOMPARE(helpTopic, sectionTopic);
        const HelpSeen again = onHelpScreen([&] { QTest::keyClick(w->windowHandle(), Qt::Key_F1); });
        QCOMPARE(again.topicNumber, topic);
        // Two from the first visit plus one now: the section's topic is entered again although it
        // is already in the list.
        QCOMPARE(frmHelp::recentTopics().size(), 3);
    }

    // F1 on each page of the Recording/Playback buttons set-up opens the
    // topic about what that page asks.
    void eachRecordingButtonsPageHasItsOwnTopic_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("names");
        QTest::newRow("show or hide") << 1 << QStringLiteral("510:") << QStringLiteral("Show");
        QTest::newRow("more options") << 2 << QStringLiteral("511:") << QStringLiteral("More Options");
        QTest::newRow("playback speed")
            << 3 << QStringLiteral("512:") << QStringLiteral("Allow Change of Playback Speed");
        QTest::newRow("time display")
            << 4 << QStringLiteral("513:") << QStringLiteral("Show Time as Tune Records/Plays");
    }

    void eachRecordingButtonsPageHasItsOwnTopic()
    {
        QFETCH(int, page);
        QFETCH(QString, topic);
        QFETCH(QString, names);
        showRecordingButtons = true;
        enablePlaySpeedChange = true;
        showPlayProgress = true;
        frmRecordingButtons dlg;
        QVERIFY(showActive(&dlg));
        // N goes on one page, so page 4 takes three presses and page 1 none.
        for (int p = 1; p < page; ++p)
            pressKey(&dlg, Qt::Key_N);
        // Checked before F1, so that a failure to turn the pages is not mistaken for a wrong
        // topic.
        QCOMPARE(dlg.page(), page);
        const HelpSeen seen = onHelpScreen([&] { pressKey(&dlg, Qt::Key_F1); });
        QVERIFY(seen.opened);
        QCOMPARE(seen.topicNumber, topic);
        QVERIFY2(seen.text.contains(names), qPrintable(seen.text));
        dlg.reject();
    }

    void theHelpMenuOpensHelpTheIndexAndTheIntroduction()
    {
        loadWindow();
        // Triggering a disabled action does nothing, so this is checked before the actions are
        // used.
        QVERIFY(w->mnuShowHelp->isEnabled());
        QVERIFY(w->mnuHelpIndex->isEnabled());

        // Help Index: the first Main Screen topic, then the help screen on it.
        int16_t chosen = 0;
        // Registered before the menu command runs, because the command does not return while the
        // index is open.
        whenBoxOpens([&](QDialog *box) {
            auto *index = qobject_cast<frmHelpIndex *>(box);
            if (!index)
                return;
            // The topic number travels as the item's user data. If the box were not the index,
            // chosen would stay 0 and fail the check below.
            chosen =
                static_cast<int16_t>(index->lstTopicsMainScreen->currentItem()->data(Qt::UserRole).toInt());
            QTest::keyClick(keyTarget(box), Qt::Key_Return);
        });
        const HelpSeen seen = onHelpScreen([&] { w->mnuHelpIndex->trigger(); });
        QVERIFY(chosen > 0);
        QVERIFY(seen.opened);
        QCOMPARE(seen.topicNumber, QString::number(chosen) + u':');

        // Cancelled: no help screen, the topic as it was.
        helpTopic = 420;
        bool helpOpened = false;
        whenBoxOpens([&](QDialog *box) {
            // Queued rather than looked up at once, since the index itself is still the modal
            // window here. A help screen opened after it would run this in its own event loop and
            // be found.
            QTimer::singleShot(
                0, [&] { helpOpened = qobject_cast<frmHelp *>(QApplication::activeModalWidget()); });
            QTest::keyClick(keyTarget(box), Qt::Key_Escape);
        });
        w->mnuHelpIndex->trigger();
        QCOMPARE(helpTopic, int16_t(420));
        QVERIFY(!helpOpened);

        // How to use Help, Yes: topic 100.
        whenBoxOpens([&](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Y); });
        // The question box is not a help screen, so the poll passes over it while the handler
        // above answers Yes.
        const HelpSeen intro = onHelpScreen([&] { w->mnuUsingHelp->trigger(); });
        QVERIFY(intro.opened);
        QCOMPARE(intro.topicNumber, QStringLiteral("100:"));
    }

    void aDialogsTopicComesBackAfterAVisitToHelp()
    {
        // Removes the stored user list so that the dialog does not depend on names saved earlier.
        deleteSetting(QLatin1String("Users"));
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        // Showing the dialog is what sets its topic; nothing in this test assigns it.
        QCOMPARE(helpTopic, int16_t(322));
        const HelpSeen first = onHelpScreen([&] { pressKey(&dlg, Qt::Key_F1); }, {Qt::Key_1, Qt::Key_Escape});
        QCOMPARE(first.topicNumber, QStringLiteral("322:"));
        QVERIFY(first.afterKeys != first.topicNumber);
        reactivate(&dlg);
        QCOMPARE(helpTopic, int16_t(322));
        const HelpSeen again = onHelpScreen([&] { pressKey(&dlg, Qt::Key_F1); });
        QCOMPARE(again.topicNumber, QStringLiteral("322:"));
        dlg.reject();
    }
};

// The class with Q_OBJECT is declared in a source file, so its generated moc code has to be
// included after it.
KANOLU_GUI_TEST_MAIN(HelpWiringTest)
#include "help_wiring_test.moc"
