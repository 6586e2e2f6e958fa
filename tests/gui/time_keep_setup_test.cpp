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
    return getSetting(userSettingsSection(), QLatin1String(keys::showTimeKeepButtons.name),
                      QStringLiteral("<none>"));
}

} // namespace

class TimeKeepSetupTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;

    // Opens the dialog from the menu and presses the keys in it.
    void pressInDialog(std::initializer_list<Qt::Key> keys,
                       const std::function<void(frmTimeKeep &)> &check = {})
    {
        bool ran = false;
        whenBoxOpens([&](QDialog *box) {
            auto *d = qobject_cast<frmTimeKeep *>(box);
            QVERIFY(d);
            // Keys and focus reach the dialog once it is the active window.
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
            ran = true;
            if (check)
                check(*d);
            for (Qt::Key k : keys)
                QTest::keyClick(keyTarget(d), k);
        });
        w->mnuDisplayTimeKeep->trigger();
        QVERIFY(ran);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void setShown(bool on)
    {
        showTimeKeepButtons = on;
        w->applyTimeKeepOption();
        deleteSetting(userSettingsSection());
    }

    void startMetronome()
    {
        w->optMetronome->click();
        w->cmdTimeKeepStart->click();
        QVERIFY(metroOn);
        QVERIFY(w->cmdTimeKeepStop->isVisible());
    }

private slots:
    void initTestCase()
    {
        capture = std::make_shared<CaptureBackend>();
        MIDIOutput1().setBackendOverride(capture);
        outputPort = 1;
        inputPort = 0;
        settingsUser = QLatin1String(keys::generalUser);
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        showHints = false;
        timesUsed = 5;
        currentScreen = screenMain;
        maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
        w = std::make_unique<frmMain>();
        w->Form_Load();
        w->FinishFormLoad();
        openMidiPorts(0, 1);
        QVERIFY(w->mnuDisplayTimeKeep->isEnabled());
    }

    void cleanupTestCase()
    {
        w.reset();
        MIDIOutput1().closeOutput();
        MIDIOutput1().setBackendOverride({});
    }

    void init()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    void cleanup()
    {
        if (metroOn)
            w->stopMetro();
        w->optNoTimeKeep->click();
    }

    void finishWithoutAChangeStoresTheChoiceAgain()
    {
        setShown(true);
        pressInDialog({Qt::Key_Return}, [](frmTimeKeep &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: Timekeeping Buttons Setup"));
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
        QCOMPARE(w->timeKeepButtonState, int16_t(shownAfter ? 1 : 0));
        QCOMPARE(stored(), storedAfter);
    }

    void hidingTheSectionStopsTheMetronome()
    {
        setShown(true);
        startMetronome();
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
        pressInDialog({Qt::Key_Return});
        QVERIFY(metroOn);
        QVERIFY(w->cmdTimeKeepStop->isVisible());
        QVERIFY(!w->cmdTimeKeepStart->isVisible());
        QCOMPARE(w->timeKeepButtonState, int16_t(2));
    }
};

KANOLU_GUI_TEST_MAIN(TimeKeepSetupTest)
#include "time_keep_setup_test.moc"
