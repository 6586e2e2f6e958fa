// The welcome screen at start-up and the About box: the welcome tune, the
// heading lighting up, the timed close (across midnight too), and that
// neither leaves anything behind that could stop the user's own playing.
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/queued_playback.h"
#include "core/tune_store.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_welcome.h"
#include "support/captured_output.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

const QString sourceTune = QStringLiteral(KANOLU_SOURCE_DIR "/resources/intro.mid");

// A function and not a constant like sourceTune, because applicationDirPath() needs the
// application object, which does not exist yet when namespace constants are built. The tests put
// the tune here before they make a frmWelcome, since whether it starts is settled by the time the
// constructor returns.
QString installedTune()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/intro.mid");
}

QColor partColour(frmWelcome &w, int part)
{
    return w.lblMainHdg[static_cast<size_t>(part)]->palette().color(QPalette::WindowText);
}

const QColor black(0, 0, 0);
const QColor grey(192, 192, 192);

} // namespace

// The tests drive two separate clocks by hand. Setting tod moves the time of day that lights the
// heading and closes the splash, while capture->advanceTo() moves the MIDI output's clock in
// milliseconds and sends what is queued up to there. Neither moves the other, so a test can close
// the splash with most of its tune unplayed. The welcome's poll is a real QTimer, so a new tod
// shows only once the event loop has run.
class WelcomeTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    // Seconds since midnight, so 0 up to but not including 86400. The source set in init() reads
    // it afresh at each call.
    double tod = 40000.0;

    // Lets the welcome's clock poll run once at the clock's present reading.
    static void letClockPollRun(frmWelcome &w)
    {
        // Waiting for a whole timeout matters where a test expects the window to be still open:
        // without it the check would pass before the new time had been looked at. A QVERIFY that
        // fails in here leaves only this helper, and the calling test goes on.
        QTimer *poll = w.findChild<QTimer *>();
        QVERIFY(poll);
        QSignalSpy spy(poll, &QTimer::timeout);
        QVERIFY(spy.wait(2000));
    }

    QSet<int> channelsWithProgramChanges() const
    {
        QSet<int> channels;
        for (const CapturedMessage &m : capture->messages())
            if (!m.bytes.isEmpty() && (uchar(m.bytes[0]) & 0xF0) == 0xC0)
                channels << (uchar(m.bytes[0]) & 0x0F);
        return channels;
    }

    // 0x99 is note-on for the tenth channel, the percussion channel of General MIDI. A note-on
    // with velocity 0 ends a note, so it is not counted.
    int drumNotes() const
    {
        int n = 0;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && uchar(m.bytes[0]) == 0x99 && m.bytes[2] > 0)
                ++n;
        return n;
    }

private slots:
    void init()
    {
        capture = captureOutput();
        setTimeOfDaySource([this] { return tod; });
        tod = 40000.0;
        // 0 makes frmWelcome the start-up splash; the About box test sets 1 before it builds one.
        currentScreen = 0;
        outputName = QLatin1String(mapperDeviceName);
        outputPort = 1;
        midiOutputSet = true;
        // QFile::copy does not overwrite, so a tune left by an interrupted run would fail the next
        // copy, and would also be found by the rows that need it absent.
        QFile::remove(installedTune());
    }

    void cleanup()
    {
        releaseOutput();
        setTimeOfDaySource({});
        // Drops a handler that may hold a reference to a test's local counter. It is done here
        // because cleanup also runs after a test that failed half way.
        setQueueEmptyHandler(1, {});
        currentScreen = 0;
        Midifile1().closeFile();
        QFile::remove(installedTune());
    }

    void theWelcomeTuneIsASixSecondTuneForSeveralInstruments()
    {
        // Reads the tune in the source tree itself. Tracks and events count from 1, and
        // setFileTrack() has to come before the event calls, which then refer to that track.
        MidiFile file;
        file.setFileName(sourceTune);
        QVERIFY2(file.readFile(), qPrintable(file.errorText()));
        QVERIFY(file.fileTrackCount() >= 4);
        double end = 0;
        QSet<int> programs;
        bool drums = false;
        for (int t = 1; t <= file.fileTrackCount(); ++t) {
            end = std::max(end, file.trackEndMs(t));
            file.setFileTrack(t);
            for (int i = 1; i <= file.fileEventCount(); ++i) {
                file.setFileEventIndex(i);
                if ((file.eventStatus() & 0xF0) == 0xC0)
                    programs << file.eventData1();
                if (file.eventStatus() == 0x99)
                    drums = true;
            }
        }
        QVERIFY(programs.size() >= 3);
        QVERIFY(drums);
        QVERIFY2(end >= 5500 && end <= 6500, qPrintable(QString::number(end)));
    }

    void theSplashPlaysTheTuneLightsTheHeadingAndClosesAfterSixSeconds()
    {
        QVERIFY(QFile::copy(sourceTune, installedTune()));
        frmWelcome w;
        QVERIFY(!w.isAboutBox());
        QVERIFY(w.tuneStarted());
        QCOMPARE(MIDIOutput1().outputState(), 2);
        QCOMPARE(partColour(w, 0), black);
        for (int i = 1; i < 4; ++i)
            QCOMPARE(partColour(w, i), grey);
        QVERIFY(!w.cmdOK->isVisible());
        w.show();

        const double start = tod;
        for (int part = 1; part < 4; ++part) {
            // The parts turn black 0.85 seconds apart, so the clock is set just past each step:
            // 0.86, 1.71 and 2.56 seconds after the start. The part after it must still be grey.
            tod = start + 0.85 * part + 0.01;
            QTRY_COMPARE(partColour(w, part), black);
            if (part < 3)
                QCOMPARE(partColour(w, part + 1), grey);
        }

        // The tune plays through on the output's own clock.
        capture->advanceTo(6500);
        QVERIFY(channelsWithProgramChanges().size() >= 3);
        QVERIFY(drumNotes() > 0);

        tod = start + 5.95;
        letClockPollRun(w);
        QVERIFY(w.isVisible());
        tod = start + 6.05;
        QTRY_VERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // The output is open for whatever start-up does next, its channels
        // level again: the tune's own volumes are not the user's.
        QVERIFY(MIDIOutput1().outputState() > 0);
        // Replays the volume messages (controller 7) in order so that the last one for a channel
        // decides: 80 then 100 leaves the channel in the set, 100 then 80 takes it out. All 16
        // channels must end at 100, not just those the tune uses.
        QSet<int> channelsAtFullVolume;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && (uchar(m.bytes[0]) & 0xF0) == 0xB0 && m.bytes[1] == 7) {
                if (m.bytes[2] == 100)
                    channelsAtFullVolume << (uchar(m.bytes[0]) & 0x0F);
                else
                    channelsAtFullVolume.remove(uchar(m.bytes[0]) & 0x0F);
            }
        QCOMPARE(channelsAtFullVolume.size(), 16);
    }

    void theSplashWaitsItsTime_data()
    {
        QTest::addColumn<bool>("outputSet");
        QTest::addColumn<bool>("tunePresent");
        QTest::addColumn<double>("startAt");
        QTest::addColumn<double>("limit");
        // The tune is there but no output is set, so it cannot play and the shorter wait of 4
        // seconds applies. With an output set the wait is 6 seconds, even when the tune is
        // missing.
        QTest::newRow("no output, no tune played") << false << true << 40000.0 << 4.0;
        QTest::newRow("no welcome tune") << true << false << 40000.0 << 6.0;
        QTest::newRow("across midnight") << true << false << 86398.0 << 6.0;
        QTest::newRow("across midnight, no output") << false << false << 86399.5 << 4.0;
    }

    void theSplashWaitsItsTime()
    {
        QFETCH(bool, outputSet);
        QFETCH(bool, tunePresent);
        QFETCH(double, startAt);
        QFETCH(double, limit);
        midiOutputSet = outputSet;
        if (tunePresent)
            QVERIFY(QFile::copy(sourceTune, installedTune()));
        tod = startAt;
        frmWelcome w;
        QVERIFY(!w.tuneStarted());
        w.show();
        // Wraps past midnight as the real time of day does: from 86398, 6.05 seconds on is
        // 86404.05, which becomes 4.05.
        const auto at = [&](double seconds) {
            const double t = startAt + seconds;
            return t >= 86400.0 ? t - 86400.0 : t;
        };
        tod = at(1.0);
        letClockPollRun(w);
        // Nothing plays, so nothing lights up: every part is black at once.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(partColour(w, i), black);
        tod = at(limit - 0.05);
        letClockPollRun(w);
        QVERIFY(w.isVisible());
        tod = at(limit + 0.05);
        QTRY_VERIFY(!w.isVisible());
        QVERIFY(capture->messages().empty());
    }

    void whatIsLeftOfTheTuneNeverStopsTheUsersPlaying()
    {
        QVERIFY(QFile::copy(sourceTune, installedTune()));
        int stops = 0;
        setQueueEmptyHandler(1, [&] { ++stops; });
        const double start = tod;
        {
            frmWelcome w;
            QVERIFY(w.tuneStarted());
            w.show();
            // Only the start of the tune has played when the splash ends.
            capture->advanceTo(2000);
            tod = start + 6.05;
            QTRY_VERIFY(!w.isVisible());
        }
        // Read before the output's clock moves on, because advancing to 20000 would play out
        // anything left and hide it.
        const int leftInQueue = MIDIOutput1().queuedMessageCount();
        // Start-up is over; the user records or plays meanwhile.
        currentScreen = 1;
        capture->advanceTo(20000);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(stops, 0);
        QCOMPARE(leftInQueue, 0);
        // The output is open again for the user's notes.
        QCOMPARE(MIDIOutput1().outputState(), 1);
    }

    void theAboutBoxShowsTheVersionAndTouchesNoMidi()
    {
        currentScreen = 1;
        // The tune is in place, so its staying silent is due to the About box and not to a missing
        // file.
        QVERIFY(QFile::copy(sourceTune, installedTune()));
        // A tune of the main window is playing.
        openMidiPorts(0, 1);
        MidiOutput &out = MIDIOutput1();
        out.prepareQueue();
        // Due at 5000 ms on an output clock this test never advances, so the message must still be
        // queued, and nothing sent, when both boxes have closed.
        out.queueMessage(5000, 0, 0x90, 60, 100);
        out.startQueue();
        const int opened = capture->openCount();

        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            frmWelcome w;
            QVERIFY(w.isAboutBox());
            QVERIFY(!w.tuneStarted());
            QVERIFY(showActive(&w));
            QCOMPARE(w.lblVersion->text(), QStringLiteral("Version 1.1"));
            QVERIFY(w.cmdOK->isVisible());
            for (int i = 0; i < 4; ++i)
                QCOMPARE(partColour(w, i), black);
            // It never closes by itself.
            tod += 100;
            QCoreApplication::processEvents();
            QVERIFY(w.isVisible());
            pressKey(&w, key);
            QVERIFY(!w.isVisible());
        }
        QCOMPARE(capture->openCount(), opened);
        QCOMPARE(out.queuedMessageCount(), 1);
        QVERIFY(capture->messages().empty());
    }
};

KANOLU_GUI_TEST_MAIN(WelcomeTest)
#include "welcome_test.moc"
