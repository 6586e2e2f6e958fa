#include "core/wav_conversion.h"

#include "core/common_routines.h"

#include <algorithm>

namespace kanolu
{

namespace
{
const QString wavExtension = QStringLiteral(".wav");
} // namespace

QString wavFileNameFor(const QString &tuneFileName)
{
    const QString wav = stripExtension(tuneFileName) + wavExtension;
    if (wav == tuneFileName)
        return tuneFileName + wavExtension;
    return wav;
}

double lastEventTime(const TrackLists &lists)
{
    double last = 0;
    for (int track = 1; track <= 4; ++track) {
        // Lines are in time order once a recording has sorted them, but a
        // file from elsewhere need not be: every line is looked at.
        for (const QString &line : lists[track]) {
            if (const std::optional<TrackEvent> event = parseTrackEvent(line))
                last = std::max(last, static_cast<double>(event->time));
        }
    }
    return last;
}

double playingSeconds(double tuneSeconds, int16_t playRate)
{
    // The queue is given playRate x 25 as its speed change: that many
    // percent faster, or slower for a negative step.
    const double factor = playFactor(playRate);
    return playRate >= 0 ? tuneSeconds / factor : tuneSeconds * factor;
}

bool wholeTuneRecorded(double recordedSeconds, double playingSeconds)
{
    return recordedSeconds + wholeTuneTolerance >= playingSeconds;
}

QString wavConversionEndMessage(WavOutcome outcome, const QString &wavFileName, const QString &reason)
{
    switch (outcome) {
    case WavOutcome::Whole:
        return QStringLiteral("The tune has been converted to WAV format, with a file name of\n") +
               wavFileName;
    case WavOutcome::StoppedEarly:
        return QStringLiteral(
                   "The conversion to WAV format was stopped before the end of the tune, so the WAV "
                   "file holds only the part that was played. Its file name is\n") +
               wavFileName;
    case WavOutcome::Failed:
        break;
    }
    return wavConversionErrorMessage(
        QStringLiteral("The WAV file %1 could not be written: %2").arg(wavFileName, reason));
}

QString wavConversionErrorMessage(const QString &detail)
{
    QString message = QStringLiteral("Error converting tune to WAV format.");
    if (!detail.isEmpty())
        message += QLatin1Char('\n') + detail;
    return message;
}

} // namespace kanolu
