// The program's start as a user meets it: the output set-up comes first on
// an empty settings file, the welcome screen follows, then the main window
// with the user's folders and options in place.
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_welcome.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_midi_out_setup.h"
#include "startup.h"
#include "support/captured_output.h"
#include "support/ended_process.h"
#include "support/file_contents.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

#include <memory>
#include <unistd.h>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// What the user sees as a dialog of the start-up opens.
struct DialogMoment {
    QString dialog;
    bool mainWindowShown = false;
    // Kept over the main window by the window system.
    bool overMainWindow = false;
    bool hourglassOverMainWindow = false;
    bool hourglassOverDialog = false;
};

DialogMoment momentOf(QWidget *dialog)
{
    DialogMoment moment;
    moment.dialog = QLatin1String(dialog->metaObject()->className());
    const frmMain *main = mainForm();
    moment.mainWindowShown = main && main->isVisible();
    moment.overMainWindow =
        main && dialog->windowHandle() && dialog->windowHandle()->transientParent() == main->windowHandle();
    moment.hourglassOverMainWindow = main && main->cursor().shape() == Qt::WaitCursor;
    moment.hourglassOverDialog =
        QApplication::overrideCursor() != nullptr || dialog->cursor().shape() == Qt::WaitCursor;
    return moment;
}

// Presses a key in the MIDI output set-up as soon as it shows.
class SetupAnswerer : public QObject
{
public:
    explicit SetupAnswerer(Qt::Key key) : m_key(key)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *setup = qobject_cast<frmMidiOutSetup *>(w);
                if (setup && setup->isVisible() && !m_pressed) {
                    m_pressed = true;
                    seen = true;
                    moment = momentOf(setup);
                    QTest::keyClick(setup, m_key);
                }
            }
        });
        m_timer.start();
    }
    bool seen = false;
    DialogMoment moment;

private:
    Qt::Key m_key;
    bool m_pressed = false;
    QTimer m_timer;
};

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<QTemporaryDir> data;
    double timeOfDay = 1000;
    QTimer welcomeClock;
    QStringList guidanceShown;
    // The first sight of each dialog that came up.
    QList<DialogMoment> moments;

    void noteMoment(QWidget *dialog)
    {
        const QLatin1String name(dialog->metaObject()->className());
        for (const DialogMoment &m : moments)
            if (m.dialog == name)
                return;
        moments << momentOf(dialog);
    }

private slots:
    void initTestCase()
    {
        // The welcome tune ships beside the program; other tests may have
        // taken it away.
        const QString tune = QCoreApplication::applicationDirPath() + QStringLiteral("/intro.mid");
        if (!QFile::exists(tune))
            QFile::copy(QStringLiteral(KANOLU_SOURCE_DIR "/resources/intro.mid"), tune);
    }

    void init()
    {
        capture = captureOutput();
        setMidiMessageReporter([](const QString &) {});
        // While the welcome screen shows, time runs fast: the capture's clock
        // moves on, sending the welcome tune, and the time of day follows it,
        // so the screen closes after its seconds.
        setTimeOfDaySource([this] { return timeOfDay + capture->now() / 1000.0; });
        welcomeClock.setInterval(5);
        connect(&welcomeClock, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget())
                noteMoment(modal);
            for (QWidget *w : QApplication::topLevelWidgets())
                if (qobject_cast<frmWelcome *>(w) && w->isVisible()) {
                    capture->advanceBy(100);
                    return;
                }
            // Guidance for a new user (first-use tips, hints) comes up over the
            // main window; it is not what these tests look at.
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (dialog && !qobject_cast<frmMidiOutSetup *>(dialog) && !qobject_cast<frmMyMsgBox *>(dialog)) {
                guidanceShown << QLatin1String(dialog->metaObject()->className());
                dialog->reject();
            }
        });
        welcomeClock.start();
        for (const QString &section : {QStringLiteral("MIDI Setup"), QStringLiteral("General"),
                                       QStringLiteral("Users"), QStringLiteral("Settings1"),
                                       QStringLiteral("SettingsGeneral User")})
            deleteSetting(section);
        data = std::make_unique<QTemporaryDir>();
        guidanceShown.clear();
        moments.clear();
        outputName.clear();
        midiOutputSet = false;
        personalSettings = false;
    }

    void cleanup()
    {
        welcomeClock.stop();
        releaseOutput();
        setMidiMessageReporter({});
        setTimeOfDaySource({});
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void cancellingTheOutputSetUpEndsTheProgramWithSettingsUnchanged()
    {
        syncSettings();
        const QByteArray before = fileContents(settingsFilePath());
        SetupAnswerer answer(Qt::Key_C);
        MessageBoxAnswerer boxes;
        frmMain window;
        QVERIFY(!Main(window));
        QVERIFY(answer.seen);
        QCOMPARE(boxes.messages,
                 QStringList{QStringLiteral("You must set up a MIDI Output device before you can use this software.")});
        syncSettings();
        QCOMPARE(fileContents(settingsFilePath()), before);
    }

    void firstRunStoresTheOutputAndBringsUpTheMainWindow()
    {
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"), data->path() + QStringLiteral("/"));
        SetupAnswerer answer(Qt::Key_F);
        frmMain window;
        QVERIFY(Main(window));
        QVERIFY(answer.seen);
        QCOMPARE(getSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputPort")), QStringLiteral("1"));
        QVERIFY(!getSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputName")).isEmpty());
        QCOMPARE(window.windowTitle(), QStringLiteral("Kanolu Music"));
        QVERIFY(window.formLoaded);
        QCOMPARE(currentScreen, int16_t(screenMain));
        QCOMPARE(userName, QStringLiteral("General User"));
        QVERIFY(QDir(data->path() + QStringLiteral("/General User")).exists());
        // The starting options of an empty settings file.
        QVERIFY(showKeyboard);
        QCOMPARE(numberOfOctaves, int16_t(3));
        QCOMPARE(keySize, int16_t(1));
        QVERIFY(showKeyboardShortcuts);
        QVERIFY(!showRecordingButtons);
        QCOMPARE(instrumentSecColour, colourFromRgb(0x40, 0x80, 0xA0));
        QVERIFY(!coloursChanged);
        QVERIFY(showHints);
        QCOMPARE(nextHintID, int16_t(1));
    }

    void storedOutputPlaysTheWelcomeTuneAndReadsThePersonalOptions()
    {
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputName"), QStringLiteral("Anything"));
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputPort"), QStringLiteral("1"));
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"), data->path() + QStringLiteral("/"));
        // A stored colour in lower case counts as changed but gives the same colour.
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("InstrumentSecColour"),
                    QStringLiteral("a08040"));
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("NumberOfOctaves"), QStringLiteral("x"));
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("TimesUsed"), QStringLiteral("7"));
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("ShowHints"), QStringLiteral("0"));
        numberOfOctaves = 2;
        frmMain window;
        QVERIFY(Main(window));
        QCOMPARE(outputPort, int16_t(1));
        QVERIFY(coloursChanged);
        QCOMPARE(instrumentSecColour, colourFromRgb(0x40, 0x80, 0xA0));
        QCOMPARE(numberOfOctaves, int16_t(3)); // not a number: the default
        QCOMPARE(timesUsed, int16_t(7));
        QVERIFY(!showHints);
        QVERIFY(guidanceShown.isEmpty()); // an experienced user gets no first-use tips
        // The welcome tune went out through the output.
        bool noteStruck = false;
        for (const CapturedMessage &m : capture->messages())
            noteStruck = noteStruck || (m.bytes.size() == 3 && (uchar(m.bytes[0]) & 0xF0) == 0x90 && m.bytes[2] > 0);
        QVERIFY(noteStruck);
    }

    // What programs killed while saving or converting left goes at the
    // next start, from the data folder, the users' folders in it and the
    // recent tunes' folders; what a running program is making, and what
    // only looks like ours, stays.
    void theStartRemovesWhatKilledSavesAndConversionsLeft()
    {
        const pid_t gone = endedProcessId();
        QVERIFY(gone > 0);
        const QString dead = QString::number(gone);
        const QString running = QString::number(getppid());

        const QString user = data->filePath(QStringLiteral("General User"));
        const QString other = data->filePath(QStringLiteral("Ann"));
        const QString elsewhere = data->filePath(QStringLiteral("elsewhere/Recordings"));
        for (const QString &folder : {user, other, elsewhere})
            QVERIFY(QDir().mkpath(folder));
        const QStringList left{
            data->filePath(QStringLiteral(".a.mid.%1-0.tmp").arg(dead)),
            user + QStringLiteral("/.tune0001.mid.%1-3.tmp").arg(dead),
            other + QStringLiteral("/.tune0007.mid.%1-0.tmp").arg(dead),
            elsewhere + QStringLiteral("/.song.wav.%1-0.tmp").arg(dead),
            elsewhere + QStringLiteral("/..song.wav.%1-0.tmp.%1-1.tmp").arg(dead),
        };
        const QStringList kept{
            user + QStringLiteral("/.tune0002.mid.%1-0.tmp").arg(running),
            elsewhere + QStringLiteral("/song.mid"),
            elsewhere + QStringLiteral("/.notes.%1.tmp").arg(dead),
            data->filePath(QStringLiteral("b.mid.%1-0.tmp").arg(dead)),
            data->filePath(QStringLiteral(".b.mid.1234567890-0.tmp")),
        };
        for (const QString &path : left + kept) {
            QFile f(path);
            QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
            f.write(QByteArray(1000, 'x'));
        }
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputName"), QStringLiteral("Anything"));
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputPort"), QStringLiteral("1"));
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"),
                    data->path() + QStringLiteral("/"));
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("RecentTune1"),
                    elsewhere + QStringLiteral("/song.mid"));

        frmMain window;
        QVERIFY(Main(window));
        for (const QString &path : left)
            QTRY_VERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
    }

    // The main window stands from the start, so the output set-up, the
    // welcome screen and the user-name box open over it, not over an empty
    // screen; the hourglass is the main window's, not theirs.
    void theStartUpDialogsOpenOverTheMainWindowWithTheNormalPointer()
    {
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"), data->path() + QStringLiteral("/"));
        saveSetting(QStringLiteral("General"), QStringLiteral("PersonalSettings"), QStringLiteral("1"));
        SetupAnswerer answer(Qt::Key_F);
        frmMain window;
        QVERIFY(Main(window));
        QVERIFY(answer.seen);
        QList<DialogMoment> seen{answer.moment};
        for (const DialogMoment &m : moments)
            if (m.dialog == QLatin1String("kanolu::frmWelcome") ||
                m.dialog == QLatin1String("kanolu::frmGetUserName"))
                seen << m;
        QCOMPARE(seen.size(), 3);
        for (const DialogMoment &m : seen) {
            QVERIFY2(m.mainWindowShown, qPrintable(m.dialog));
            QVERIFY2(m.overMainWindow, qPrintable(m.dialog));
            QVERIFY2(m.hourglassOverMainWindow, qPrintable(m.dialog));
            QVERIFY2(!m.hourglassOverDialog, qPrintable(m.dialog));
        }
        // Complete, the window has the normal pointer.
        QCOMPARE(window.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!QApplication::overrideCursor());
    }

    // A close as the window first shows (the user clicks its close box
    // while the start-up goes on) is refused without a question, and the
    // counters the user has stored are not overwritten by ones not yet read.
    void aCloseDuringTheStartUpIsRefusedAndStoresNothing()
    {
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputName"), QStringLiteral("Anything"));
        saveSetting(QStringLiteral("MIDI Setup"), QStringLiteral("OutputPort"), QStringLiteral("1"));
        saveSetting(QStringLiteral("General"), QStringLiteral("DataFolder"), data->path() + QStringLiteral("/"));
        const QString user = QStringLiteral("SettingsGeneral User");
        saveSetting(user, QStringLiteral("TimesUsed"), QStringLiteral("7"));
        saveSetting(user, QStringLiteral("ShowHints"), QStringLiteral("0"));
        saveSetting(user, QStringLiteral("NextHintID"), QStringLiteral("4"));
        saveSetting(user, QStringLiteral("LastHintAt"), QStringLiteral("6"));
        timesUsed = 0;
        showHints = true;
        nextHintID = 1;
        lastHintAt = 0;
        syncSettings();
        const QByteArray before = fileContents(settingsFilePath());
        MessageBoxAnswerer boxes(msgYes);
        frmMain window;
        QCoreApplication::postEvent(&window, new QCloseEvent);
        QVERIFY(Main(window));
        QVERIFY(boxes.messages.isEmpty());
        QVERIFY(window.isVisible());
        QVERIFY(window.formLoaded);
        syncSettings();
        QCOMPARE(fileContents(settingsFilePath()), before);
    }

    // Until its load is complete no key, shortcut or button of the main
    // window acts, Record and Exit included; then they do.
    void theMainWindowTakesNoKeyOrClickUntilItIsComplete()
    {
        showRecordingButtons = true;
        timesUsed = 5;
        MessageBoxAnswerer boxes(msgNo);
        frmMain window;
        window.Form_Load();
        QVERIFY(window.isVisible());
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        tuneState = stateEmpty;
        for (Qt::Key key : {Qt::Key_F12, Qt::Key_F3, Qt::Key_R, Qt::Key_F11, Qt::Key_F1})
            QTest::keyClick(window.windowHandle(), key);
        QTest::mouseClick(window.cmdStartRecord, Qt::LeftButton);
        QVERIFY(!window.close());
        QVERIFY(boxes.messages.isEmpty());
        QCOMPARE(tuneState, int16_t(stateEmpty));
        QVERIFY(window.isVisible());

        window.FinishFormLoad();
        QVERIFY(window.cmdStartRecord->isVisible());
        QTest::mouseClick(window.cmdStartRecord, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(stateArmed));
        QTest::mouseClick(window.cmdStopPlayRecord, Qt::LeftButton);
        QTest::keyClick(window.windowHandle(), Qt::Key_F12);
        QCOMPARE(boxes.messages,
                 QStringList{QStringLiteral("Are you sure you want to exit the 'Kanolu Music' program?")});
        QVERIFY(window.isVisible());
    }
};

KANOLU_GUI_TEST_MAIN(StartupTest)
#include "startup_test.moc"
