/*
 * Builds and checks MIDI messages, sends them to output devices and keeps the table of named
 * backend factories. An output message enters through deliver, which logs it, records its effect
 * in the sounding notes and passes it to the device's write. silence asks those notes for releases
 * and sends them back through deliver, so they are logged and tracked like other messages. The
 * factory table is shared by the whole program behind one mutex, and a backend must be registered
 * before it can be created by name.
 */
#include "core/midi_backend.h"

#include "core/midi_log.h"

#include <map>

namespace kanolu
{

namespace
{
bool isDataByte(int value)
{
    return value >= 0 && value <= 127;
}

// The length of a message by its status, 0 for those never sent alone
// (system-exclusive framing, the undefined system statuses, meta events).
int messageLength(int status)
{
    // Channel messages: 0xC0 to 0xDF carry one data byte, the others two, so 0xC5 gives 2 and 0x95
    // gives 3.
    if (status >= 0x80 && status <= 0xEF)
        return (status >= 0xC0 && status <= 0xDF) ? 2 : 3;
    switch (status) {
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    case 0xF6:
    case 0xF8:
    case 0xFA:
    case 0xFB:
    case 0xFC:
    case 0xFE:
        return 1;
    default:
        return 0;
    }
}
} // namespace

int shortMessageLength(int status, int data1, int data2)
{
    // Only the data bytes the message uses are checked: status 0xC0 with data1 5 and data2 500
    // still gives 2, while 0x90 with the same data gives 0.
    const int length = messageLength(status);
    if ((length >= 2 && !isDataByte(data1)) || (length >= 3 && !isDataByte(data2)))
        return 0;
    return length;
}

std::optional<MidiMessage> makeMidiMessage(int status, int data1, int data2, const QByteArray &sysEx)
{
    MidiMessage message;
    if (status == 0xF0) {
        // The size test must come first, as front and back need a non-empty array. F0 F7 with
        // nothing between passes.
        if (sysEx.size() < 2 || static_cast<uint8_t>(sysEx.front()) != 0xF0 ||
            static_cast<uint8_t>(sysEx.back()) != 0xF7)
            return std::nullopt;
        for (qsizetype i = 1; i + 1 < sysEx.size(); ++i)
            if (static_cast<uint8_t>(sysEx[i]) > 127)
                return std::nullopt;
        message.sysEx = sysEx;
        return message;
    }
    const int length = shortMessageLength(status, data1, data2);
    if (length == 0)
        return std::nullopt;
    // Data bytes the message does not use are stored as 0, whatever the caller passed.
    message.length = static_cast<uint8_t>(length);
    message.bytes = {static_cast<uint8_t>(status), static_cast<uint8_t>(length >= 2 ? data1 : 0),
                     static_cast<uint8_t>(length >= 3 ? data2 : 0)};
    return message;
}

MidiMessage midiMessageFromBytes(const uint8_t *bytes, size_t length)
{
    MidiMessage message;
    if (length == 0)
        return message;
    // F0 goes to sysEx even when the message is three bytes or shorter, and anything longer than
    // three bytes cannot fit inline.
    if (bytes[0] == 0xF0 || length > 3) {
        message.sysEx = QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(length));
        return message;
    }
    message.length = static_cast<uint8_t>(length);
    for (size_t i = 0; i < length; ++i)
        message.bytes[i] = bytes[i];
    return message;
}

void SoundingNotes::note(const MidiMessage &message)
{
    if (message.size() < 3 || !message.sysEx.isEmpty())
        return;
    const uint8_t status = message.bytes[0];
    const int channel = status & 0x0F;
    const uint8_t data1 = message.bytes[1];
    const uint8_t data2 = message.bytes[2];
    std::lock_guard lock(m_mutex);
    switch (status & 0xF0) {
    case 0x90:
        // A note-on with velocity 0 counts as a note-off.
        m_on[channel][data1] = data2 > 0;
        break;
    case 0x80:
        m_on[channel][data1] = false;
        break;
    case 0xB0:
        // The sustain pedal is down from value 64 up. Controllers 120 and 123 end the channel's
        // notes but leave the pedal flag, so releases still lifts a held pedal.
        if (data1 == 64)
            m_sustain[channel] = data2 >= 64;
        else if (data1 == 120 || data1 == 123)
            m_on[channel].fill(false);
        break;
    default:
        break;
    }
}

// Returns a list of its own, so the lock is free again when silence delivers the messages: deliver
// calls note, which takes the same non-recursive mutex. Dereferencing the results of
// makeMidiMessage relies on each status and data byte here being in range.
std::vector<MidiMessage> SoundingNotes::releases() const
{
    std::vector<MidiMessage> result;
    std::lock_guard lock(m_mutex);
    for (int channel = 0; channel < 16; ++channel) {
        if (m_sustain[channel])
            result.push_back(*makeMidiMessage(0xB0 | channel, 64, 0, {}));
        for (int note = 0; note < 128; ++note)
            if (m_on[channel][note])
                result.push_back(*makeMidiMessage(0x80 | channel, note, 0, {}));
    }
    return result;
}

void SoundingNotes::clear()
{
    std::lock_guard lock(m_mutex);
    for (auto &channel : m_on)
        channel.fill(false);
    m_sustain.fill(false);
}

MidiOutputBackend::~MidiOutputBackend() = default;

void MidiOutputBackend::deliver(const MidiMessage &message, double dueMs)
{
    // Held through all three steps, so the log, the sounding notes and the device get messages in
    // the same order when two threads send at once.
    std::lock_guard lock(m_sendMutex);
    if (midiLogEnabled()) {
        // Without a due time, the sending time is logged as both. A message due at 100 and sent at
        // 103 is logged with 100 and 103.
        const double sentMs = programMilliseconds();
        logMidiMessage(dueMs < 0 ? sentMs : dueMs, sentMs, message.data(), message.size());
    }
    m_sounding.note(message);
    write(message);
}

void MidiOutputBackend::silence()
{
    for (const MidiMessage &release : m_sounding.releases())
        deliver(release);
    m_sounding.clear();
}

MidiInputBackend::~MidiInputBackend() = default;

namespace
{
struct BackendTable {
    std::mutex mutex;
    std::map<QString, MidiOutputFactory> outputs;
    std::map<QString, MidiInputFactory> inputs;
};

BackendTable &backendTable()
{
    // Built on first use, so registering works even while other static objects are still being
    // constructed.
    static BackendTable table;
    return table;
}
} // namespace

void registerMidiOutputBackend(const QString &name, MidiOutputFactory factory)
{
    std::lock_guard lock(backendTable().mutex);
    // Registering a name again replaces its earlier factory.
    backendTable().outputs[name] = std::move(factory);
}

void registerMidiInputBackend(const QString &name, MidiInputFactory factory)
{
    std::lock_guard lock(backendTable().mutex);
    backendTable().inputs[name] = std::move(factory);
}

std::shared_ptr<MidiOutputBackend> createMidiOutputBackend(const QString &name)
{
    // The factory is copied under the lock but called after it is released, so it may use the
    // table itself and a slow one holds up nobody else. An empty factory gives a null pointer,
    // just as an unknown name does.
    MidiOutputFactory factory;
    {
        std::lock_guard lock(backendTable().mutex);
        auto it = backendTable().outputs.find(name);
        if (it == backendTable().outputs.end())
            return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

std::shared_ptr<MidiInputBackend> createMidiInputBackend(const QString &name)
{
    MidiInputFactory factory;
    {
        std::lock_guard lock(backendTable().mutex);
        auto it = backendTable().inputs.find(name);
        if (it == backendTable().inputs.end())
            return nullptr;
        factory = it->second;
    }
    return factory ? factory() : nullptr;
}

QStringList midiOutputBackendNames()
{
    std::lock_guard lock(backendTable().mutex);
    // The names come out in the map's sorted order, not the order of registration.
    QStringList names;
    for (const auto &entry : backendTable().outputs)
        names << entry.first;
    return names;
}

} // namespace kanolu
