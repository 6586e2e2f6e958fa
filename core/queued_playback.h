#pragma once
// Playing a whole tune: it is put into the MIDI output's time-stamped queue
// and the output plays it on its own clock; no timer of ours takes part.
// queueTune queues the program's own tune from a window's track lists,
// from any start point; queueMidiFile queues whatever file Midifile1()
// holds (another program's tune, or the welcome tune).
//
// Every player does the same: resetMidiOutput, openMidiOutputDevice,
// queueTune or queueMidiFile, then MIDIOutput1().startQueue() - but only
// when the queueing function returned true. Both prepare the queue and set
// its speed change themselves; neither starts it.
//
// When the queue runs out, the output's queueEmpty comes to
// outputQueueEmpty, which hands it to whichever window owns the playback,
// told apart by currentScreen (core/tune_store.h).
//
// GUI thread only. queueTune lets pending events run once when it has
// queued the tune and queueMidiFile once before it starts, so handlers
// (another Play, a Stop) may run inside them; see queueTune for what then
// happens.
#include "core/tune_store.h"

#include <array>
#include <cstdint>
#include <functional>

namespace kanolu
{

// Milliseconds per tick of the loaded file at its first tempo, as the tune
// reader works it out from the file's division. The tune reader and the
// welcome screen keep it here; queueMidiFile itself follows every tempo
// change of the file instead.
extern float msPerTick;
// The first file track that holds the tune's own notes: 1 for a one-track
// file, else 2 (track 1 being the tempo and text track of our tunes).
extern int32_t firstFileTrack;

// Tags of a tune's queued messages. A tune's messages carry tuneTag, which
// the metronome's and the backing's reports never use; the mark queued at
// the tune's last event carries tuneEndTag, so a player learns that the
// tune is over even while a metronome or backing in the same queue keeps
// it from running empty.
inline constexpr int tuneTag = 0;
inline constexpr int tuneEndTag = -1;

// Which tracks play: index 1..4, index 0 unused.
using TrackSwitches = std::array<bool, 5>;
inline constexpr TrackSwitches allTracksOn{false, true, true, true, true};

// Queues the tune held by `lists` from `startMs` milliseconds into it, the
// queue's time 0 being that point. speedChange is playRate x 25. Tracks 1
// to 3 with lines and an instrument 1..128 get bank select 0/0 and their
// program at time 0, even when switched off; lines before the start point
// are left out, except that the last value each controller, the program,
// the pitch bend and the channel pressure took before it is sent at time
// 0; then each note sounding at the start point (struck before it, not
// released before or at it, on its own channel, and released after it) is
// struck again at time 0 with velocity 80, ahead of the start point's own
// lines, so it sounds until its release. A release with no note sounding
// strikes nothing.
//
// Returns true when the queue holds the tune and may be started. False
// when the queueing was abandoned because, while events ran, something
// else took the output over: another queueTune or queueMidiFile began (it
// wins), or the queue was prepared or the output closed (a Stop). The
// caller then must not start the queue.
bool queueTune(const TrackLists &lists, int16_t speedChange, const InstrumentSlots &insts, int32_t startMs,
               const TrackSwitches &on = allTracksOn);

// Queues every track of the file held by Midifile1(), each event at its
// real time in the file (following every tempo change), and sets tuneLen
// to the file's length up to its last sounding event, where the end mark
// lies. Events at one time go in the order of their tracks, then of their
// places in the track. In a file of several tracks, track 1 plays too.
// Meta events sound nothing and are left out; system-exclusive messages
// are queued whole, except the resets the live input holds back
// (isBlockedSysEx, core/live_notes.h). Sets firstFileTrack.
//
// Returns false, queueing nothing, when no file is loaded or when the
// queueing was abandoned as in queueTune.
bool queueMidiFile(int16_t speedChange);

// True while queueTune or queueMidiFile is at work.
bool isQueueing();

// Hands the queue-empty event to the owner of the playback, by
// currentScreen, once per event: a handler registered for that screen
// value when there is one; otherwise screen 2 (note editor) calls
// stopEditorPlayback, screen 3 (track volumes) does nothing, screen 1
// does nothing, and 0 (start-up) or any other value restarts the output
// (resetMidiOutput, then the device that was open is opened again).
//
// The main window registers screen 1: when the metronome runs it queues
// the metronome's next six seconds, else when the backing runs the
// backing's next bars, else it presses its Stop button.
//
// An event that arrives while a tune is being queued belongs to a queue
// that has since been prepared anew and is dropped. One that arrives while
// a handler runs is handled once the handler is done.
void outputQueueEmpty();

// Registers what the queue running out means while currentScreen has
// that value; an empty function removes it, so the built-in behaviour
// applies again.
void setQueueEmptyHandler(int16_t screen, std::function<void()> handler);

// The mark at a tune's end was sent: hands it to the handler registered
// for currentScreen, if any. A window whose tune shares the queue with the
// metronome or the backing learns here that the tune is over, since that
// queue never runs empty. Dropped while a tune is being queued.
void outputTuneEnded();
void setTuneEndHandler(int16_t screen, std::function<void()> handler);

// Presses the note editor's Stop button (its cmdStopPlay_Click). The
// editor registers it when it loads and removes it (an empty function)
// when it unloads; with none registered nothing happens.
void stopEditorPlayback();
void setEditorStopPlaybackHandler(std::function<void()> handler);

// The handler of MIDIOutput1()'s queueEmpty signal: outputQueueEmpty.
void onMidiOutputQueueEmpty();
// Connects MIDIOutput1()'s queueEmpty to onMidiOutputQueueEmpty, once;
// later calls do nothing. queueTune and queueMidiFile make sure of it.
void connectQueueEmptyDispatch();

// Shows the busy pointer while a tune is queued (true) and the normal one
// afterwards (false). The windows install it; by default nothing shows.
void setQueueingPointerHandler(std::function<void(bool busy)> handler);

} // namespace kanolu
