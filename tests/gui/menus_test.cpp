// The main window's menu commands and its exit: New Tune, the screen
// keyboard, the output set-up, Restart MIDI, About, the conversion of a
// saved tune to a WAV file through the built-in synthesizer, and leaving
// the program with its questions and stored counters.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "help/frm_welcome.h"
#include "main_window/frm_main.h"
#include "main_window/frm_save.h"
#include "main_window/keyboard_keys.h"
#include "main_window_test_support.h"
#include "platform/midi_backends.h"
#include "platform/settings_store.h"
#include "platform/synth_engine.h"
#include "platform/wav_recorder.h"
#include "setup/frm_midi_out_setup.h"
#include "support/captured_output.h"
#include "support/data_folder.h"
#include "support/ended_process.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A WAV file as written: its format fields and its 16-bit samples.
struct WavFile {
    // Stays false when the file is missing, shorter than its header or not a WAVE file, so the
    // tests check it before they use the other fields.
    bool riff = false;
    int format = 0;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    // The sample of channel c in frame f stands at f * channels + c.
    std::vector<int16_t> samples; // interleaved

    // A file of 88200 samples in 2 channels at 44100 frames a second gives 88200 / 2 / 44100 = 1
    // s. A file whose format was not read has zero channels and rate, and gives 0 instead of a
    // division by zero.
    double seconds() const { return channels > 0 && rate > 0 ? double(samples.size()) / channels / rate : 0; }
};

// Walks the file's chunks by their sizes instead of trusting fixed offsets, so chunks other than
// the format and the data may stand anywhere and are stepped over.
WavFile readWav(const QString &path)
{
    WavFile wav;
    const QByteArray bytes = fileContents(path);
    // The header takes 12 bytes: the RIFF mark, a 4-byte size that is not looked at, and the WAVE
    // mark.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return wav;
    wav.riff = true;
    // RIFF numbers are stored low byte first, whatever the byte order of the machine that runs the
    // test.
    const auto u16 = [&bytes](qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&bytes](qsizetype at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    qsizetype at = 12;
    // A chunk starts with 8 bytes, its 4-letter id and its size. Fewer than that at the end are no
    // chunk, and the walk stops.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        // The format sits at byte 0 of the body, the channels at 2, the rate at 4 and the bits at
        // 14. The fields between, at 8 to 13, follow from these and are not read.
        if (id == "fmt " && size >= 16) {
            wav.format = u16(body);
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            wav.bits = u16(body + 14);
        } else if (id == "data") {
            // The chunk's stated size is held to the bytes really there, then halved because a
            // sample takes two bytes. An odd last byte drops out: 1001 bytes give 500 samples.
            const qsizetype n = std::min(size, bytes.size() - body) / 2;
            wav.samples.resize(static_cast<size_t>(n));
            for (qsizetype i = 0; i < n; ++i)
                wav.samples[static_cast<size_t>(i)] = static_cast<int16_t>(u16(body + 2 * i));
        }
        // RIFF pads a chunk of odd size with one byte that its size does not count: a body of 5
        // bytes moves the walk on by 6. Without the last term every later chunk would be read one
        // byte off.
        at = body + size + (size & 1);
    }
    return wav;
}

// Where the sound starts anew, in seconds: the first frame louder than a
// quarter of the file's loudest after at least 200 ms below it.
// The last notes were let ring until they died away, not cut off.
bool endsInSilence(const WavFile &wav)
{
    // The last hundredth of a second: at 44100 frames and 2 channels, 88200 / 100 = 882 samples,
    // or 441 frames. A shorter file is examined whole.
    const size_t tail = std::min(wav.samples.size(), static_cast<size_t>(wav.channels * wav.rate / 100));
    // An empty range would satisfy all_of, so a file with no samples is ruled out first. A sample
    // may be off zero by one step and still count as silence.
    return tail > 0 && std::all_of(wav.samples.end() - static_cast<std::ptrdiff_t>(tail), wav.samples.end(),
                                   [](int16_t s) { return std::abs(int{s}) <= 1; });
}

// Goes through the samples twice: once for the loudest frame, which sets the threshold, and once
// to find the frames that cross it after a long enough quiet. The threshold is relative, so the
// result does not depend on the overall volume. The channel count must not be zero, as the samples
// are divided by it.
std::vector<double> onsets(const WavFile &wav)
{
    const auto frames = wav.samples.size() / static_cast<size_t>(wav.channels);
    // A frame is as loud as its loudest channel, so a sound panned to one side still counts. The
    // samples are widened to int before abs, which keeps -32768 in range.
    auto level = [&wav](size_t frame) {
        int peak = 0;
        for (int c = 0; c < wav.channels; ++c)
            peak = std::max(peak, std::abs(int{wav.samples[frame * static_cast<size_t>(wav.channels) + c]}));
        return peak;
    };
    int loudest = 0;
    for (size_t f = 0; f < frames; ++f)
        loudest = std::max(loudest, level(f));
    // A fifth of a second in frames: 8820 at a rate of 44100.
    const size_t quietNeeded = static_cast<size_t>(wav.rate / 5);
    std::vector<double> found;
    // Starts as if enough quiet had gone before, so that a sound in the very first frames is
    // counted too.
    size_t quiet = quietNeeded;
    for (size_t f = 0; f < frames; ++f) {
        // Multiplying instead of dividing keeps the comparison exact: with a loudest frame of
        // 20000, 5001 passes and 5000 does not. In a file of pure zeros nothing passes, and no
        // onset is found.
        if (level(f) * 4 > loudest) {
            if (quiet >= quietNeeded)
                found.push_back(double(f) / wav.rate);
            // Each loud frame starts the count again. The wave's own passes through zero last far
            // less than 200 ms, so one ringing note is not taken for several.
            quiet = 0;
        } else {
            ++quiet;
        }
    }
    return found;
}

} // namespace

// The program keeps its tune and its settings in globals, so the tests share them. Qt Test runs
// init before and cleanup after each test, and for each data row, which gives every one the same
// start. A test then calls useCapture, if it looks at the messages sent, before loadWindow, and
// changes the globals it is about.
class MenusTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    // The folder is deleted with this object, so it has to outlive the window and the output that
    // may still write into it.
    std::unique_ptr<QTemporaryDir> data;
    // Null until a test loads it, and again after cleanup.
    std::unique_ptr<frmMain> w;

    // The file dialog is replaced by one that returns a null name, as when the user cancels it. A
    // real one would wait for an answer that no test gives.
    void loadWindow()
    {
        QVERIFY(loadMainWindow(w));
        w->chooseTuneFile = [](const frmMain::TuneFileDialog &) { return QString(); };
    }

    // Called before the window is loaded, so that the messages of the load are captured as well.
    // The conversion tests that play to a WAV file leave it out, as they need the sound of the
    // synthesizer.
    void useCapture()
    {
        capture = captureOutput();
        openMidiPorts(0, 1);
    }

    // Program changes sent on channel 0, as program numbers 1..128.
    QList<int> programsSent() const
    {
        // A program change has two bytes, 0xC0 for channel 0 and a program of 0 to 127, so C0 00
        // comes out as 1. The casts matter where char is signed, as 0xC0 would otherwise compare
        // as -64.
        QList<int> programs;
        for (const CapturedMessage &m : capture->messages())
            if (m.bytes.size() == 2 && static_cast<uint8_t>(m.bytes[0]) == 0xC0)
                programs << static_cast<uint8_t>(m.bytes[1]) + 1;
        return programs;
    }

    // A piano note recorded and not saved.
    static void recordUnsavedTune()
    {
        // An entry starts with its time in seconds and ends with the MIDI message: 144 is note-on
        // on the first channel, 60 is middle C, and a velocity of 0 ends the note. The globals are
        // written directly, so the window's buttons and menu items do not follow.
        lstTrackTimes[1] = QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0"};
        tuneLen = 0.75;
        tuneState = stateStopped;
        tuneChanged = true;
    }

    // A short tune of two closed hi-hats 1.6 s apart, ending at 2 s, saved
    // under a folder whose name has a full stop, and opened again.
    QString savedTune(double lastEvent = 2.0)
    {
        // The full stop in the folder's name shows that .mid is exchanged for .wav at the end of
        // the path and not at the first stop in it.
        const QString folder = data->filePath(QStringLiteral("my.tunes"));
        if (!QDir().mkpath(folder))
            return {};
        lstTrackTimes.clear();
        // Status 153 is note-on on the tenth channel, the one for percussion, where note 42 is the
        // closed hi-hat. The last entry's time is padded to the form of the others: 2.0 becomes
        // 0002.00. A later one lengthens the tune without moving the second hi-hat.
        lstTrackTimes[4] =
            QStringList{"0000.00|1|153,42,127", "0000.10|2|153,42,0", "0001.60|1|153,42,127",
                        QStringLiteral("%1|2|153,42,0").arg(lastEvent, 7, 'f', 2, QLatin1Char('0'))};
        // Just slot 4, whose track holds the notes, has an instrument; -1 marks the others as
        // having none.
        trackInst.fill(-1);
        trackInst[4] = 42;
        tuneLen = lastEvent;
        tuneState = stateStopped;
        const QString path = folder + QStringLiteral("/song.mid");
        // The lists, the instruments, the length and the state are set before this, as they are
        // what is saved. A failure gives back an empty path, which the tests check for.
        if (!w->FinishSaveTune(path))
            return {};
        // Opening the file again makes the tests start from the tune as read from disk, with the
        // window brought up to date by the program's own code.
        w->finishOpenTune(path);
        return path;
    }

    // The messages of a conversion's end, once the last is answered: those
    // after the question whether to play the tune back.
    static QStringList endMessages(const ModalScript &script)
    {
        // QTRY_VERIFY returns without a value when it fails, which a function returning a list
        // cannot do. The lambda, called on the spot, gives it a void function to return from.
        [] { QTRY_VERIFY(!QApplication::activeModalWidget()); }();
        // Message 0 is the question asked before the conversion, so the list starts at the second.
        return script.messages.mid(1);
    }

    // Setting the row from code sends no click, so the click's handler is called as well. The row
    // comes first, so that the handler finds the new choice.
    void chooseSpeed(int index)
    {
        w->lstPlayRateTimes->setCurrentRow(index);
        w->lstPlayRateTimes_Click();
    }

private slots:
    void initTestCase()
    {
        // The synthesizer renders on its stand-in thread: no sound card.
        qputenv("KANOLU_AUDIO_DRIVER", "none");
        // Comes after the driver is set in the environment, so that the setting is there whenever
        // the backends look for it.
        installMidiBackends();
        // The exit tests close the last window. Qt would then ask the application to quit, though
        // later tests still need it.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Sets each global anew instead of relying on its initial value, since the test before may
    // have changed it.
    void init()
    {
        QVERIFY(useNewDataFolder(data));
        // The exit tests compare the whole section with what they expect, or expect it empty, so
        // nothing may be left in it.
        deleteSetting(userSettingsSection());
        currentScreen = screenMain;
        inputPort = 0;
        outputPort = 1;
        selectInstInKanolu = true;
        showKeyboard = false;
        numberOfOctaves = 3;
        keySize = 1;
        showRecordingButtons = true;
        showTimeKeepButtons = false;
        showPlayProgress = false;
        enablePlaySpeedChange = true;
        // The exit tests count from this: 5 when the exit is refused, 6 after it has gone through.
        timesUsed = 5;
        showHints = true;
        editHintShown = trackHintShown = false;
        nextHintID = 1;
        lastHintAt = 0;
        isKanoluTune = true;
        playRate = 0;
        tuneBeatRate = 0;
        tuneChanged = false;
        tuneFileName.clear();
        lstTrackTimes.clear();
        // This object too is shared by the whole process, and the test before may have left a tune
        // open in it.
        Midifile1().closeFile();
    }

    // The order goes from user to used: the conversion is stopped while its window exists, the
    // window goes before the output it plays to, and the folder goes last.
    void cleanup()
    {
        // Matters after a failed check, which leaves a test in the middle of a conversion or
        // before its window was made.
        if (w && w->convertingToWav)
            w->stopRecordWav();
        w.reset();
        releaseOutput();
        capture.reset();
        data.reset();
    }

    // Goes through the commands one after another on one window, so each part also shows that the
    // part before left the window and the output usable.
    void theCommandsWithWindowsAreOfferedAndOpenThem()
    {
        useCapture();
        loadWindow();
        for (QAction *a : {w->mnuFileNewTune, w->mnuFileExit, w->mnuDisplayRecording, w->mnuDisplayKeyboard,
                           w->mnuDisplayTimeKeep, w->mnuDisplayColours, w->mnuDisplayHints, w->mnuSetupMIDIOut,
                           w->mnuSetupMIDIIn, w->mnuSetupUsers, w->mnuSetupDataDir, w->mnuSetupMIDIRestart,
                           w->mnuShowHelp, w->mnuHelpIndex, w->mnuUsingHelp, w->mnuHelpAbout, w->mnuHelpContactUs})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));

        // About: the About box, which plays nothing.
        capture->clearMessages();
        {
            // Each step of a script is given the modal box that opens and has to close it. The
            // kind of box is noted before the key is sent, while the box is still there.
            bool about = false;
            ModalScript script({[&about](QDialog *box) {
                auto *welcome = qobject_cast<frmWelcome *>(box);
                about = welcome && welcome->isAboutBox();
                keys({Qt::Key_Return})(box);
            }});
            w->mnuHelpAbout->trigger();
            QVERIFY(about);
        }
        // The messages were cleared just before the command, so any found here would come from the
        // About box.
        QVERIFY(capture->messages().empty());

        // PC Sound: the output set-up; cancelled, the output stays open.
        {
            ModalScript script(keyEach({Qt::Key_Escape}));
            w->mnuSetupMIDIOut->trigger();
            QCOMPARE(script.seen.size(), 1);
            QCOMPARE(script.seen[0], QStringLiteral("kanolu::frmMidiOutSetup"));
        }
        QCOMPARE(MIDIOutput1().outputState(), 1);

        // Restart MIDI: what it is for, then the output opened anew.
        const int opened = capture->openCount();
        {
            ModalScript script(keyEach({Qt::Key_O}));
            w->mnuSetupMIDIRestart->trigger();
            QCOMPARE(
                script.messages,
                QStringList{QStringLiteral(
                    "Although you can use the 'Restart MIDI' command whenever you like, you only really "
                    "need to use it if you cannot hear the notes you're playing.\n\n(Remember also to make "
                    "sure that your speakers or headphones are connected and turned on).")});
            QCOMPARE(
                script.lines[0],
                QStringLiteral("After pressing [Enter] (or the 'OK' button), try playing the notes again."));
        }
        QCOMPARE(capture->openCount(), opened + 1);
        QCOMPARE(MIDIOutput1().outputState(), 1);

        // Hints: No turns them off.
        {
            ModalScript script(keyEach({Qt::Key_N}));
            w->mnuDisplayHints->trigger();
            QCOMPARE(script.seen.size(), 1);
        }
        QVERIFY(!showHints);

        // A set-up window given to the program is offered at once, and its
        // item opens it.
        int users = 0;
        // The command only counts its calls, so a count of 1 shows that the item runs what it was
        // given, and runs it once.
        w->setMenuCommand(w->mnuSetupUsers, [&users] { ++users; });
        QVERIFY(w->mnuSetupUsers->isEnabled());
        w->mnuSetupUsers->trigger();
        QCOMPARE(users, 1);
    }

    // Starts from an opened tune with its own instrument and beat rate, so that there is something
    // to clear, and then checks the globals, the messages sent and the window.
    void newTuneStartsAfreshAndAppliesTheSelectedInstrumentAgain()
    {
        useCapture();
        loadWindow();
        QVERIFY(!savedTune().isEmpty());
        // Two entries are needed, as the instrument is applied again by way of the second.
        QVERIFY(w->lstInstrumentNames->count() > 1);
        const int first = w->lstInstrumentNames->item(0)->data(Qt::UserRole).toInt();
        const int second = w->lstInstrumentNames->item(1)->data(Qt::UserRole).toInt();
        w->lstInstrumentNames->setCurrentRow(0);
        playRate = 4;
        tuneBeatRate = 90;
        // Cleared after the row is chosen, so that the programs counted below come from New Tune
        // alone.
        capture->clearMessages();

        // The key is sent to the window instead of triggering the menu item, which tests the F-key
        // as well.
        QTest::keyClick(w.get(), Qt::Key_F11);

        QCOMPARE(tuneState, int16_t(stateEmpty));
        QVERIFY(tuneFileName.isEmpty());
        QVERIFY(!tuneChanged);
        QVERIFY(askSaveAfterPlay);
        QVERIFY(isKanoluTune);
        QCOMPARE(tuneBeatRate, int16_t(0));
        QCOMPARE(lstTrackTimes, TrackLists{});
        QCOMPARE(curTrack, int16_t(1));
        QCOMPARE(chosenTrack, int16_t(1));
        // The list went to its second entry and back, each choice applied.
        QCOMPARE(programsSent(), (QList<int>{second, first}));
        // A list reports no change when its current row is set to the same row again, hence the
        // way through the second entry. The user's choice still stands at the end.
        QCOMPARE(w->lstInstrumentNames->currentRow(), 0);
        QCOMPARE(int{trackInst[1]}, first);
        // The saved tune had an instrument in slot 4, which must not reach the new one.
        for (size_t slot = 2; slot < trackInst.size(); ++slot)
            QCOMPARE(trackInst[slot], int16_t(-1));
        QVERIFY(w->fraInstrumentDetail->isVisibleTo(w.get()));
        QVERIFY(!w->fraInstrumentNoDetail->isVisibleTo(w.get()));
        QCOMPARE(w->lblInstChosenHdg->text(), QStringLiteral("Instrument Chosen: "));
        // isHidden looks at the frame's own setting. isVisibleTo would also ask about its parents,
        // and init has turned the screen keyboard off.
        QVERIFY(!w->fraKeyboardDetail->isHidden());
        QVERIFY(w->lblKeyboardHidden->text().isEmpty());
        QVERIFY(!w->lblTotalTime->isVisibleTo(w.get()));
        QVERIFY(!w->fraPlaybackRate->isVisibleTo(w.get()));
        // An empty tune can be recorded, but there is nothing yet to play or to stop.
        QVERIFY(w->cmdStartRecord->isEnabled());
        QVERIFY(!w->cmdStartPlay->isEnabled());
        QVERIFY(!w->cmdStopPlayRecord->isEnabled());
        QVERIFY(w->mnuOpenAnyTune->isEnabled());
        for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuFileConvertToWav, w->mnuEditNotes,
                           w->mnuAddTrack, w->mnuDeleteTrack, w->mnuTracksVolumes})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }

    // Runs New Tune twice on the same unsaved tune. That the second run still has something to ask
    // about shows that the first took nothing away.
    void newTuneKeepsATuneWhoseSaveWasCancelled()
    {
        useCapture();
        loadWindow();
        recordUnsavedTune();
        // A copy, to be compared entry by entry after the command.
        const TrackLists recorded = lstTrackTimes;
        // The tune was put straight into the globals, so the item has not been enabled by a
        // recording and is enabled by hand.
        w->mnuFileNewTune->setEnabled(true);
        {
            // Save As from the save prompt, whose file dialog is cancelled.
            ModalScript script(keyEach({Qt::Key_S}));
            w->mnuFileNewTune->trigger();
            QCOMPARE(script.seen.size(), 1);
            QCOMPARE(script.seen[0], QStringLiteral("kanolu::frmSave"));
        }
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(tuneChanged);
        QCOMPARE(lstTrackTimes, recorded);

        // Declined, the tune goes.
        {
            ModalScript script(keyEach({Qt::Key_N}));
            w->mnuFileNewTune->trigger();
        }
        QCOMPARE(tuneState, int16_t(stateEmpty));
        QCOMPARE(lstTrackTimes, TrackLists{});
    }

    void theScreenKeyboardFollowsItsOptions()
    {
        useCapture();
        loadWindow();
        QVERIFY(w->mnuDisplayKeyboard->isEnabled());
        int shown = 0;
        bool wanted = true;
        // The function given sets the globals as a user's choices would and touches no control, so
        // what changes on screen is the window's own work. It reads wanted through a reference, so
        // each run can answer differently.
        w->setKeyboardSetupDialog([&] {
            ++shown;
            showKeyboard = wanted;
            numberOfOctaves = 2;
        });
        QVERIFY(w->mnuDisplayKeyboard->isEnabled());

        w->mnuDisplayKeyboard->trigger();
        QCOMPARE(shown, 1);
        QVERIFY(w->fraKeyboard->isVisibleTo(w.get()));
        QVERIFY(w->lblFKey[3]->isVisibleTo(w.get()));
        // Two octaves span 2 * 12 = 24 semitones above key 0. Key 24 is therefore the last to
        // show, and key 25 the first that must not.
        QVERIFY(w->key[24]->isVisibleTo(w.get())); // the top C of two octaves
        QVERIFY(!w->key[25]->isVisibleTo(w.get()));

        wanted = false;
        w->mnuDisplayKeyboard->trigger();
        QCOMPARE(shown, 2);
        QVERIFY(!w->fraKeyboard->isVisibleTo(w.get()));
        QVERIFY(!w->lblFKey[3]->isVisibleTo(w.get()));
    }

    void exitAnsweredNoLeavesEverythingAsItWas()
    {
        useCapture();
        loadWindow();
        // Gives the settings file some content, so that comparing it before and after means
        // something.
        saveSetting(userSettingsSection(), QStringLiteral("TimesUsed"), QStringLiteral("5"));
        QVERIFY(syncSettings());
        const QByteArray before = fileContents(settingsFilePath());
        QVERIFY(!before.isEmpty());
        {
            ModalScript script(keyEach({Qt::Key_N}));
            QTest::keyClick(w.get(), Qt::Key_F12);
            QCOMPARE(script.messages, QStringList{QStringLiteral(
                                          "Are you sure you want to exit the 'Kanolu Music' program?")});
        }
        QVERIFY(w->isVisible());
        QCOMPARE(timesUsed, int16_t(5));
        QCOMPARE(MIDIOutput1().outputState(), 1);
        // Writes out any change still held in memory, which would otherwise be missed by the
        // comparison of the file.
        syncSettings();
        QCOMPARE(fileContents(settingsFilePath()), before);
    }

    // The count goes up by one at each exit and stops at 1000: 0 is stored as 1, 999 as 1000, and
    // 1000 stays. The flags differ between the rows, so that both values are seen to be stored.
    void exitStoresTheCountersAndClosesEverything_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<bool>("hintsDone");
        QTest::addColumn<bool>("hints");
        QTest::addColumn<QString>("stored");
        QTest::newRow("first use") << 0 << false << true << "1";
        QTest::newRow("999") << 999 << true << false << "1000";
        QTest::newRow("1000") << 1000 << true << true << "1000";
    }

    void exitStoresTheCountersAndClosesEverything()
    {
        QFETCH(int, used);
        QFETCH(bool, hintsDone);
        QFETCH(bool, hints);
        QFETCH(QString, stored);
        useCapture();
        loadWindow();
        timesUsed = static_cast<int16_t>(used);
        editHintShown = trackHintShown = hintsDone;
        showHints = hints;
        // These two differ from the values init gives them, so finding 4 and 3 in the store shows
        // that the current ones were written.
        nextHintID = 4;
        lastHintAt = 3;
        // A second window, to show that the exit closes every window and not just the main one.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Showing the other window may have taken the focus, so the main window is made active
        // again before the exit asks its question.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));

        ModalScript script(keyEach({Qt::Key_Y}));
        w->mnuFileExit->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(!other.isVisible());
        QCOMPARE(MIDIOutput1().outputState(), 0);
        const QString flag = hintsDone ? "1" : "0";
        std::vector<std::pair<QString, QString>> expected{
            {"EditHintShown", flag},          {"TrackHintShown", flag}, {"TimesUsed", stored},
            {"ShowHints", hints ? "1" : "0"}, {"NextHintID", "4"},      {"LastHintAt", "3"},
        };
        // The store keeps its values sorted by name.
        std::vector<std::pair<QString, QString>> written = getAllSettings(userSettingsSection());
        std::sort(written.begin(), written.end());
        // With both lists in the same order, the comparison is of names and values alone. It also
        // fails on a setting too many.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(written, expected);
    }

    void exitOffersToSaveAndAnUnsavedTuneKeepsTheProgramOpen()
    {
        useCapture();
        loadWindow();
        recordUnsavedTune();
        {
            // Yes, then Save As in the save prompt, whose dialog is cancelled.
            QString heading;
            // The first box is the question whether to exit, the second the save prompt. Its
            // heading is read before the key closes it; any other kind of box leaves the heading
            // empty and fails the comparison.
            ModalScript script({keys({Qt::Key_Y}), [&heading](QDialog *box) {
                                    if (auto *prompt = qobject_cast<frmSave *>(box))
                                        heading = prompt->lblHdg->text();
                                    keys({Qt::Key_S})(box);
                                }});
            // close returns false when the window refuses to close.
            QVERIFY(!w->close());
            QCOMPARE(script.seen.size(), 2);
            QCOMPARE(heading,
                     QStringLiteral("Do you want to save the last tune, before you exit the program?"));
        }
        QVERIFY(w->isVisible());
        QVERIFY(tuneChanged);
        // The steps of the exit must wait until the tune is dealt with: the use is not counted,
        // nothing is stored and the output stays open.
        QCOMPARE(timesUsed, int16_t(5));
        QVERIFY(getAllSettings(userSettingsSection()).empty());
        QCOMPARE(MIDIOutput1().outputState(), 1);

        // Saved with the prompt's quick save, the program closes.
        {
            // The same window is asked again, so the refused exit has left it able to close. The
            // quick save chooses the file name itself, without a dialog.
            ModalScript script(keyEach({Qt::Key_Y, Qt::Key_Q}));
            QVERIFY(w->close());
        }
        QVERIFY(QFile::exists(userFolder + QStringLiteral("/tune0001.mid")));
        QCOMPARE(timesUsed, int16_t(6));
    }

    void aSavedTuneAtTwiceTheSpeedGivesAWavOfHalfItsLength()
    {
        // Another output is chosen: the tune plays through the built-in
        // synthesizer all the same, and the choice is given back after.
        outputPort = 3;
        loadWindow();
        const QString tune = savedTune();
        QVERIFY(!tune.isEmpty());
        // The text of the row is checked next, so a change in the list of speeds fails here and
        // not as a puzzling length below.
        chooseSpeed(16);
        QCOMPARE(w->lstPlayRateTimes->currentItem()->text(), QStringLiteral("2 times faster"));
        const QString wav = data->filePath(QStringLiteral("my.tunes/song.wav"));

        // Y answers the question before the conversion, O closes the message at its end.
        ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O}));
        w->mnuFileConvertToWav->trigger();
        // The command returns while the tune is still playing, so the conversion is seen under way
        // here and then waited for.
        QVERIFY(w->convertingToWav);
        QCOMPARE(outputPort, int16_t(2));
        // The conversion takes about as long as the tune plays, and longer with its tail, so the
        // wait is given more than the usual 5 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!w->convertingToWav && tuneState == stateStopped, 15000);
        const QStringList told = endMessages(script);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told[0],
                 QStringLiteral("The tune has been converted to WAV format, with a file name of\n") + wav);
        QCOMPARE(outputPort, int16_t(3));

        const WavFile file = readWav(wav);
        QVERIFY(file.riff);
        QCOMPARE(file.format, 1); // PCM
        QCOMPARE(file.channels, 2);
        QCOMPARE(file.rate, 44100);
        QCOMPARE(file.bits, 16);
        // Two seconds of tune in about one; the recording starts a moment
        // before the tune and goes on after it while the sound dies away.
        QVERIFY2(file.seconds() > 0.95 && file.seconds() < 1.5 + wavTailSeconds,
                 qPrintable(QString::number(file.seconds())));
        QVERIFY(endsInSilence(file));
        // At twice the speed the hi-hats, 1.6 s apart, come 1.6 / 2 = 0.8 s apart. The 2 ms
        // allowed are about 88 frames at 44100. Their number is checked first, since the second is
        // then read by its index.
        const std::vector<double> found = onsets(file);
        QCOMPARE(found.size(), size_t(2));
        QVERIFY2(qAbs(found[1] - found[0] - 0.8) <= 0.002, qPrintable(QString::number(found[1] - found[0])));
        // Nothing is left beside it.
        QCOMPARE(QDir(data->filePath(QStringLiteral("my.tunes")))
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("song.mid"), QStringLiteral("song.wav")}));
    }

    void aConversionStoppedEarlySaysSo()
    {
        loadWindow();
        // With its last event at 8 s, the tune is far from its end when it is stopped.
        QVERIFY(!savedTune(8.0).isEmpty());
        chooseSpeed(20);
        const QString wav = data->filePath(QStringLiteral("my.tunes/song.wav"));

        ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O}));
        w->mnuFileConvertToWav->trigger();
        QVERIFY(w->convertingToWav);
        QCOMPARE(tuneState, int16_t(statePlaying));
        // Stopped once the first hi-hat has played, long before the second.
        const int64_t started = sharedSynthEngine()->framesRendered();
        QTRY_VERIFY(sharedSynthEngine()->framesRendered() - started > synthSampleRate / 2);
        QTest::mouseClick(w->cmdStopPlayRecord, Qt::LeftButton);
        QTRY_VERIFY(!w->convertingToWav);
        const QStringList told = endMessages(script);
        // One message, and it does not claim the whole tune was converted.
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(
                     QStringLiteral("The conversion to WAV format was stopped before the end of the tune")),
                 qPrintable(told[0]));
        QVERIFY(told[0].endsWith(QLatin1Char('\n') + wav));
        // The file holds what was played.
        const WavFile file = readWav(wav);
        QVERIFY(file.riff);
        // The lower bound follows from the wait above: at least half a second was rendered before
        // the stop. The upper one leaves room for the sound to die away.
        QVERIFY2(file.seconds() >= 0.5 && file.seconds() < 1.5 + wavTailSeconds,
                 qPrintable(QString::number(file.seconds())));
        // The first hi-hat is in the file, and the second was never reached.
        QCOMPARE(onsets(file).size(), size_t(1));
        QVERIFY(endsInSilence(file));
    }

    void whatAKilledConversionLeftIsRemovedWhenTheNextStarts()
    {
        loadWindow();
        QVERIFY(!savedTune().isEmpty());
        chooseSpeed(16);
        const QString folder = data->filePath(QStringLiteral("my.tunes"));
        const QString wav = folder + QStringLiteral("/song.wav");
        {
            // The new recording has to take the place of a file that already has this name.
            QFile old(wav);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier recording");
        }
        // The id of a process that has ended, as a program killed while
        // converting leaves: its empty WAV file and its sound so far.
        const pid_t gone = endedProcessId();
        QVERIFY(gone > 0);
        const QString dead = QString::number(gone);
        // For process 1234 the two names are .song.wav.1234-0.tmp and
        // ..song.wav.1234-0.tmp.1234-1.tmp, the second being built from the first in the same way.
        const QString part = QStringLiteral(".song.wav.") + dead + QStringLiteral("-0.tmp");
        const QStringList left{part,
                               QLatin1Char('.') + part + QLatin1Char('.') + dead + QStringLiteral("-1.tmp")};
        // One of a program still running is its own.
        const QString live =
            QStringLiteral(".song.wav.") + QString::number(getppid()) + QStringLiteral("-0.tmp");
        // The live file carries the id of this test's parent process, which is still running. It
        // is made just like the others, so the process id is all that tells them apart.
        for (const QString &name : left + QStringList{live}) {
            QFile f(folder + u'/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(1000, '\0'));
        }

        ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O}));
        w->mnuFileConvertToWav->trigger();
        QVERIFY(w->convertingToWav);
        QTRY_VERIFY_WITH_TIMEOUT(!w->convertingToWav && tuneState == stateStopped, 15000);
        QCOMPARE(endMessages(script).size(), 1);
        // The earlier text had no RIFF header, so finding one shows that the file was replaced.
        QVERIFY(readWav(wav).riff);
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{live, QStringLiteral("song.mid"), QStringLiteral("song.wav")}));
    }

    // The disk fills up while the tune plays: the message names the WAV
    // file asked for, not the file it was recorded into, and says why; an
    // earlier WAV file of that name is kept and nothing is left beside it.
    void aFullDiskNamesTheWavFileAndWhy()
    {
        loadWindow();
        QVERIFY(!savedTune().isEmpty());
        chooseSpeed(16);
        const QString folder = data->filePath(QStringLiteral("my.tunes"));
        const QString wav = folder + QStringLiteral("/song.wav");
        {
            QFile old(wav);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier recording");
        }
        // Declared outside the block, so that the messages are kept when the limit is lifted at
        // its end.
        QStringList told;
        {
            // A second takes 44100 * 2 * 2 = 176400 bytes, so 65536 bytes are reached after about
            // 0.37 s, while the tune is still playing.
            const FileSizeLimit full(64 * 1024); // well under a second of sound
            ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O}));
            w->mnuFileConvertToWav->trigger();
            QVERIFY(w->convertingToWav);
            QTRY_VERIFY_WITH_TIMEOUT(!w->convertingToWav && tuneState == stateStopped, 15000);
            told = endMessages(script);
        }
        QCOMPARE(told.size(), 1);
        // A write beyond the size limit fails with EFBIG. The reason's wording is taken from the
        // system, as it can differ between platforms.
        QCOMPARE(told[0], QStringLiteral("Error converting tune to WAV format.\nThe WAV file ") + wav +
                              QStringLiteral(" could not be written: ") +
                              QString::fromStdString(std::generic_category().message(EFBIG)));
        QCOMPARE(fileContents(wav), QByteArray("an earlier recording"));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("song.mid"), QStringLiteral("song.wav")}));
    }

    // Restart MIDI empties the queue, which then never runs out: the
    // conversion ends there, told that it stopped early.
    void restartMidiEndsAConversionAsStoppedEarly()
    {
        loadWindow();
        QVERIFY(!savedTune(8.0).isEmpty());
        chooseSpeed(20);
        // Three boxes come up in turn: the question before the conversion, the text of Restart
        // MIDI and the message at the end. The middle one is why two messages are counted below
        // and the second is examined.
        ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O, Qt::Key_O}));
        w->mnuFileConvertToWav->trigger();
        QVERIFY(w->convertingToWav);
        const int64_t started = sharedSynthEngine()->framesRendered();
        QTRY_VERIFY(sharedSynthEngine()->framesRendered() - started > synthSampleRate / 2);
        w->mnuSetupMIDIRestart->trigger();
        QTRY_VERIFY(!w->convertingToWav);
        // The window has to come back to rest as after a normal stop, with the tune ready to be
        // played again.
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(w->cmdStartPlay->isEnabled());
        const QStringList told = endMessages(script);
        QCOMPARE(told.size(), 2);
        QVERIFY2(told[1].startsWith(
                     QStringLiteral("The conversion to WAV format was stopped before the end of the tune")),
                 qPrintable(told[1]));
    }

    void aConversionThatCannotPlayLeavesTheOldFileAlone()
    {
        outputPort = 3;
        loadWindow();
        QVERIFY(!savedTune().isEmpty());
        const QString wav = data->filePath(QStringLiteral("my.tunes/song.wav"));
        {
            QFile old(wav);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("an earlier recording");
        }
        // No speed chosen: Play says so and plays nothing.
        w->lstPlayRateTimes->clearSelection();
        ModalScript script(keyEach({Qt::Key_Y, Qt::Key_O}));
        w->mnuFileConvertToWav->trigger();
        // Checked at once, without waiting: the conversion has been given up by the time the
        // command returns.
        QVERIFY(!w->convertingToWav);
        QCOMPARE(script.messages.size(), 2);
        QCOMPARE(script.messages[1], QStringLiteral("Please select how fast you want the playback to be."));
        QCOMPARE(fileContents(wav), QByteArray("an earlier recording"));
        // The user's output is still the chosen one, though the conversion never came to its usual
        // end.
        QCOMPARE(outputPort, int16_t(3));
        QCOMPARE(QDir(data->filePath(QStringLiteral("my.tunes")))
                     .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("song.mid"), QStringLiteral("song.wav")}));
    }

    void convertingAChangedTuneAsksToSaveItFirst()
    {
        useCapture();
        loadWindow();
        QVERIFY(!savedTune().isEmpty());
        // The flag alone decides that the tune needs saving; its notes are the same as in the
        // file.
        tuneChanged = true;
        ModalScript script(keyEach({Qt::Key_N}));
        w->mnuFileConvertToWav->trigger();
        // Comparing the whole list also shows that, after No, neither the question about playing
        // nor an error follows.
        QCOMPARE(script.messages,
                 QStringList{QStringLiteral("You must save a tune before you can convert it to "
                                            "WAV format.\nDo you want to save this tune now?")});
        QVERIFY(!w->convertingToWav);
        QCOMPARE(tuneState, int16_t(stateStopped));
    }
};

KANOLU_GUI_TEST_MAIN(MenusTest)
#include "menus_test.moc"
