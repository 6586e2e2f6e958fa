// The Timekeeping buttons set-up, driven by its keys from the Display
// menu: what Finish stores and shows, that Cancel changes nothing, and
// that the section never hides a metronome it could no longer stop, nor
// shows Start while one runs.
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
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_time_keep.h"
#include "setup_dialogs_test_support.h"

#include <QRadioButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

QString stored()
{
    // The fallback text tells "nothing was stored" apart from a stored "0" or "1".
    return getSetting(userSettingsSection(), QLatin1String(keys::showTimeKeepButtons.name),
                      QStringLiteral("<none>"));
}

} // namespace

// The tests share one main window, built once before them all, so each sets the option it needs
// first and cleanup() puts the timekeeping back.
class TimeKeepSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    // Opens the dialog from the menu and presses the keys in it.
    void pressInDialog(std::initializer_list<Qt::Key> keys,
                       const std::function<void(frmTimeKeep &)> &check = {})
    {
        // The check runs before the keys, since the last key usually closes the dialog.
        openFromMenu<frmTimeKeep>(w->mnuDisplayTimeKeep, [&](frmTimeKeep &d) {
            if (check)
                check(d);
            for (Qt::Key k : keys)
                key(d, k);
        });
    }

    void setShown(bool on)
    {
        showTimeKeepButtons = on;
        w->applyTimeKeepOption();
        deleteSetting(userSettingsSection());
    }

    void startMetronome()
    {
        // The metronome is chosen before Start is pressed, so that Start starts it and not another
        // kind of timekeeping. A failed check here returns from this helper only; the failure is
        // still recorded.
        w->optMetronome->click();
        w->cmdTimeKeepStart->click();
        QVERIFY(metroOn);
        QVERIFY(w->cmdTimeKeepStop->isVisible());
    }

private slots:
    void initTestCase()
    {
        buildMainWindow();
        openMidiPorts(0, 1);
        QVERIFY(w->mnuDisplayTimeKeep->isEnabled());
    }

    void cleanupTestCase() { closeMainWindow(); }

    void init() { activateMainWindow(); }

    void cleanup()
    {
        // Runs after a failed test too, so a metronome left running does not reach the next one.
        // It is stopped before the choice goes back to none.
        if (metroOn)
            w->stopMetro();
        w->optNoTimeKeep->click();
    }

    void finishWithoutAChangeStoresTheChoiceAgain()
    {
        setShown(true);
        pressInDialog({Qt::Key_Return}, [](frmTimeKeep &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Timekeeping Buttons Setup"));
            // Checked while the dialog is open, as the help topic is a shared value that other
            // code may set later.
            QCOMPARE(helpTopic, int16_t(641));
            QVERIFY(d.optShowTimeKeepButtons->isChecked());
        });
        QCOMPARE(stored(), QStringLiteral("1"));
        QVERIFY(w->fraKeepingTime->isVisible());
    }

    void theKeysChooseAndFinishOrCancel_data()
    {
        QTest::addColumn<bool>("shownBefore");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("shownAfter");
        QTest::addColumn<QString>("storedAfter");
        // H hides and S shows; Return, N and F each finish and store, while C and Esc leave both
        // the option and the settings as they were.
        QTest::newRow("H Enter") << true << QList<int>{Qt::Key_H, Qt::Key_Return} << false << "0";
        QTest::newRow("S N") << false << QList<int>{Qt::Key_S, Qt::Key_N} << true << "1";
        QTest::newRow("S F") << false << QList<int>{Qt::Key_S, Qt::Key_F} << true << "1";
        QTest::newRow("S C") << false << QList<int>{Qt::Key_S, Qt::Key_C} << false << "<none>";
        QTest::newRow("H Esc") << true << QList<int>{Qt::Key_H, Qt::Key_Escape} << true << "<none>";
    }

    void theKeysChooseAndFinishOrCancel()
    {
        QFETCH(bool, shownBefore);
        QFETCH(QList<int>, keys);
        QFETCH(bool, shownAfter);
        QFETCH(QString, storedAfter);
        setShown(shownBefore);
        // Without this the two cancel rows would pass even if no dialog opened, since they expect
        // nothing to change.
        bool ran = false;
        whenBoxOpens([&](QDialog *box) {
            ran = true;
            for (int k : keys)
                QTest::keyClick(keyTarget(box), Qt::Key(k));
        });
        w->mnuDisplayTimeKeep->trigger();
        QVERIFY(ran);
        QCOMPARE(showTimeKeepButtons, shownAfter);
        QCOMPARE(w->fraKeepingTime->isVisible(), shownAfter);
        QCOMPARE(w->lblFKey[4]->isVisible(), shownAfter);
        // The state is 0 with the section hidden and 1 with Start offered; the last test shows 2
        // while Stop is in front.
        QCOMPARE(w->timeKeepButtonState, int16_t(shownAfter ? 1 : 0));
        QCOMPARE(stored(), storedAfter);
    }

    void hidingTheSectionStopsTheMetronome()
    {
        setShown(true);
        startMetronome();
        // Hiding the section takes Stop away with it, so Finish has to stop the metronome and its
        // timer as well.
        pressInDialog({Qt::Key_H, Qt::Key_Return});
        QVERIFY(!w->fraKeepingTime->isVisible());
        QVERIFY(!metroOn);
        QVERIFY(!w->tmrTimeKeep->isActive());
        // Shown again, the section offers Start.
        pressInDialog({Qt::Key_S, Qt::Key_Return});
        QVERIFY(w->cmdTimeKeepStart->isVisible());
        QVERIFY(!w->cmdTimeKeepStop->isVisible());
    }

    void finishWhileTheMetronomeRunsKeepsStopInFront()
    {
        setShown(true);
        startMetronome();
        // Finish applies the option again though nothing changed. That must not reset the state
        // from 2 to 1, which would put Start in front of a running metronome.
        pressInDialog({Qt::Key_Return});
        QVERIFY(metroOn);
        QVERIFY(w->cmdTimeKeepStop->isVisible());
        QVERIFY(!w->cmdTimeKeepStart->isVisible());
        QCOMPARE(w->timeKeepButtonState, int16_t(2));
    }
};

KANOLU_GUI_TEST_MAIN(TimeKeepSetupTest)
#include "time_keep_setup_test.moc"
