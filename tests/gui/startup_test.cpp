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
#include "support/file_contents.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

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
                    QTest::keyClick(setup, m_key);
                }
            }
        });
        m_timer.start();
    }
    bool seen = false;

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
};

KANOLU_GUI_TEST_MAIN(StartupTest)
#include "startup_test.moc"
