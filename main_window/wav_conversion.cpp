// Converting the tune to a WAV file: the tune is played back through the
// built-in synthesizer while the recorder writes what it renders into a
// file beside the tune file. The Play button's handler plays it; the end of
// that playback, however it ends, comes to stopRecordWav.
#include "core/wav_conversion.h"
#include "core/live_notes.h"
#include "core/midi_setup.h"
#include "core/program_title.h"
#include "core/session_state.h"
#include "core/temporary_files.h"
#include "core/tune_store.h"
#include "main_window/frm_main.h"
#include "platform/synth_engine.h"
#include "platform/wav_recorder.h"
#include "ui/frm_my_msg_box.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

namespace kanolu
{

struct frmMain::WavConversion {
    bool active = false; // recording, the end not yet reached
    QString target;      // the WAV file
    QString partPath;    // where it records until it is complete
    // The output port the user chose, while the built-in synthesizer
    // plays the tune in its place.
    std::optional<int16_t> lentPort;
    // Frames the synthesizer had rendered when the tune's queue started;
    // below 0 until it has started.
    int64_t startFrame = -1;
    double playingSeconds = 0;
};

namespace
{

// Output ports 1 and 2 are devices -1 and 0: the built-in synthesizer.
constexpr int16_t synthPort = 2;
bool isSynthPort(int16_t port)
{
    return port == 1 || port == synthPort;
}

// Long enough for the largest soundfont to load on a slow machine.
constexpr double synthLoadLimitSecs = 30.0;

// Waits, letting events run, until the synthesizer has its sounds: until
// then the tune's queue would not start, and the time measured from its
// start would be wrong. Empty when ready, else why not.
QString waitForSynthesizer(SynthEngine &engine)
{
    QString error;
    if (!engine.start(error))
        return error;
    if (engine.isReady())
        return {};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int steps = static_cast<int>(synthLoadLimitSecs / 0.05);
    for (int i = 0; i < steps && !engine.isReady() && engine.loadError().isEmpty(); ++i)
        waitSeconds(0.05f);
    QApplication::restoreOverrideCursor();
    if (engine.isReady())
        return {};
    error = engine.loadError();
    return error.isEmpty() ? QStringLiteral("The synthesizer's sounds did not load in time.") : error;
}

// A name beside the WAV file for the recording until it is complete, so
// that an earlier file of that name survives a conversion that fails. It is
// marked with this process, so that what a conversion killed part way left
// is known for a leftover and removed when the next one starts.
QString partFileFor(const QString &target)
{
    QString path = temporaryNameFor(target);
    while (QFileInfo::exists(path))
        path = temporaryNameFor(target);
    return path;
}

bool putInPlace(const QString &from, const QString &to, QString &reason)
{
    // rename replaces the old file in one step.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0)
        return true;
    reason = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace

QString frmMain::wavFileName() const
{
    return wavConversion ? wavConversion->target : QString();
}

void frmMain::mnuFileConvertToWav_Click()
{
    QPointer<frmMain> self(this);
    if (tuneFileName.trimmed().isEmpty() || tuneChanged) {
        checkSaveTune(
            QStringLiteral("You must save a tune before you can convert it to WAV format.\nDo you want "
                           "to save this tune now?"));
        if (!self)
            return;
    }
    if (tuneFileName.trimmed().isEmpty() || tuneChanged)
        return;
    const int16_t answer = myMsgBox(
        QStringLiteral("The program will need to play back the tune, so that it can be recorded as a "
                       ".WAV file."),
        msgYesNo, programTitle, QStringLiteral("Play back tune and record WAV file?"));
    if (!self || answer != msgYes)
        return;
    // A playback already running would hold the tune elsewhere.
    if (tuneState == statePlaying) {
        cmdStopPlayRecord_Click();
        if (!self)
            return;
    }
    if (tuneState != stateStopped || convertingToWav)
        return;

    if (!startRecordWav() || !self)
        return;
    convertingToWav = true;
    cmdStartPlay_Click();
    if (!self)
        return;
    if (!convertingToWav)
        return; // stopped while it was being queued: the end has been reported
    if (tuneState != statePlaying) {
        // Play refused (no speed chosen, say) and told the user why.
        abandonWavConversion();
        return;
    }
    WavConversion &c = *wavConversion;
    c.startFrame = sharedSynthEngine()->framesRendered();
    // What the queue holds: the track lines of our own tunes; another
    // program's file was measured whole as it was queued.
    c.playingSeconds = playingSeconds(isKanoluTune ? lastEventTime(lstTrackTimes) : tuneLen, playRate);
}

bool frmMain::startRecordWav()
{
    if (!wavConversion)
        wavConversion = std::make_shared<WavConversion>();
    if (wavConversion->active)
        return false;
    *wavConversion = WavConversion{};
    const QString target = wavFileNameFor(tuneFileName);
    wavConversion->target = target;

    QPointer<frmMain> self(this);
    auto fail = [](const QString &detail) {
        myMsgBox(wavConversionErrorMessage(detail), msgOKOnly, programTitle);
        return false;
    };

    const std::shared_ptr<SynthEngine> engine = sharedSynthEngine();
    if (const QString error = waitForSynthesizer(*engine); !error.isEmpty())
        return fail(error);
    // Events ran while the sounds loaded.
    if (!self || tuneState != stateStopped)
        return false;

    removeStaleTemporaryFiles(QFileInfo(target).absolutePath());
    const QString part = partFileFor(target);
    QString error;
    if (!kanolu::startRecording(part, error)) {
        QFile::remove(part);
        return fail(error);
    }
    wavConversion->partPath = part;
    wavConversion->active = true;
    lendOutputForWav();
    return true;
}

void frmMain::lendOutputForWav()
{
    // Only the built-in synthesizer's sound can be recorded.
    if (isSynthPort(outputPort))
        return;
    wavConversion->lentPort = outputPort;
    outputPort = synthPort;
}

void frmMain::giveBackWavOutput()
{
    WavConversion &c = *wavConversion;
    if (!c.lentPort)
        return;
    const int16_t port = *c.lentPort;
    c.lentPort.reset();
    // A device chosen in the output set-up meanwhile is the user's choice.
    if (outputPort != synthPort)
        return;
    outputPort = port;
    resetMidiOutput();
    openMidiOutputDevice(static_cast<int16_t>(outputPort - 2));
}

void frmMain::abandonWavConversion()
{
    if (wavConversion && wavConversion->active) {
        wavConversion->active = false;
        // Removes the part file it was recording into.
        kanolu::discardRecording();
        giveBackWavOutput();
    }
    convertingToWav = false;
}

void frmMain::stopRecordWav()
{
    if (!wavConversion || !wavConversion->active) {
        convertingToWav = false;
        return;
    }
    WavConversion &c = *wavConversion;
    c.active = false;
    const int64_t endFrame = sharedSynthEngine()->framesRendered();
    QString reason;
    // The last notes ring on into the file until they have died away.
    bool written = kanolu::finishRecording(reason);
    if (written)
        written = putInPlace(c.partPath, c.target, reason);
    if (!written)
        QFile::remove(c.partPath);
    const bool whole =
        c.startFrame >= 0 &&
        wholeTuneRecorded(static_cast<double>(endFrame - c.startFrame) / synthSampleRate, c.playingSeconds);
    giveBackWavOutput();
    convertingToWav = false;

    const WavOutcome outcome = !written ? WavOutcome::Failed
                               : whole  ? WavOutcome::Whole
                                        : WavOutcome::StoppedEarly;
    myMsgBox(wavConversionEndMessage(outcome, c.target, reason), msgOKOnly, programTitle);
}

} // namespace kanolu
