#pragma once
// The metronome and the backing rhythm, played as time-stamped messages in
// the MIDI output's queue (core/midi_output.h). A start queues about six
// seconds and starts the queue; from then on the main window's
// once-a-second timer (topUpTimeKeeping) and the queue running empty
// (continueTimeKeeping) keep about six seconds queued ahead. The output
// reports each tagged message as it goes out; onMidiOutputTagSent turns
// that into the beat lights and, with the backing, into a recording that
// starts in time with the pattern.
//
// Times here (nextEventMs and the like) are whole milliseconds from the
// queue's start at normal speed; a tune played beside at another speed
// has them queued so that they sound at those times all the same. Each
// step to
// the next tick or the next bar is added and the sum taken to the nearest
// millisecond, so at 90 ticks a minute the ticks fall at 0, 667, 1334,
// 2001, 2668 ... ms.
//
// Clock readings here (timeKeepStart, lastTuneEventTime,
// backingStartTimer) are monotonicSeconds() (core/clock.h), the clock the
// recording runs on, so they can be set against recordStart directly and
// midnight never comes into it.
//
// GUI thread only. Queueing lets pending events run (once per call of
// queueMetronomeTicks, once per bar of the backing), so a Stop or another
// Start may run inside it; a queueing that finds its run stopped or
// replaced meanwhile queues nothing more.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace kanolu
{

// The metronome: note 60 on channel 16 with the Wood Block sound, louder
// on the first beat of a bar.
inline constexpr int16_t metronomeChannel = 15;
inline constexpr int16_t metronomeNote = 60;
inline constexpr int16_t metronomeInstrument = 116;
inline constexpr int16_t accentVelocity = 100;
inline constexpr int16_t beatVelocity = 50;
// The backing plays on the percussion channel, 10.
inline constexpr int16_t backingChannel = 9;

inline constexpr int16_t minTimeKeepRate = 20;
inline constexpr int16_t maxTimeKeepRate = 240;
inline constexpr int16_t defaultTimeKeepRate = 90;
// How far ahead the metronome and the backing are kept queued.
inline constexpr float timeKeepAheadSecs = 6.0f;

// Rates of the metronome (ticks a minute) and the backing (beats a
// minute), 20..240. beatsPerBar (core/builtin_tables.h) gives the accent
// and the number of beat lights.
extern int16_t metroRate;
extern int16_t backingRate;

// Scheduler state, reset by every start.
extern double timeKeepStart;     // monotonicSeconds() at the queue's time 0
extern int32_t nextEventMs;      // queue time of the next tick, or of the next bar's start
extern int16_t patternPos;       // metronome: next tick, from 1; backing: next position to queue
extern double lastTuneEventTime; // when the last queued tick or backing note sounds
extern int16_t lightIndex;       // beat light to light next, 1..beatsPerBar
extern int16_t lastFlashTag;     // backing position that last lit a light; -1 none

// The beat lights: the light lit in every row, 1..4, or 0 for none. The
// main window draws its three rows from it (in highlightColour) through
// the handler below.
extern int16_t litBeatLight;

// Recording with the backing. recordBacking is set by the main window when
// a recording is armed: 0 the backing is not recorded, 1 the recording
// starts when the backing reaches position 1, 2 the recording starts with
// the first note and the position sounding then is noted.
extern int16_t recordBacking;
extern bool backingRecordStarted;
extern int16_t backingStartPos;  // the position the recording starts from; 0 none
extern double backingStartTimer; // when that position sounded (monotonicSeconds())

// Queues `seconds` of ticks (one more when continuing) from nextEventMs,
// then lets pending events run once. Nothing with metroRate outside
// 20..240.
void queueMetronomeTicks(float seconds, bool continuing);
// Queues the whole bars that fill `seconds` (at least 3 when continuing,
// at least 1 otherwise) of backingPattern at backingRate. Nothing when the
// rate is outside 20..240 or the pattern is not playable
// (isPlayablePattern, core/backing_files.h).
void queueBackingBars(float seconds, bool continuing);
// Queues the rest of one bar, from patternPos, then moves nextEventMs on
// by a bar and lets pending events run once. A position's first note
// carries the position's number as its tag and its other notes tag 0, so
// each position is reported once however many notes it sounds.
void queueBackingBar();

// The handler of the MIDI output's tagSent. With the metronome every tick
// lights the next light. With the backing, a position that starts a beat
// lights the light of that beat in the bar; recordBacking 1 starts an armed
// recording (startRecordingClock, core/note_capture.h) at the moment
// position 1 was sent, or, when a note has started it already, notes that
// moment as the rhythm track's start; recordBacking 2 notes the first position sent
// once the recording runs. Those moments are the queue times the
// positions were given, not the moment the report reached us.
void onMidiOutputTagSent(int32_t tag);
// Connects MIDIOutput1()'s tagSent to onMidiOutputTagSent, once; the start
// functions below make sure of it.
void connectTagSentDispatch();

// Lights light lightIndex in every row and moves lightIndex on, back to 1
// after beatsPerBar.
void advanceBeatLights();
// Puts every light out. The main window calls it at load and whenever the
// metronome or the backing stops.
void clearBeatLights();
// Told litBeatLight after every change; an empty function removes it.
void setBeatLightsHandler(std::function<void(int16_t litLight)> handler);

// The scheduler's part of starting the metronome: metroOn, the rate (also
// tuneBeatRate), the Wood Block program on channel 16 at once, the state
// reset, beatsPerBar (3 or 4), then prepareQueue, six seconds of ticks
// and startQueue. The main window's startMetro does its controls and its
// timer around it. False, doing nothing, for a rate outside 20..240.
bool startMetronomeQueue(int16_t rate, int16_t beats);
// The same for the backing, playing backingPattern (read beforehand by
// getRhythmDetails); beatsPerBar follows from the pattern. False, doing
// nothing, for a rate outside 20..240 or a pattern that is not playable.
bool startBackingQueue(int16_t rate);

// Starts the queue a player has just prepared and filled with a tune. The
// metronome or backing that runs goes on in the new queue: its next tick
// or position falls where it would have fallen, so the ticks go on without
// a gap or a jump, at their own rate whatever the tune's speed change.
// With neither running, only starts the queue.
void startQueueWithTimeKeeping();

// The work of the main window's tmrTimeKeep: when less than six seconds
// are left queued (or the queue has fallen behind), queues what is missing
// of the running metronome or backing.
void topUpTimeKeeping();
// What the queue running empty means on the main window while the
// metronome or the backing runs: six more seconds of it. False when
// neither runs (the tune has played to its end).
bool continueTimeKeeping();

// The rate of the rate box's text: an empty box counts as 90; otherwise
// its leading number, to the nearest whole number. Nothing when that lies
// outside 20..240.
std::optional<int16_t> timeKeepRateOf(const QString &text);
// The rate after the step buttons: 90 from an empty box, otherwise 10 up
// (at most 240) or 10 down (at least 20). Not clamped from the other side:
// 5 stepped up gives 15.
int16_t steppedTimeKeepRate(const QString &text, bool goingUp);

} // namespace kanolu
