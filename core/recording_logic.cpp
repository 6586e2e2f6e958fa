/*
 * Turns a tune state, clock readings and a few options into the buttons, captions, times and
 * warnings of recording and playback. The functions hold no state of their own, so the caller
 * passes in everything each time and may ask in whatever order it likes. Switches on the tune
 * state choose buttons and captions, while the count-in, the progress bar and the recording limit
 * work from differences of seconds. toTuneTime takes a factor such as tuneSecondsPerSecond gives
 * and rewrites a track's events with it.
 */
#include "core/recording_logic.h"

#include "core/numbers.h"
#include "core/tune_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kanolu
{

TransportButtons transportButtonsFor(int16_t tuneState)
{
    // The three flags start out false, so a state named in none of the lists offers no button.
    TransportButtons b;
    b.record = tuneState == stateEmpty || tuneState == stateTrackSetUp;
    b.play = tuneState == stateStopped;
    b.stop = tuneState == stateArmed || tuneState == stateRecording || tuneState == statePlaying ||
             tuneState == stateCountIn || tuneState == stateRecordingTrack;
    return b;
}

bool recordingUnderWay(int16_t tuneState)
{
    // These are the states in which transportButtonsFor offers Stop, less statePlaying; a further
    // recording state would have to join both lists.
    return tuneState == stateArmed || tuneState == stateRecording || tuneState == stateCountIn ||
           tuneState == stateRecordingTrack;
}

QString recordingCaption(int16_t tuneState, int16_t activeSection, const QString &trackName)
{
    QString middle;
    // [Esc] is named in just the states where transportButtonsFor offers Stop.
    switch (tuneState) {
    case stateArmed:
    case stateRecording:
    case statePlaying:
    case stateCountIn:
    case stateRecordingTrack:
        middle = QStringLiteral(" (press [Esc] or ");
        break;
    default:
        middle = QStringLiteral(" (press ");
        break;
    }
    if (activeSection != 2)
        middle += QStringLiteral("F3 ");

    QString hint;
    switch (tuneState) {
    case stateEmpty:
        hint = QStringLiteral("R to start recording new tune):");
        break;
    case stateArmed:
    case stateRecording:
    case stateCountIn:
    case stateRecordingTrack:
        hint = QStringLiteral("S to stop recording):");
        break;
    case stateStopped:
        hint = QStringLiteral("P to play back, F11 to start new tune):");
        break;
    case statePlaying:
        hint = QStringLiteral("S to stop playing):");
        break;
    case stateTrackSetUp:
        hint = QStringLiteral("R to start recording ") + trackName + QStringLiteral(" track):");
        break;
    default:
        break;
    }
    return QStringLiteral("Recording/Playback") + middle + hint;
}

QString countInPressText(const QString &trackName, double recordStartAt, double pressTime)
{
    const int64_t secs = static_cast<int64_t>(std::trunc(recordStartAt - pressTime));
    return QStringLiteral("Recording of ") + trackName + QStringLiteral(" track will start in ") +
           QString::number(secs) + QStringLiteral(" sec");
}

QString countInTickText(const QString &trackName, double recordStartAt, double now)
{
    // Adding 0.99 before the fraction is cut rounds nearly every part of a second up: 1.5 sec to
    // go gives 2.49 and reads 2.
    return QStringLiteral("Recording of the ") + trackName + QStringLiteral(" track will start in ") +
           QString::number(wholePart(recordStartAt - now + 0.99)) + QStringLiteral(" sec");
}

bool countInOver(double pressTime, double now)
{
    return now - pressTime >= countInSecs;
}

double scaledTime(double aTime, int listIndex)
{
    // The two formulas meet around entry 20: 20 gives 20 * 0.25 - 4 = 1, 21 gives 1.25 times as
    // long, and 19 divides by 6 - 4.75 = 1.25. Entry -1 takes the lower branch and divides by
    // 6.25.
    if (listIndex > 19)
        return aTime * (listIndex * 0.25 - 4);
    return aTime / (6 - listIndex * 0.25);
}

double tuneSecondsPerSecond(int16_t playRate)
{
    // A slower step takes the reciprocal, so a playFactor of 2 becomes 0.5.
    return playRate >= 0 ? playFactor(playRate) : 1.0 / playFactor(playRate);
}

QStringList toTuneTime(const QStringList &lines, double factor, double maxSecs)
{
    QStringList result;
    result.reserve(lines.size());
    for (const QString &line : lines) {
        const std::optional<TrackEvent> event = parseTrackEvent(line);
        // A line that does not parse as an event has no time to scale and is passed on unchanged,
        // in its place.
        if (!event) {
            result << line;
            continue;
        }
        const double t = event->seconds * factor;
        // The limit applies to the scaled time: with factor 2 and a limit of 600, an event at 301
        // becomes 602 and is dropped, while one at 300 stays.
        if (t > maxSecs)
            continue;
        result << formatTrackEvent(t, event->kind, event->status, event->data1, event->data2);
    }
    return result;
}

double elapsedSince(double start, double now)
{
    return std::max(0.0, now - start);
}

int progressBarWidth(int width, double elapsed, double total)
{
    // Written as negated comparisons so that a NaN gives 0 as well, and the division below never
    // meets a zero total.
    if (!(total > 0) || !(elapsed > 0) || width <= 0)
        return 0;
    const double w = width * (elapsed / total);
    // The comparison is made in double, before the cast, because converting a value too large for
    // int is undefined. Width 200 with 30 of 120 seconds gives 50.
    if (!(w < width))
        return width;
    return static_cast<int>(w);
}

RecordingLimitCheck checkRecordingLimit(double elapsed, double maxSecs)
{
    RecordingLimitCheck check;
    if (elapsed > maxSecs) {
        check.stop = true;
    } else if (elapsed > maxSecs - 10) {
        // With a limit of 600, 590.5 seconds gives 10.5, cut to 10, and exactly 600 still warns
        // with 1. At 590 sharp there is no warning yet, which keeps 11 from showing.
        check.warn = true;
        check.secondsLeft = static_cast<int>(wholePart(maxSecs - elapsed + 1));
    }
    return check;
}

QString secondsLeftText(int secondsLeft)
{
    return QString::number(secondsLeft) + QStringLiteral(" sec left");
}

double recordedTuneLength(double trackEnd, int16_t recordBacking, double recordStart, double recordStop)
{
    if (recordBacking == 0)
        return trackEnd;
    // A negative start means the recording never began, so the track's end alone decides.
    const double ran = recordStart < 0 ? 0.0 : std::max(0.0, recordStop - recordStart);
    return std::max(trackEnd, ran);
}

QString timeKeepChosenText(bool metroOn, bool backingOn, const QString &rateText, const QString &rhythmTitle)
{
    // The metronome is tested first and wins if both flags are set.
    if (metroOn)
        return QStringLiteral("Metronome,\nat ") + rateText + QStringLiteral(" ticks per minute");
    if (backingOn)
        return QStringLiteral("Backing (") + rhythmTitle + QStringLiteral("),\nat ") + rateText +
               QStringLiteral(" beats per minute");
    return QStringLiteral("None");
}

QString keepNewTrackMessage()
{
    return QStringLiteral(
        "Do you want to keep the new track?\n\n"
        "If you answer 'Yes', you will be able to play and/or save the new tune after closing "
        "this message.\n"
        "If you answer 'No', you can try to add the new track again if you wish, by using the "
        "'Add Track' command.");
}

QString newTuneHintText(bool recordingButtonsShown)
{
    if (!recordingButtonsShown)
        return QStringLiteral("To start a new tune: show the Recording/Playback Buttons ('Display'\n"
                              "menu), then use 'New Tune' on the 'File' menu (F11).");
    return QStringLiteral("To start a new tune: use the 'New Tune' command on the 'File' menu\n"
                          "(keyboard shortcut F11 or [Alt] F N).");
}

QString keyboardHiddenAfterText(bool recordingButtonsShown)
{
    if (!recordingButtonsShown)
        return QStringLiteral("The keyboard is hidden until you start a new tune. First show the "
                              "Recording/Playback Buttons (on the 'Display' menu).");
    return QStringLiteral("The keyboard is hidden until you start a new tune, or add a new track.");
}

} // namespace kanolu
