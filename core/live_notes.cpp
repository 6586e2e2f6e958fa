/*
 * Brings notes from the program's own callers and from the MIDI input to playAndRecord, and opens,
 * closes and resets the devices they need. noteOn, noteOff and the test players pass through
 * sendNoteMessage, while arrivals are drained by onMidiInputMessages; both apply one held-note
 * rule over the shared heldNotes. Program changes asked for by the program, silencing and
 * controller resets go straight to the output instead. Pending events run in the middle of
 * sending, reading and waiting, so state such as curTrack and curChannel may differ after those
 * calls.
 */
#include "core/live_notes.h"

#include "core/clock.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/note_capture.h"
#include "core/tune_store.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

namespace kanolu
{

HeldNoteMarks heldNotes{};
int16_t midiProgramIn = 0;

namespace
{

constexpr int noteOffFirst = 128;
constexpr int noteOnFirst = 144;
constexpr int controlChangeFirst = 176;
constexpr int programChangeFirst = 192;
constexpr int sysExStatus = 240;
constexpr int activeSensing = 254;

// The function object lives inside the function so that it is built on first use, whatever the
// order in which other globals are initialised.
std::function<void(const QString &)> &messageReporter()
{
    static std::function<void(const QString &)> reporter;
    return reporter;
}

std::function<void()> &pendingEventsProcessor()
{
    static std::function<void()> processor;
    return processor;
}

void report(const QString &text)
{
    if (auto &reporter = messageReporter())
        reporter(text);
}

bool outputOpen()
{
    const int state = MIDIOutput1().outputState();
    return state == 1 || state == 2;
}

// The held-note rule shared by the live keys and the MIDI input: false when
// the note-on is a repeat of a sounding note and must not be sent.
bool passNoteOn(int note, int channel, int velocity)
{
    // The indexing is unchecked, so callers must first make sure that note is 0..127 and channel
    // 0..15. Velocities 80, 80, 0, 0 on one note give sent, dropped, sent, sent: a release goes
    // out even when no mark is set.
    int16_t &held = heldNotes[static_cast<size_t>(note)][static_cast<size_t>(channel)];
    if (held != 0) {
        if (velocity > 0)
            return false;
        held = 0;
        return true;
    }
    if (velocity > 0)
        held = 1;
    return true;
}

void clearHeldNote(int note, int channel)
{
    if (note >= 0 && note <= 127)
        heldNotes[static_cast<size_t>(note)][static_cast<size_t>(channel)] = 0;
}

// The MIDI input's events reach their handlers from the first opening of
// the input on.
void connectInputHandlers()
{
    // Every successful opening of the input comes through here. Without the flag a reopened input
    // would call its handlers twice for one signal, and an error would be reported twice.
    static bool connected = false;
    if (connected)
        return;
    MidiInput &in = MIDIInput1();
    QObject::connect(&in, &MidiInput::messagesArrived, &in, [] { onMidiInputMessages(); });
    QObject::connect(&in, &MidiInput::inputError, &in,
                     [](int code, const QString &text) { onMidiInputError(code, text); });
    connected = true;
}

} // namespace

void setMidiMessageReporter(std::function<void(const QString &)> reporter)
{
    messageReporter() = std::move(reporter);
}

void processPendingEvents()
{
    if (auto &processor = pendingEventsProcessor()) {
        processor();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void setPendingEventsProcessor(std::function<void()> processor)
{
    pendingEventsProcessor() = std::move(processor);
}

void openMidiPorts(int16_t inPort, int16_t outPort)
{
    MidiInput &in = MIDIInput1();
    if (in.inputState() != 0) {
        in.stopInput();
        in.closeInput();
    }
    if (inPort > 0) {
        // With outPort 0 openMidiInput leaves the input closed by its own rule, so the check below
        // does not report that case as a failure.
        openMidiInput(static_cast<int16_t>(inPort - 1), outPort);
        // Without its keyboard the program is still usable, so the output
        // is opened all the same.
        if (in.inputState() == 0 && outPort != 0)
            report(QString::fromLatin1(cannotOpenInputText));
    }
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() != 0)
        out.closeOutput();
    if (outPort != 0) {
        openMidiOutput(static_cast<int16_t>(outPort - 2));
        if (out.outputState() == 0) {
            report(QString::fromLatin1(cannotOpenOutputText));
            return;
        }
    }
    // Reached when the output has opened or none was asked for; a failed output returns before
    // this.
    if (in.inputState() != 0)
        in.setInputEnabled(true);
}

void openMidiInput(int16_t inDevice, int16_t outPort)
{
    MidiInput &in = MIDIInput1();
    if (in.inputState() > 0)
        in.closeInput();
    if (outPort != 0 && inDevice >= 0) {
        in.setInputDevice(inDevice);
        if (in.openInput()) {
            // Connected before startInput, so that nothing the started input signals goes without
            // a handler.
            connectInputHandlers();
            in.startInput();
            in.setStatusFilter(activeSensing, true);
        }
    }
}

void openMidiOutput(int16_t outDevice)
{
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() != 0)
        out.closeOutput();
    openMidiOutputDevice(outDevice);
}

void openMidiOutputDevice(int16_t outDevice)
{
    MidiOutput &out = MIDIOutput1();
    out.setOutputDevice(outDevice);
    out.openOutput();
}

void resetMidiOutput()
{
    // The order matters: a queue still running could start new notes after the silencing, and the
    // note-offs must go out before the device is closed.
    MIDIOutput1().stopQueue();
    allNotesOff();
    closeMidiOutput();
}

void closeMidiOutput()
{
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() > 0)
        out.closeOutput();
}

void allNotesOff()
{
    MidiOutput &out = MIDIOutput1();
    for (int channel = 0; channel < 16; ++channel)
        for (int note = 0; note < 128; ++note)
            out.sendMessage(noteOnFirst + channel, note, 0);
    heldNotes = {};
}

void resetChannelDefaults()
{
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() == 0)
        return;
    // Reset All Controllers leaves volume and pan alone, and a synthesizer
    // may not honour it at all: each value is set as well.
    constexpr int controlChange = 0xB0;
    constexpr int pitchBend = 0xE0;
    for (int channel = 0; channel < 16; ++channel) {
        const int status = controlChange + channel;
        // Sent first, so that a synthesizer which does honour it cannot undo the values set after
        // it.
        out.sendMessage(status, 121, 0);  // reset all controllers
        out.sendMessage(status, 1, 0);    // modulation
        out.sendMessage(status, 7, 100);  // volume
        out.sendMessage(status, 10, 64);  // pan, centre
        out.sendMessage(status, 11, 127); // expression
        out.sendMessage(status, 64, 0);   // sustain
        // Pitch bend is a 14-bit value sent low seven bits first: 0 + 64 * 128 = 8192, the middle
        // of 0..16383, which means no bend.
        out.sendMessage(pitchBend + channel, 0, 64);
    }
}

int16_t findOutputPort(const QString &name, int16_t storedPort)
{
    if (name.isEmpty())
        return storedPort;
    MidiOutput &out = MIDIOutput1();
    int found = -1;
    // Counting starts at -1 to take in the built-in synthesizer, which becomes port 1. There is no
    // break, so with the name on devices 0 and 3 the result is port 5. Reading a name means
    // selecting its device, so the search leaves the last one selected and the device must be set
    // again before opening.
    for (int device = -1; device < out.outputDeviceCount(); ++device) {
        out.setOutputDevice(device);
        if (out.outputDeviceName() == name)
            found = device + 2;
    }
    return found >= 0 ? static_cast<int16_t>(found) : storedPort;
}

int16_t findInputPort(const QString &name, int16_t storedPort)
{
    if (name.isEmpty())
        return storedPort;
    MidiInput &in = MIDIInput1();
    int found = -1;
    // Input ports have no built-in device, hence the start at 0 and the shift of one: device 2 is
    // port 3. This search also moves the selected device.
    for (int device = 0; device < in.inputDeviceCount(); ++device) {
        in.setInputDevice(device);
        if (in.inputDeviceName() == name)
            found = device + 1;
    }
    return found >= 0 ? static_cast<int16_t>(found) : storedPort;
}

void openStoredMidiPorts()
{
    // Port 0 means the user has no input; looking up the name in that case could bring back a
    // device that was switched off.
    if (inputPort > 0)
        inputPort = findInputPort(inputName, inputPort);
    if (outputPort > 0)
        outputPort = findOutputPort(outputName, outputPort);
    openMidiPorts(inputPort, outputPort);
}

void noteOn(int16_t offset, int16_t channel, int16_t velocity)
{
    // Offset 12 is note 60, middle C; offsets -48..79 stay within the MIDI range.
    const int note = 48 + offset;
    if (note < 0 || note > 127)
        return;
    sendNoteMessage(static_cast<int16_t>(noteOnFirst + channel), static_cast<int16_t>(note), velocity);
}

void noteOff(int16_t offset, int16_t channel)
{
    noteOn(offset, channel, 0);
}

void sendNoteMessage(int16_t status, int16_t note, int16_t velocity)
{
    // The low four bits hold the channel: 147 is a note-on for channel 3. A note-off is sent
    // whether or not its note was marked, and statuses other than notes pass without touching the
    // marks.
    const int channel = status & 15;
    bool send = true;
    if (status >= noteOffFirst && status < noteOnFirst)
        clearHeldNote(note, channel);
    else if (status >= noteOnFirst && status < noteOnFirst + 16 && note >= 0 && note <= 127)
        send = passNoteOn(note, channel, velocity);
    if (send)
        playAndRecord(status, note, velocity, curTrack);
    // Runs even when the note was dropped. A handler may send notes of its own here, so callers
    // cannot count on heldNotes being unchanged on return.
    processPendingEvents();
}

void sendProgramChange(int16_t channel, int16_t instrument, int16_t mode)
{
    if (!outputOpen())
        return;
    MidiOutput &out = MIDIOutput1();
    const auto pass = [&](int status, int data1, int data2) {
        out.setMessageStatus(status);
        out.setMessageData1(data1);
        out.setMessageData2(data2);
        if (mode == programChangeQueued)
            out.queueMessage();
        else
            out.sendMessage();
    };
    // Both halves of the bank number must precede the program change, because a synthesizer
    // applies a new bank only when the next program is chosen.
    pass(controlChangeFirst + channel, 0, 0);  // bank select, coarse
    pass(controlChangeFirst + channel, 32, 0); // bank select, fine
    // Instruments count from 1 and MIDI programs from 0: 1 goes out as 0 and 128 as 127, the
    // largest value a data byte holds.
    pass(programChangeFirst + channel, instrument - 1, 0);
}

int16_t channelForTrack(int16_t instrument, int16_t track)
{
    // Tested before the track, so the drum kit on track 2 still gets channel 9, which General MIDI
    // counts as channel 10 and keeps for percussion.
    if (instrument == 129)
        return 9;
    switch (track) {
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 9;
    default:
        return 0;
    }
}

int16_t messageChannel(int status)
{
    if (status >= noteOffFirst && status < noteOnFirst + 16)
        return static_cast<int16_t>(status & 15);
    return -1;
}

void playTestNotes(int16_t first, int16_t last, float secondsOn, float secondsOff, int16_t channel)
{
    // Both ends are included: 24..36 plays 13 notes, and a first above last plays none. An offset
    // outside the MIDI range is silent but still takes its time.
    for (int offset = first; offset <= last; ++offset) {
        noteOn(static_cast<int16_t>(offset), channel, 80);
        waitSeconds(secondsOn);
        noteOff(static_cast<int16_t>(offset), channel);
        waitSeconds(secondsOff);
    }
}

void playDrumTest(int16_t note, int16_t count)
{
    // Undoes the 48 that noteOn adds: note 38 becomes offset -10 and is sent as 38 again.
    const auto offset = static_cast<int16_t>(note - 48);
    for (int i = 0; i < count; ++i) {
        noteOn(offset, 9, 80);
        waitSeconds(0.1f);
        noteOff(offset, 9);
        waitSeconds(0.5f);
    }
}

void waitSeconds(float seconds)
{
    const double start = monotonicSeconds();
    for (;;) {
        // Events run before the clock is read, so they get a turn even for a wait of zero. A
        // handler that takes long lengthens the wait by its own time.
        processPendingEvents();
        const double now = monotonicSeconds();
        if (now > start + seconds)
            return;
        // Waits are short (notes of a test or an audition); a millisecond's
        // nap keeps the loop from spinning a core meanwhile.
        QThread::msleep(1);
    }
}

void onMidiInputError(int code, const QString &text)
{
    if (code == 0 || code == 8)
        return;
    report(text);
}

bool isBlockedSysEx(const QByteArray &sysEx)
{
    // Positions counted from 1 as the bytes arrive, the first being 0xF0;
    // a short message is padded with blanks.
    QByteArray head = sysEx.left(8);
    // The padding lets position 8 be read in a short message. A blank is 32, a value none of the
    // patterns below looks for, so it cannot complete a match.
    while (head.size() < 8)
        head.append(' ');
    const auto at = [&](int position) { return static_cast<unsigned char>(head[position - 1]); };
    const bool gsReset = at(6) == 64 && at(7) == 0 && at(8) == 127;
    // General MIDI On, F0 7E 7F 09 01 F7, matches here with 126 and 127 in positions 2 and 3.
    const bool universalNonRealTime = at(2) == 126 && at(3) == 127;
    const bool xgOn = at(5) == 0 && at(6) == 0 && at(7) == 126;
    const bool gsModeSet = at(6) == 0 && at(7) == 0 && at(8) == 127;
    return gsReset || universalNonRealTime || xgOn || gsModeSet;
}

void onMidiInputMessages()
{
    // Events let run below may deliver another arrival: the loop that is
    // already running reads those messages too.
    static bool running = false;
    if (running)
        return;
    running = true;
    MidiInput &in = MIDIInput1();
    while (in.messagesWaiting() > 0) {
        processPendingEvents();
        // The events just run may have changed what is waiting, so the count is taken again before
        // a message is read.
        if (in.messagesWaiting() <= 0)
            break;
        // Status and data are copied before nextMessage moves the input on to the following
        // message.
        int status = in.inputStatus();
        const int data1 = in.inputData1();
        const int data2 = in.inputData2();
        processPendingEvents();
        // System messages carry no channel, so they are dealt with before the status is rewritten
        // for the current one.
        if (status > 239) {
            const QByteArray sysEx = in.inputSysEx();
            in.nextMessage();
            if (sysEx.isEmpty())
                continue; // MIDI clock and the other real-time messages
            processPendingEvents();
            // The keyboard's own resets would undo our instruments; other
            // system-exclusive messages are heard but never recorded.
            if (!isBlockedSysEx(sysEx) && outputOpen()) {
                MidiOutput &out = MIDIOutput1();
                out.setMessageStatus(sysExStatus);
                out.setMessageSysEx(sysEx);
                out.sendMessage();
                processPendingEvents();
            }
            continue;
        }
        in.nextMessage();
        processPendingEvents();
        // Whatever channel the keyboard plays on, it is heard and recorded
        // on the current track's channel.
        const int channel = curChannel;
        // Keeps the kind of message and replaces its channel: 0x93 with curChannel 1 becomes 0x91.
        // The channel must be 0..15, as it also indexes heldNotes.
        status = (status & 0xF0) + channel;
        int track = curTrack;
        bool send = true;
        if (status >= noteOffFirst && status < noteOnFirst) {
            clearHeldNote(data1, channel);
        } else if (status >= noteOnFirst && status < noteOnFirst + 16) {
            if (data1 >= 0 && data1 <= 127)
                send = passNoteOn(data1, channel, data2);
        } else if (status >= programChangeFirst && status < programChangeFirst + 16) {
            // A program change is filed under the track that belongs to the channel, not under
            // curTrack: channel 1 gives track 2, channel 9 gives track 4. The kit's channel leaves
            // midiProgramIn alone, and a program change on other channels is dropped.
            switch (channel) {
            case 0:
            case 1:
            case 2:
                track = channel + 1;
                midiProgramIn = static_cast<int16_t>(data1 + 1);
                break;
            case 9:
                track = 4;
                break;
            default:
                send = false;
                break;
            }
        }
        if (send)
            playAndRecord(static_cast<int16_t>(status), static_cast<int16_t>(data1),
                          static_cast<int16_t>(data2), static_cast<int16_t>(track));
        processPendingEvents();
    }
    // The loop is left only by its condition or a break, so this line is reached. A return added
    // inside it would leave running set, and later arrivals would be ignored.
    running = false;
}

} // namespace kanolu
