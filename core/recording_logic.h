#pragma once
// The plain rules of the Recording/Playback section: which transport
// buttons each tune state offers, the section's caption, the count-in
// before an added track, the speed arithmetic of the time displays, the
// recording limit, and an added track brought from played time into tune
// time.
//
// Times here are readings of the monotonic clock (core/clock.h) or
// differences of them, so no midnight ever has to be allowed for.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace kanolu
{

// Record is offered in states 0 and 5, Play in state 3, Stop in states 1,
// 2, 4, 6 and 7.
struct TransportButtons {
    bool record = false;
    bool play = false;
    bool stop = false;
    bool operator==(const TransportButtons &) const = default;
};
TransportButtons transportButtonsFor(int16_t tuneState);
// Armed, recording a new tune, counting in or recording an added track.
// While one is under way the menus File, Tracks, Display and Setup are
// closed (Help stays open), and the exit ends it with Stop first.
bool recordingUnderWay(int16_t tuneState);

// The Recording/Playback frame's caption for a tune state: the keys that
// apply, "F3 " included unless the section is the active one (2).
QString recordingCaption(int16_t tuneState, int16_t activeSection, const QString &trackName);

// The count-in before an added track lasts this long.
inline constexpr double countInSecs = 3.0;
// The text shown at the Record press: "Recording of Melody track will
// start in 3 sec".
QString countInPressText(const QString &trackName, double recordStartAt, double pressTime);
// The text of every count-in tick, counting 3, 2, 1: "Recording of the
// Melody track will start in 2 sec".
QString countInTickText(const QString &trackName, double recordStartAt, double now);
bool countInOver(double pressTime, double now);

// How long aTime seconds of tune last at the speed-list entry listIndex
// (-1 when none is selected): index 20 is normal speed, 0 six times
// faster, 40 six times slower.
double scaledTime(double aTime, int listIndex);
// Seconds of tune that pass in one second of playback at a speed step
// (-20..20): 2 at "2 times faster", 0.5 at "2 times slower".
double tuneSecondsPerSecond(int16_t playRate);
// The lines of a track recorded while the tune played at another speed,
// their times multiplied by factor (tuneSecondsPerSecond); lines that come
// out later than maxSecs are left out.
QStringList toTuneTime(const QStringList &lines, double factor, double maxSecs);

// Seconds since start, never negative.
double elapsedSince(double start, double now);
// Width in pixels of the progress bar's box: elapsed over total of
// width, within 0..width; 0 whenever the total is not above 0.
int progressBarWidth(int width, double elapsed, double total);

// What the recording limit asks for after `elapsed` seconds: stop once
// past the limit; during the last ten seconds, a warning with the whole
// seconds left (10 down to 1).
struct RecordingLimitCheck {
    bool stop = false;
    bool warn = false;
    int secondsLeft = 0;
};
RecordingLimitCheck checkRecordingLimit(double elapsed, double maxSecs);
QString secondsLeftText(int secondsLeft);

// The length of a newly recorded tune: its track's end, or, when the
// backing was recorded, the whole time the recording ran if that is
// longer (recordStart below 0: none).
double recordedTuneLength(double trackEnd, int16_t recordBacking, double recordStart, double recordStop);

// The line of the hidden Timekeeping section while a tune records:
// "Metronome,\nat 90 ticks per minute", "Backing (Rock 1),\nat 120 beats
// per minute" or "None".
QString timeKeepChosenText(bool metroOn, bool backingOn, const QString &rateText, const QString &rhythmTitle);

// Texts of the section.
inline constexpr char recordingStatusText[] = "Recording ...";
inline constexpr char tuneNameStatusText[] = "Tune name: ";
inline constexpr char nowPlayingText[] = "Now playing  ";
inline constexpr char convertingToWavText[] = "Converting to WAV:  ";
inline constexpr char unsavedTuneText[] = "(unsaved tune)";
inline constexpr char startOnRhythmText[] = "(Recording will start when the rhythm returns to the start)";
inline constexpr char startOnNoteText[] = "(Recording will start when you play the first note)";
inline constexpr char maxTimeNearlyUpText[] = "Maximum recording time nearly up: ";
inline constexpr char lengthHeadingText[] = "Length:";
inline constexpr char keepNewTrackTitle[] = "Keep New Track?";
QString keepNewTrackMessage();
inline constexpr char chooseSpeedText[] = "Please select how fast you want the playback to be.";
inline constexpr char chooseMidiSoundText[] =
    "Please use your MIDI instrument to choose the sound you would like for the "
    "new track, before you start recording it.";
inline constexpr char hiddenWhileRecordingText[] =
    "The details for this section are hidden while you are recording a tune.";
inline constexpr char instrumentsHiddenAfterText[] =
    "The details for this section are hidden until you start a new tune.";
// How to start a new tune. New Tune is offered only with the
// Recording/Playback buttons shown, so without them the way back names
// the Display menu first.
QString newTuneHintText(bool recordingButtonsShown);
QString keyboardHiddenAfterText(bool recordingButtonsShown);
inline constexpr char saveAfterPlayQuestion[] = "Do you want to save this tune now?";

} // namespace kanolu
