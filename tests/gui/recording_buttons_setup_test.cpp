// The Recording/Playback buttons set-up, driven by its keys from the
// Display menu: its pages and letters, the seconds it counts on its last
// page, what Finish stores and applies to the main window, and that
// hiding the section never leaves a recording running or a tune unsaved.
#include "box_test_support.h"
#include "core/clock.h"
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
#include "setup/frm_recording_buttons.h"
#include "setup_dialogs_test_support.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

} // namespace

// One main window and the global options serve every test here. A test therefore starts by calling
// setStoredOptions, and those that leave a tune or a state behind affect the ones declared after
// them, since Qt Test runs the slots in order of declaration. Inside withDialog the checks run
// while the modal dialog is open; what Finish or Cancel left in the globals and the store is
// checked after it returns.
class RecordingButtonsSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    double timeOfDay = 1000;

    // Opens the dialog from the menu and runs act on it while it is open;
    // act must end it.
    void withDialog(const std::function<void(frmRecordingButtons &)> &act)
    {
        openFromMenu(w->mnuDisplayRecording, act);
    }

    // Judged by cmdNext alone: whenever Next is not visible, the page counts as the last one and
    // the answer is Finish.
    static QString shown(frmRecordingButtons &d)
    {
        return d.cmdNext->isVisible() ? QStringLiteral("Next") : QStringLiteral("Finish");
    }

    void setStoredOptions(bool show, bool speed, bool time)
    {
        showRecordingButtons = show;
        enablePlaySpeedChange = speed;
        showPlayProgress = time;
        w->applyRecordingButtonsOption();
        deleteSetting(userSettingsSection());
    }

private slots:
    void initTestCase()
    {
        // The source reads the member at each call, so a test moves the clock simply by assigning
        // timeOfDay.
        setTimeOfDaySource([this] { return timeOfDay; });
        buildMainWindow();
        openMidiPorts(0, 1);
        QVERIFY(w->mnuDisplayRecording->isEnabled());
    }

    void cleanupTestCase()
    {
        closeMainWindow();
        // The source holds this test object's pointer, so it must not outlive the object.
        setTimeOfDaySource({});
    }

    void init()
    {
        // A change left over from an earlier test could otherwise bring up a question about saving
        // in the middle of the next one.
        tuneChanged = false;
        activateMainWindow();
    }

    void opensOnTheStoredChoicesAndFinishesOnPageTwoWithoutExtras()
    {
        setStoredOptions(true, true, false);
        withDialog([&](frmRecordingButtons &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Recording/Playback Buttons Setup"));
            QCOMPARE(d.page(), 1);
            QCOMPARE(helpTopic, int16_t(510));
            QVERIFY(d.optShowRecordingButtons->isChecked());
            // Nothing stores More Options itself: the box opens ticked because one of the two
            // extras, the speed list, is on. With both off it opens unticked, as the letters test
            // relies on.
            QVERIFY(d.chkExtras->isChecked());
            QVERIFY(d.chkEnablePlaySpeedChange->isChecked());
            QVERIFY(!d.chkShowTime->isChecked());
            QVERIFY(!d.cmdBack->isEnabled());
            QCOMPARE(shown(d), QStringLiteral("Next"));
            QVERIFY(d.lblExpUser->text().endsWith(
                QStringLiteral(" 'Kanolu' program, please click here for some more advanced options.")));

            key(d, Qt::Key_Return);
            QCOMPARE(d.page(), 2);
            QCOMPARE(helpTopic, int16_t(511));
            QVERIFY(d.fraExtras->isVisible() && !d.fraHideShow->isVisible());
            // The picture of the boxed letter does what M does.
            QTest::mouseClick(d.accessPicture(d.chkExtras), Qt::LeftButton);
            QVERIFY(!d.chkExtras->isChecked());
            // Without extras there are no pages 3 and 4, so page 2 becomes the last one: Finish
            // takes Next's place at once, and the focus with it.
            QCOMPARE(shown(d), QStringLiteral("Finish"));
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.cmdFinish));
            // N works for the button now standing in Next's place, so here it finishes the dialog.
            // The stored values below exist only because of that.
            key(d, Qt::Key_N);
        });
        // The ticked boxes behind More Options count for nothing.
        QVERIFY(showRecordingButtons && !enablePlaySpeedChange && !showPlayProgress);
        // The section was empty before, so a "0" shows that Finish writes all three keys,
        // including the options that are off. The speed option goes from on to "0" although its
        // own box was still ticked.
        QCOMPARE(storedSetting(keys::showRecordingButtons), QStringLiteral("1"));
        QCOMPARE(storedSetting(keys::enablePlaySpeedChange), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::showPlayProgress), QStringLiteral("0"));
        QVERIFY(w->fraRecording->isVisible());
    }

    void hideOnPageOneHidesTheSection()
    {
        // Both extras start switched on, so the zeros below come from choosing Hide and not from
        // the starting state.
        setStoredOptions(true, true, true);
        withDialog([&](frmRecordingButtons &d) {
            key(d, Qt::Key_H);
            // Choosing Hide leaves nothing more to ask, so page 1 is already the last page and
            // Return finishes from it.
            QCOMPARE(shown(d), QStringLiteral("Finish"));
            key(d, Qt::Key_Return);
        });
        QCOMPARE(storedSetting(keys::showRecordingButtons), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::enablePlaySpeedChange), QStringLiteral("0"));
        QCOMPARE(storedSetting(keys::showPlayProgress), QStringLiteral("0"));
        QVERIFY(!w->fraRecording->isVisible());
        QVERIFY(!w->lblFKey[2]->isVisible());
        QVERIFY(!w->mnuFileNewTune->isEnabled());
    }

    void lettersActOnlyOnTheirOwnPage()
    {
        setStoredOptions(true, false, false);
        withDialog([&](frmRecordingButtons &d) {
            key(d, Qt::Key_A); // page 1: nothing
            key(d, Qt::Key_M);
            QVERIFY(!d.chkEnablePlaySpeedChange->isChecked() && !d.chkExtras->isChecked());
            key(d, Qt::Key_B); // Back is disabled on page 1
            QCOMPARE(d.page(), 1);
            key(d, Qt::Key_N);
            // S also belongs to pages 1 and 4, and H to page 1. If a letter reached a hidden page,
            // S would tick the time box or H would choose hiding, so both controls are checked.
            key(d, Qt::Key_S); // page 2: nothing
            key(d, Qt::Key_H);
            QVERIFY(!d.chkShowTime->isChecked());
            QVERIFY(d.optShowRecordingButtons->isChecked());
            key(d, Qt::Key_M);
            QVERIFY(d.chkExtras->isChecked());
            // With More Options ticked, N goes on to page 3 instead of finishing.
            key(d, Qt::Key_N);
            QCOMPARE(d.page(), 3);
            QCOMPARE(d.focusWidget(), static_cast<QWidget *>(d.cmdNext));
            key(d, Qt::Key_S); // page 3: nothing
            QVERIFY(!d.chkShowTime->isChecked());
            key(d, Qt::Key_A);
            QVERIFY(d.chkEnablePlaySpeedChange->isChecked());
            key(d, Qt::Key_N);
            QCOMPARE(d.page(), 4);
            QCOMPARE(helpTopic, int16_t(513));
            key(d, Qt::Key_S);
            QVERIFY(d.chkShowTime->isChecked());
            key(d, Qt::Key_B);
            QCOMPARE(d.page(), 3);
            key(d, Qt::Key_N);
            // Cancel from the last page stores nothing.
            key(d, Qt::Key_Escape);
        });
        QVERIFY(!enablePlaySpeedChange && !showPlayProgress);
        // Both extras were ticked when Escape came, so a dialog that stored its choices as they
        // were made would fail here.
        QCOMPARE(storedSetting(keys::enablePlaySpeedChange), QStringLiteral("<none>"));
        QCOMPARE(storedSetting(keys::showRecordingButtons), QStringLiteral("<none>"));
    }

    void theLastPageCountsSecondsFromEachVisit()
    {
        setStoredOptions(true, true, true);
        withDialog([&](frmRecordingButtons &d) {
            timeOfDay = 1000;
            // Three steps reach page 4 only because the extras are on; with More Options unticked
            // the second N would finish the dialog.
            for (int i = 0; i < 3; ++i)
                key(d, Qt::Key_N);
            QCOMPARE(d.page(), 4);
            QCOMPARE(d.lblTime->text(), QStringLiteral("00 sec"));
            // Seconds since the page was shown, and the text expected. An exact half goes to the
            // even number, so 0.5 gives 00 and 58.5 gives 58, while 0.51 and 58.51 round up. The
            // count stops at 59, even after an hour.
            const std::initializer_list<std::pair<double, const char *>> cases{
                {0.5, "00 sec"},  {0.51, "01 sec"},  {9.6, "10 sec"},
                {58.5, "58 sec"}, {58.51, "59 sec"}, {3600, "59 sec"}};
            for (const auto &[after, text] : cases) {
                timeOfDay = 1000 + after;
                // The timer's work is called directly, so the text follows the time just set
                // without waiting for a real tick.
                d.tmrProgress_Timer();
                QCOMPARE(d.lblTime->text(), QLatin1String(text));
            }
            QVERIFY(d.tmrProgress->isActive());
            key(d, Qt::Key_B);
            QVERIFY(!d.tmrProgress->isActive());
            // Across midnight the count goes on.
            timeOfDay = 86398;
            key(d, Qt::Key_N);
            QCOMPARE(d.lblTime->text(), QStringLiteral("00 sec"));
            // The clock counts seconds of the day and starts again at 86400: 2 seconds up to
            // midnight and 1 after it make 3. A plain difference would give -86397.
            timeOfDay = 1;
            d.tmrProgress_Timer();
            QCOMPARE(d.lblTime->text(), QStringLiteral("03 sec"));
            key(d, Qt::Key_C);
        });
    }

    void theTopicComesBackWithTheDialog()
    {
        setStoredOptions(true, false, false);
        withDialog([&](frmRecordingButtons &d) {
            key(d, Qt::Key_N);
            QCOMPARE(helpTopic, int16_t(511));
            // Another window in front sets its own topic; back in the
            // dialog, F1 must open the dialog's.
            auto *other = new QDialog(&d);
            QVERIFY(showActive(other));
            // Stands for the topic another window would set while it is in front.
            helpTopic = 100;
            delete other;
            d.activateWindow();
            // Activation arrives through the event loop, so the topic is waited for rather than
            // compared at once.
            QTRY_COMPARE(helpTopic, int16_t(511));
            key(d, Qt::Key_C);
        });
    }

    void turningTheSpeedListOnSelectsTheTunesSpeed()
    {
        setStoredOptions(true, false, false);
        tuneState = stateStopped;
        playRate = 0;
        QVERIFY(!w->fraPlaybackRate->isVisible());
        withDialog([&](frmRecordingButtons &d) {
            // On to page 2, tick More Options, on to page 3, tick the speed list, on to page 4,
            // and finish there with the time box left unticked.
            for (Qt::Key k : {Qt::Key_N, Qt::Key_M, Qt::Key_N, Qt::Key_A, Qt::Key_N, Qt::Key_F})
                key(d, k);
        });
        QVERIFY(enablePlaySpeedChange && !showPlayProgress);
        QVERIFY(w->fraPlaybackRate->isVisible());
        QListWidgetItem *item = w->lstPlayRateTimes->currentItem();
        QVERIFY(item && item->isSelected());
        // A playRate of 0 belongs to row 20, the row the playback tests use for normal speed.
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 20);
        // init does not reset the tune state or this frame, so they are put back here for the
        // tests that follow.
        tuneState = stateEmpty;
        w->fraPlaybackRate->hide();
    }

    void hidingTheSectionStopsARecordingFirst()
    {
        setStoredOptions(true, false, false);
        w->cmdStartRecord->click();
        QCOMPARE(tuneState, int16_t(stateArmed));
        // Has to exist before the dialog finishes: a question about the recording would otherwise
        // wait for an answer that never comes.
        MessageBoxAnswerer answers(msgNo);
        withDialog([&](frmRecordingButtons &d) {
            key(d, Qt::Key_H);
            key(d, Qt::Key_F);
        });
        QVERIFY(!w->fraRecording->isVisible());
        // Which state follows is left open; what counts is that nothing is still armed or
        // recording behind the hidden section.
        QVERIFY(tuneState != stateArmed && tuneState != stateRecording);
    }

    void hidingTheButtonsWithATuneLoadedShowsAWayBackThatWorks()
    {
        setStoredOptions(true, false, false);
        QTemporaryDir dir;
        lstTrackTimes.clear();
        // One note on channel 1: 144 is note-on, and the second entry's velocity of 0 releases it
        // at 0.50 s, which is why tuneLen is 0.5.
        lstTrackTimes[1] = QStringList{"0000.00|1|144,60,99", "0000.50|2|144,60,0"};
        trackInst.fill(-1);
        trackInst[1] = 1;
        tuneLen = 0.5;
        tuneState = stateStopped;
        const QString path = dir.filePath(QStringLiteral("song.mid"));
        // The tune is saved and opened again so that the window reaches its state through its own
        // opening code, which is what hides the keyboard and instrument sections checked below.
        QVERIFY(w->FinishSaveTune(path));
        w->finishOpenTune(path);
        QVERIFY(w->fraKeyboardDetail->isHidden());
        QVERIFY(w->fraInstrumentDetail->isHidden());

        withDialog([&](frmRecordingButtons &d) { keys(d, {Qt::Key_H, Qt::Key_F}); });
        QVERIFY(!w->mnuFileNewTune->isEnabled());
        // What the hidden sections say can be done now: New Tune cannot.
        for (const QLabel *told : {w->lblInstrumentHidden[1], w->lblKeyboardHidden}) {
            QVERIFY2(told->text().contains(QStringLiteral("show the Recording/Playback Buttons"),
                                           Qt::CaseInsensitive) &&
                         told->text().contains(QStringLiteral("'Display'")),
                     qPrintable(told->text()));
        }
        QVERIFY(w->mnuDisplayRecording->isEnabled());

        // Taking that way: the buttons back, then New Tune shows the keyboard.
        withDialog([&](frmRecordingButtons &d) { keys(d, {Qt::Key_S, Qt::Key_N, Qt::Key_F}); });
        QVERIFY(w->mnuFileNewTune->isEnabled());
        QVERIFY(w->lblInstrumentHidden[1]->text().startsWith(
            QStringLiteral("To start a new tune: use the 'New Tune' command")));
        // The key goes to the main window's handle, so the window must be in front again after the
        // dialog. F11 then starts a new tune.
        activateMainWindow();
        QTest::keyClick(w->windowHandle(), Qt::Key_F11);
        QCOMPARE(tuneState, int16_t(stateEmpty));
        QVERIFY(!w->fraKeyboardDetail->isHidden());
        QVERIFY(!w->fraInstrumentDetail->isHidden());
    }

    // Last: the exit closes the window.
    void theExitStillOffersToSaveATuneWithTheSectionHidden()
    {
        setStoredOptions(false, false, false);
        tuneChanged = true;
        tuneFileName = QStringLiteral("/nonexistent/tune.mid");
        // Yes to leaving, No to saving.
        QStringList asked;
        // Form_Unload does not return while its boxes are open, so a timer running in their event
        // loops has to answer them.
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<frmMyMsgBox *>(QApplication::activeModalWidget());
            // A box answered hides at once: a visible one is a new question.
            if (!box || !box->isVisible())
                return;
            asked << msgText;
            // The text was added just before, so a size of 1 means the first question: Yes to
            // leaving, then No to whatever follows, which keeps the made-up path from being
            // written.
            box->button(asked.size() == 1 ? msgYes : msgNo)->click();
        });
        poll.start(5);
        int16_t cancel = 0;
        w->Form_Unload(cancel);
        // Checked before asked[1] is read, because a failed comparison leaves the test here.
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[1].startsWith(QStringLiteral("Do you want to save the last tune, before you exit")),
                 qPrintable(asked[1]));
        // Still 0 means that the exit was not called off.
        QCOMPARE(cancel, int16_t(0));
    }
};

KANOLU_GUI_TEST_MAIN(RecordingButtonsSetupTest)
#include "recording_buttons_setup_test.moc"
