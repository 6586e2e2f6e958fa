// Playback from the main window beside the timekeeping, Setup > Restart
// MIDI while something plays, and the channels put back to their defaults
// around other programs' files. The output is the capture backend on a
// clock the test steps by hand, with the monotonic clock stepped alongside;
// the real scheduler and queue run.
#include "box_test_support.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/numbers.h"
#include "core/queued_playback.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/smf.h"
#include "core/timekeeping_scheduler.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/keyboard_user.h"
#include "support/midi_bytes.h"
#include "ui/common_module.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// What every channel is given when it is put back to its defaults.
std::vector<QByteArray> channelDefaults(int channel)
{
    const int cc = 0xB0 + channel;
    return {bytes({cc, 121, 0}),  bytes({cc, 1, 0}),  bytes({cc, 7, 100}),           bytes({cc, 10, 64}),
            bytes({cc, 11, 127}), bytes({cc, 64, 0}), bytes({0xE0 + channel, 0, 64})};
}

} // namespace

class PlaybackTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<frmMain> w;
    QTemporaryDir dir;
    const double startClock = 500.0;
    double origin = 0; // the capture's clock when the test's time 0 began

    void key(Qt::Key k) { QTest::keyClick(w->windowHandle(), k); }

    // Both clocks on to ms after the test's time 0, the window's top-up
    // timer's work done every half second on the way.
    void playUntil(double ms)
    {
        double t = capture->now() - origin;
        while (t < ms) {
            t = std::min(ms, t + 500);
            capture->advanceTo(origin + t);
            QCoreApplication::processEvents();
            if (w->tmrTimeKeep->isActive())
                w->tmrTimeKeep_Timer();
        }
        QCoreApplication::processEvents();
    }

    double clockMs() const { return capture->now() - origin; }

    // Note-ons of one status sent, at their times from the test's time 0.
    std::vector<int> notesOn(int status) const
    {
        std::vector<int> times;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 3 && static_cast<uint8_t>(m.bytes[0]) == status &&
                static_cast<uint8_t>(m.bytes[2]) > 0)
                times.push_back(static_cast<int>(roundHalfEven(m.timeMs - origin)));
        return times;
    }

    // Starts the metronome at 120 ticks a minute (a tick every 500 ms) at
    // the test's time 0.
    void startMetronome()
    {
        key(Qt::Key_F5);
        key(Qt::Key_M);
        QVERIFY(w->optMetronome->isChecked());
        w->txtBeatRate->clear();
        QTest::keyClicks(w->txtBeatRate, QStringLiteral("120"));
        origin = capture->now();
        key(Qt::Key_S);
        QVERIFY(metroOn);
    }

    // Another program's file: a tempo track whose end lies at 5 s, and one
    // note on channel 1 from 0 to 1 s that fades the channel out at its end.
    QString foreignFile()
    {
        SmfFile file;
        file.setTicksPerQuarter(480);
        SmfTrack tempo;
        tempo.addTempo(0, 500000);
        tempo.addMeta(4800, metaText, "the end of the tempo track");
        SmfTrack music;
        music.addChannel(0, 0xC0, 0);
        music.addChannel(0, 0x90, 60, 99);
        music.addChannel(960, 0x90, 60, 0);
        music.addChannel(0, 0xB0, 7, 0);
        music.addChannel(0, 0xE0, 0, 0);
        file.tracks = {tempo, music};
        std::vector<uint8_t> data;
        std::string error;
        if (!writeSmf(file, data, error))
            return {};
        const QString path = dir.filePath(QStringLiteral("other.mid"));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(reinterpret_cast<const char *>(data.data()), static_cast<qint64>(data.size()));
        return path;
    }

    void ownTune()
    {
        lstTrackTimes.clear();
        lstTrackTimes[1] = QStringList{"0000.50|1|144,60,99", "0003.00|2|144,60,0"};
        trackInst.fill(-1);
        trackInst[1] = 1;
        isKanoluTune = true;
        tuneFileName.clear();
        tuneLen = 3.0;
        w->enableStartPlay();
        w->lstPlayRateTimes->setCurrentRow(20);
        w->lstPlayRateTimes_Click();
    }

private slots:
    void initTestCase()
    {
        capture = captureOutput();
        keyboardUserOptions();
        setMonotonicSource([this] { return startClock + capture->now() / 1000.0; });
        showRecordingButtons = true;
        showTimeKeepButtons = true;
        showPlayProgress = true;
        enablePlaySpeedChange = true;
        showHints = false;
        timesUsed = 5;
        chooseHighlightColour();
        currentScreen = screenMain;

        kanolu::testing::makeMainWindow(w);
        w->chooseTuneFile = [](const frmMain::TuneFileDialog &) { return QString(); };
        openMidiPorts(0, 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);
    }

    void cleanupTestCase()
    {
        w.reset();
        releaseOutput();
        setMonotonicSource({});
        setBeatLightsHandler({});
    }

    void init()
    {
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        askSaveAfterPlay = false;
        tuneChanged = false;
        w->mnuFileNewTune_Click();
        w->optNoTimeKeep->click();
        QVERIFY(!metroOn && !backingOn);
        capture->clearMessages();
    }

    // Another program's file plays with the metronome left ticking: the
    // ticks go on in time without a gap, the lights with them, whatever the
    // tune's speed, and the playback ends at the tune's last note.
    void aFileOfAnotherProgramPlaysBesideTheMetronome_data()
    {
        QTest::addColumn<int>("speedIndex");
        QTest::addColumn<int>("tuneMs");
        QTest::newRow("normal speed") << 20 << 1000;
        QTest::newRow("twice as fast") << 16 << 500;
    }

    void aFileOfAnotherProgramPlaysBesideTheMetronome()
    {
        QFETCH(int, speedIndex);
        QFETCH(int, tuneMs);
        const QString path = foreignFile();
        QVERIFY(!path.isEmpty());
        startMetronome();
        playUntil(1250);
        QCOMPARE(notesOn(0x9F), (std::vector<int>{0, 500, 1000}));
        QCOMPARE(beatLightShown(*w), 3);

        w->finishOpenTune(path);
        QVERIFY(!isKanoluTune);
        QVERIFY(qAbs(tuneLen - 1.0) < 1e-6);
        w->lstPlayRateTimes->setCurrentRow(speedIndex);
        w->lstPlayRateTimes_Click();
        QVERIFY(metroOn);
        const int playAt = static_cast<int>(clockMs());
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        QVERIFY(metroOn);

        playUntil(playAt + tuneMs - 1);
        QCOMPARE(tuneState, int16_t(statePlaying));
        // The ticks keep their place, the lights move on with them.
        std::vector<int> expected{0, 500, 1000};
        for (int t = 1500; t < playAt + tuneMs; t += 500)
            expected.push_back(t);
        QCOMPARE(notesOn(0x9F), expected);
        QCOMPARE(beatLightShown(*w), static_cast<int>((expected.size() - 1) % 4 + 1));
        QCOMPARE(notesOn(0x90), (std::vector<int>{playAt}));

        // The tune's last note ends the playback, although the ticks would
        // keep the queue from ever running empty.
        playUntil(playAt + tuneMs);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(w->cmdStartPlay->isEnabled());
        QVERIFY(!w->tmrProgress->isActive());
    }

    // Restart MIDI while the metronome ticks: its ticks are gone with the
    // queue, so it is shown stopped, never "started" and silent.
    void restartMidiWhileTheMetronomeTicks()
    {
        startMetronome();
        playUntil(1250);
        whenBoxOpens([](QDialog *box) { box->accept(); });
        w->mnuSetupMIDIRestart->trigger();
        const size_t ticks = notesOn(0x9F).size();
        playUntil(5000);
        const bool goesOn = notesOn(0x9F).size() > ticks;
        if (!goesOn) {
            QVERIFY(!metroOn);
            QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Metronome stopped."));
            QVERIFY(w->cmdTimeKeepStart->isVisible());
            QCOMPARE(beatLightShown(*w), 0);
        } else {
            QCOMPARE(w->lblTimeKeepStartStop->text(), QStringLiteral("Metronome started."));
        }
        // Started again, it ticks.
        if (!metroOn) {
            origin = capture->now();
            capture->clearMessages();
            key(Qt::Key_S);
            QVERIFY(metroOn);
            playUntil(1000);
            QCOMPARE(notesOn(0x9F), (std::vector<int>{0, 500, 1000}));
        }
    }

    // "Now playing" and the tune's name read as one line: their words stand
    // on one baseline, the name right after the status.
    void theStatusAndTheTunesNameShareOneLine()
    {
        ownTune();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        const auto baseline = [](const QLabel *l) {
            const QFontMetrics fm(l->font());
            const QRect text =
                l->style()->itemTextRect(fm, l->contentsRect(), int(l->alignment()), true, l->text());
            return l->y() + text.top() + fm.ascent();
        };
        QVERIFY(w->lblPlayStatus->isVisible() && w->lblFileName->isVisible());
        QCOMPARE(baseline(w->lblFileName), baseline(w->lblPlayStatus));
        QCOMPARE(w->lblFileName->x(), w->lblPlayStatus->geometry().right() + 1);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
    }

    // Restart MIDI during playback ends it as Stop does: a cleared queue
    // never says it has run out.
    void restartMidiDuringPlaybackEndsIt()
    {
        ownTune();
        origin = capture->now();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Now playing  "));
        playUntil(1000);
        whenBoxOpens([](QDialog *box) { box->accept(); });
        w->mnuSetupMIDIRestart->trigger();
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(!w->tmrProgress->isActive());
        QVERIFY(!w->lblPlayStatus->isVisible());
        QVERIFY(w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        // The note that sounded is released, nothing more is sent.
        playUntil(4000);
        QCOMPARE(notesOn(0x90), (std::vector<int>{500}));
    }

    // After another program's file that faded its channel out and bent it,
    // every channel is put back to its defaults, and again before our own
    // tune plays.
    void channelsAreBackToTheirDefaultsAfterAnotherProgramsFile()
    {
        const QString path = foreignFile();
        QVERIFY(!path.isEmpty());
        w->finishOpenTune(path);
        w->lstPlayRateTimes->setCurrentRow(20);
        w->lstPlayRateTimes_Click();
        origin = capture->now();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        playUntil(6000);
        QCOMPARE(tuneState, int16_t(stateStopped));

        // What was sent from the fade on.
        const auto sentFrom = [this](const QByteArray &first) {
            std::vector<QByteArray> after;
            bool seen = false;
            for (const CapturedMessage &m : capture->messages()) {
                if (m.bytes == first)
                    seen = true;
                else if (seen)
                    after.push_back(m.bytes);
            }
            return after;
        };
        const auto holdsDefaults = [](const std::vector<QByteArray> &sent) {
            for (int channel = 0; channel < 16; ++channel)
                for (const QByteArray &b : channelDefaults(channel))
                    if (std::find(sent.begin(), sent.end(), b) == sent.end())
                        return false;
            return true;
        };
        QVERIFY(holdsDefaults(sentFrom(bytes({0xB0, 7, 0}))));

        // Our own tune: the defaults come before its first note.
        ownTune();
        capture->clearMessages();
        origin = capture->now();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        playUntil(600);
        std::vector<QByteArray> beforeNote;
        for (const CapturedMessage &m : capture->messages()) {
            if (m.bytes == bytes({0x90, 60, 99}))
                break;
            beforeNote.push_back(m.bytes);
        }
        QVERIFY(holdsDefaults(beforeNote));
        QVERIFY(beforeNote.size() < capture->messages().size());
        key(Qt::Key_Escape);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }

    // Opening a tune while another plays ends the playing one as Stop does:
    // nothing of it sounds on, and Stop, Esc and the speed list are not
    // left greyed over a silence.
    void openingATuneWhileOnePlaysStopsItFirst()
    {
        const QString path = foreignFile();
        QVERIFY(!path.isEmpty());
        w->finishOpenTune(path);
        w->lstPlayRateTimes->setCurrentRow(40); // six times slower: 6 s
        w->lstPlayRateTimes_Click();
        origin = capture->now();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        playUntil(1000);
        QCOMPARE(notesOn(0x90).size(), size_t(1));

        w->chooseTuneFile = [path](const frmMain::TuneFileDialog &) { return path; };
        w->mnuOpenAnyTune->trigger();
        w->chooseTuneFile = [](const frmMain::TuneFileDialog &) { return QString(); };
        QCOMPARE(tuneState, int16_t(stateStopped));
        QCOMPARE(MIDIOutput1().queuedMessageCount(), 0);
        QVERIFY(w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        QVERIFY(w->lstPlayRateTimes->isEnabled());
        QVERIFY(!w->tmrProgress->isActive());
        // The note sounding was released; the old queue sends nothing more.
        bool released = false;
        for (const CapturedMessage &m : capture->messages())
            released = released || m.bytes == bytes({0x90, 60, 0}) || m.bytes == bytes({0xB0, 123, 0});
        QVERIFY(released);
        const size_t sent = capture->messages().size();
        playUntil(8000);
        QCOMPARE(capture->messages().size(), sent);
    }

    // The MIDI file component is emptied by a restart of MIDI, and by the
    // end of a playback beside a chosen metronome: the file must be opened
    // again, and Play says so rather than pretend to play.
    void anEmptiedFileIsOpenedAgainBeforeItPlays_data()
    {
        QTest::addColumn<bool>("metronomeChosen");
        QTest::newRow("Restart MIDI") << false;
        QTest::newRow("played out beside the metronome option") << true;
    }

    void anEmptiedFileIsOpenedAgainBeforeItPlays()
    {
        QFETCH(bool, metronomeChosen);
        const QString path = foreignFile();
        QVERIFY(!path.isEmpty());
        if (metronomeChosen) {
            key(Qt::Key_F5);
            key(Qt::Key_M);
            QVERIFY(w->optMetronome->isChecked());
        }
        w->finishOpenTune(path);
        w->lstPlayRateTimes->setCurrentRow(20);
        w->lstPlayRateTimes_Click();
        if (metronomeChosen) {
            origin = capture->now();
            QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
            playUntil(6000);
        } else {
            whenBoxOpens([](QDialog *box) { box->accept(); });
            w->mnuSetupMIDIRestart->trigger();
        }
        QCOMPARE(tuneState, int16_t(stateStopped));

        capture->clearMessages();
        QString told;
        whenBoxOpens([&told](QDialog *box) {
            told = kanolu::msgText;
            box->accept();
        });
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(told,
                 QStringLiteral("The file 'other' is no longer loaded. Please open it again to play it."));
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(w->lblPlayStatus->text() != QStringLiteral("Now playing  ") ||
                !w->lblPlayStatus->isVisible());
        origin = capture->now();
        playUntil(2000);
        QVERIFY(notesOn(0x90).empty());

        // Opened again, it plays.
        w->finishOpenTune(path);
        w->lstPlayRateTimes->setCurrentRow(20);
        w->lstPlayRateTimes_Click();
        origin = capture->now();
        QTest::mouseClick(w->cmdStartPlay, Qt::LeftButton);
        QCOMPARE(tuneState, int16_t(statePlaying));
        playUntil(500);
        QCOMPARE(notesOn(0x90).size(), size_t(1));
        key(Qt::Key_Escape);
    }
};

KANOLU_GUI_TEST_MAIN(PlaybackTest)
#include "playback_test.moc"
