#pragma once
// What the set-up dialog tests share: the main window they open the
// dialogs from (its sound going to the capture backend), the dialog opened
// from its menu item and driven by its keys while it is open, and the
// user's stored settings read back.
#include "box_test_support.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "support/captured_output.h"
#include "support/keyboard_user.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace kanolu::testing
{

// A setting as stored (in the user's own section unless another is named);
// "<none>" when it is not stored.
inline QString storedSetting(const keys::Value &v, const QString &section = userSettingsSection())
{
    return getSetting(section, QLatin1String(v.name), QStringLiteral("<none>"));
}

// The base of a set-up dialog test: the main window, built once for the
// test case, and the dialogs opened from it.
class SetupDialogTestBase : public QObject
{
protected:
    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;

    // The sound goes to the capture backend; the user is General User with
    // a three-octave keyboard, the recording and timekeeping sections shown
    // and no hints. adjust changes those options before the window is
    // built and loaded.
    void buildMainWindow(const std::function<void()> &adjust = {})
    {
        capture = captureOutput();
        keyboardUserOptions();
        settingsUser = QLatin1String(keys::generalUser);
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        showHints = false;
        timesUsed = 5;
        currentScreen = screenMain;
        if (adjust)
            adjust();
        makeMainWindow(w);
    }

    void closeMainWindow()
    {
        w.reset();
        releaseOutput();
    }

    // Keys go to the main window again (each test starts there).
    void activateMainWindow()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Chooses the menu item and, once its dialog is the active window, runs
    // act on it; act must end the dialog.
    template <typename Dialog> void openFromMenu(QAction *menuItem, const std::function<void(Dialog &)> &act)
    {
        bool ran = false;
        whenBoxOpens([&](QDialog *box) {
            auto *d = qobject_cast<Dialog *>(box);
            QVERIFY(d);
            // Keys and focus reach the dialog once it is the active window.
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
            ran = true;
            act(*d);
        });
        menuItem->trigger();
        QVERIFY(ran);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A key pressed where the user's key would go: the dialog reads it
    // before the control with the focus. Where the press opens a box, the
    // key is let go while that box waits, as a keyboard's key is, not
    // once the box has closed.
    static void key(QDialog &d, Qt::Key k)
    {
        QPointer<QWidget> target = keyTarget(&d);
        QTimer release;
        release.setSingleShot(true);
        QObject::connect(&release, &QTimer::timeout, [&target, k] {
            if (target)
                QTest::keyRelease(target, k);
        });
        release.start(0);
        QTest::keyPress(target, k);
        if (release.isActive()) {
            release.stop();
            if (target)
                QTest::keyRelease(target, k);
        }
    }
    static void keys(QDialog &d, std::initializer_list<Qt::Key> ks)
    {
        for (Qt::Key k : ks)
            key(d, k);
    }
};

} // namespace kanolu::testing
