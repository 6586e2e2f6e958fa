#pragma once
// The narrow interface behind the MIDI output and input components. Each
// kind of device (the built-in synthesizer, an ALSA port, the capture used
// by tests) is one backend, found by name in a table, the way FluidSynth
// picks its audio drivers. The platform layer fills the table at start-up
// (installMidiBackends in platform/midi_backends.h); the capture and feed
// backends of this folder need nothing from it.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kanolu
{

class MidiQueue;

// One whole MIDI message. Short messages live inline so that the audio and
// queue threads never allocate for them; a system-exclusive message keeps
// its bytes (F0 ... F7) in sysEx.
struct MidiMessage {
    std::array<uint8_t, 3> bytes{};
    uint8_t length = 0;
    QByteArray sysEx;

    const uint8_t *data() const
    {
        return sysEx.isEmpty() ? bytes.data() : reinterpret_cast<const uint8_t *>(sysEx.constData());
    }
    int size() const { return sysEx.isEmpty() ? length : static_cast<int>(sysEx.size()); }
    uint8_t status() const { return size() > 0 ? data()[0] : 0; }
};

// The message the fields describe, when a device may be sent it: never a
// meta event (status 255), a status below 128, a data byte outside 0..127
// or an empty or unframed system-exclusive message.
std::optional<MidiMessage> makeMidiMessage(int status, int data1, int data2, const QByteArray &sysEx);
// The length of the message of makeMidiMessage for a status other than
// system-exclusive, 0 where it gives none; for the queue, which keeps such
// messages as three bytes and a length.
int shortMessageLength(int status, int data1, int data2);
// The same for bytes as they arrive from a device.
MidiMessage midiMessageFromBytes(const uint8_t *bytes, size_t length);

// Remembers which notes sound on a device, so that closing it can release
// them. Any thread may note what it sends.
class SoundingNotes
{
public:
    void note(const MidiMessage &message);
    // The messages that silence what sounds now (note-offs, sustain off).
    std::vector<MidiMessage> releases() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::array<std::array<bool, 128>, 16> m_on{};
    std::array<bool, 16> m_sustain{};
};

class MidiOutputBackend
{
public:
    virtual ~MidiOutputBackend();

    // The output ports this backend offers as devices, by name.
    virtual QStringList portNames() { return {}; }
    virtual bool open(int port, QString &error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Backends with a clock of their own (the audio stream, a test clock)
    // run the queue themselves; the others are driven by a queue thread on
    // the monotonic clock.
    virtual bool runsQueue() const { return false; }
    virtual void attachQueue(std::shared_ptr<MidiQueue> queue) { (void)queue; }
    virtual void detachQueue() {}

    // Sends one message: writes it to the log, keeps the sounding notes and
    // hands it to the device. dueMs is the program time (programMilliseconds)
    // the message was due, or below 0 for now. Safe from the GUI thread and
    // the queue's thread at once.
    void deliver(const MidiMessage &message, double dueMs = -1);
    // Releases every note still sounding.
    void silence();

protected:
    // Hands one message to the device.
    virtual void write(const MidiMessage &message) = 0;

private:
    std::mutex m_sendMutex;
    SoundingNotes m_sounding;
};

class MidiInputBackend
{
public:
    using Receiver = std::function<void(const uint8_t *bytes, size_t length)>;
    using ErrorReceiver = std::function<void(int code, const QString &text)>;

    virtual ~MidiInputBackend();
    virtual QStringList portNames() { return {}; }
    // The receivers are set before open and may be called on any thread,
    // one whole message at a time.
    void setReceivers(Receiver receiver, ErrorReceiver errorReceiver)
    {
        m_receiver = std::move(receiver);
        m_errorReceiver = std::move(errorReceiver);
    }
    virtual bool open(int port, QString &error) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

protected:
    Receiver m_receiver;
    ErrorReceiver m_errorReceiver;
};

// The backend table. The device list is built from the backends named
// synthBackendName (devices -1 and 0) and portsBackendName (1 onwards).
inline constexpr char synthBackendName[] = "synth";
inline constexpr char portsBackendName[] = "alsa";

using MidiOutputFactory = std::function<std::shared_ptr<MidiOutputBackend>()>;
using MidiInputFactory = std::function<std::shared_ptr<MidiInputBackend>()>;
void registerMidiOutputBackend(const QString &name, MidiOutputFactory factory);
void registerMidiInputBackend(const QString &name, MidiInputFactory factory);
// An empty pointer when no backend of that name is registered.
std::shared_ptr<MidiOutputBackend> createMidiOutputBackend(const QString &name);
std::shared_ptr<MidiInputBackend> createMidiInputBackend(const QString &name);
QStringList midiOutputBackendNames();

// Our own ALSA client's name: its ports are never offered as devices.
inline constexpr char midiClientName[] = "Kanolu";

} // namespace kanolu
