#pragma once
// Live MIDI: opening and closing the devices, notes and program changes
// sent at once, the marks of the notes that sound, and what arrives from
// the MIDI keyboard. Every live message ends in playAndRecord
// (core/note_capture.h), which sends it and records it while a recording
// runs.
//
// Port numbers as the settings keep them: input port 0 = none, n >= 1 =
// input device n - 1; output port 0 = none, 1 = the built-in synthesizer
// (device -1), n >= 2 = output device n - 2.
//
// Everything here runs on the GUI thread. Sending a note, reading the MIDI
// input and waiting let pending events run, so key, mouse, timer and MIDI
// handlers may run inside these functions.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace kanolu
{

// 1 while a note-on with a velocity above 0 has been sent on that channel
// and no release since: heldNotes[note][channel]. Shared by the live keys
// and the MIDI input, so a note held on both is sent once.
using HeldNoteMarks = std::array<std::array<int16_t, 16>, 128>;
extern HeldNoteMarks heldNotes;

// The last program (1-based) the MIDI keyboard chose on tracks 1 to 3.
extern int16_t midiProgramIn;

inline constexpr char cannotOpenOutputText[] = "Cannot open MIDI Output port";
inline constexpr char cannotOpenInputText[] = "Cannot open MIDI Input port";

// Failures of the MIDI devices are told through this callback; the program
// shows the text in its message box (OK only, title "Kanolu Music"). By
// default nothing is shown. An empty function restores the default.
void setMidiMessageReporter(std::function<void(const QString &text)> reporter);

// Lets pending events run once (QCoreApplication::processEvents unless
// replaced). Tests replace it to play a handler into the middle of a send.
void processPendingEvents();
// An empty function restores the default.
void setPendingEventsProcessor(std::function<void()> processor);

// Closes and reopens both devices for the given ports. An input that does
// not open is reported and the output is opened all the same; an output
// that does not open is reported and stays closed.
void openMidiPorts(int16_t inPort, int16_t outPort);
// Closes the input when open; with an output port and a device >= 0, opens
// and starts the input on that device with active sensing filtered out.
void openMidiInput(int16_t inDevice, int16_t outPort);
// Closes the output when open, then openMidiOutputDevice.
void openMidiOutput(int16_t outDevice);
// Selects the device and opens it; callers pass outputPort - 2.
void openMidiOutputDevice(int16_t outDevice);
// Stops the queue, silences every note (clearing the held marks) and
// closes the output. Callers that go on playing reopen it right after.
void resetMidiOutput();
void closeMidiOutput();
// A note-on with velocity 0 for every note of every channel, sent even
// while the output seems closed; clears every held mark, so a release lost
// meanwhile cannot leave a key dead.
void allNotesOff();
// Puts every channel's controllers back to their defaults at once: volume
// 100, pan centre, expression full, no modulation, sustain or pitch bend,
// and every other controller reset. The built-in synthesizer keeps them
// across tunes, so another program's file that faded out or bent its
// channels would otherwise leave our own notes silent or out of tune.
// Nothing while the output is closed. Programs are left as they are.
void resetChannelDefaults();

// The port of the device called name: ALSA numbers its ports afresh at
// every boot, so a device found by name wins over the stored number, which
// is used only when no device has that name. The last device of that name
// counts, as in the set-up dialogs.
int16_t findOutputPort(const QString &name, int16_t storedPort);
int16_t findInputPort(const QString &name, int16_t storedPort);
// Start-up: takes inputPort and outputPort from the stored device names
// where they are listed, then opens both ports.
void openStoredMidiPorts();

// note = 48 + offset; nothing is sent for a note outside 0..127.
void noteOn(int16_t offset, int16_t channel, int16_t velocity);
// A note-on with velocity 0.
void noteOff(int16_t offset, int16_t channel);
// Keeps the held marks: a repeated note-on of a held note is dropped, a
// release clears the mark. What passes goes to playAndRecord on curTrack.
void sendNoteMessage(int16_t status, int16_t note, int16_t velocity);

// Modes of sendProgramChange.
inline constexpr int16_t programChangeQueued = 6; // at the messageTime already set
inline constexpr int16_t programChangeNow = 7;
// Bank select 0 (coarse and fine) and the program (instrument 1..128) on
// the channel; nothing while the output is closed.
void sendProgramChange(int16_t channel, int16_t instrument, int16_t mode);

// 9 for the drum kit (129); otherwise track 2 -> 1, 3 -> 2, 4 -> 9, else 0.
int16_t channelForTrack(int16_t instrument, int16_t track);
// The channel of a note message (128..159), -1 for any other status.
int16_t messageChannel(int status);

// Plays offsets first..last one after another on the channel, velocity 80.
void playTestNotes(int16_t first, int16_t last, float secondsOn, float secondsOff, int16_t channel = 0);
// Sounds a percussion note count times on channel 9.
void playDrumTest(int16_t note, int16_t count);
// Waits while letting events run. Timed on the monotonic clock, so
// midnight or a change of the system time never stretches it.
void waitSeconds(float seconds);

// Handlers of the MIDI input's events, connected when the input first opens.
void onMidiInputError(int code, const QString &text);
void onMidiInputMessages();

// True for the system-exclusive resets the MIDI keyboard must not pass on
// to our output: GS Reset, General MIDI On (any universal non-real-time
// message to all devices), XG System On and GS system mode set. The text
// holds one byte per character, beginning with 0xF0.
bool isBlockedSysEx(const QByteArray &sysEx);

} // namespace kanolu
