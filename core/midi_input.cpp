/*
 * Takes MIDI messages on an input device's thread and keeps them in a list for the GUI thread. The
 * backend calls receive, which filters a message, appends it under m_mutex and posts
 * deliverArrivals unless a call is already pending. That emits messagesArrived, and the reader
 * takes messages from the front with nextMessage. The started, enabled and filter switches are
 * atomics, so receive tests them without the lock.
 */
#include "core/midi_input.h"

#include "core/midi_backend.h"

#include <QPointer>

namespace kanolu
{

namespace
{
// More unread messages than this means nobody reads them; later ones are
// dropped and reported once.
constexpr size_t maxWaiting = 8192;
} // namespace

MidiInput::MidiInput(QObject *parent) : QObject(parent)
{
    for (auto &filtered : m_filter)
        filtered = false;
}

MidiInput::~MidiInput()
{
    closeInput();
}

void MidiInput::listPorts()
{
    if (m_override) {
        m_portNames = m_override->portNames();
        return;
    }
    if (!m_lister)
        m_lister = createMidiInputBackend(QString::fromLatin1(portsBackendName));
    m_portNames = m_lister ? m_lister->portNames() : QStringList();
}

int MidiInput::inputDeviceCount()
{
    listPorts();
    return static_cast<int>(m_portNames.size());
}

QString MidiInput::inputDeviceName(int device) const
{
    if (device >= 0 && device < m_portNames.size())
        return m_portNames.at(device);
    return {};
}

bool MidiInput::openInput()
{
    closeInput();
    m_error.clear();
    // The list is read again only when the index lies beyond the known names, for instance device
    // 0 before any listing (0 >= 0). A negative device skips this and fails below.
    if (m_device >= m_portNames.size())
        listPorts();
    if (m_device < 0 || m_device >= m_portNames.size()) {
        m_error = QStringLiteral("There is no MIDI input device %1.").arg(m_device);
        return false;
    }
    std::shared_ptr<MidiInputBackend> backend = m_override;
    if (!backend)
        backend = createMidiInputBackend(QString::fromLatin1(portsBackendName));
    if (!backend) {
        m_error = QStringLiteral("MIDI ports are not available.");
        return false;
    }
    // The receivers go in before open, since messages may arrive as soon as it succeeds. They
    // capture this, so a failed open takes them out again; an override backend lives on in
    // m_override.
    backend->setReceivers([this](const uint8_t *bytes, size_t length) { receive(bytes, length); },
                          [this](int code, const QString &text) { reportError(code, text); });
    QString error;
    if (!backend->open(m_device, error)) {
        backend->setReceivers({}, {});
        m_error = error.isEmpty() ? QStringLiteral("The MIDI input device could not be opened.") : error;
        return false;
    }
    m_backend = backend;
    return true;
}

void MidiInput::startInput()
{
    if (m_backend)
        m_started = true;
}

void MidiInput::stopInput()
{
    m_started = false;
}

void MidiInput::closeInput()
{
    m_started = false;
    if (m_backend) {
        // Closing waits for the device's thread, so no receiver runs after it.
        m_backend->close();
        m_backend->setReceivers({}, {});
        m_backend.reset();
    }
    // m_notifyPending stays as it is: a call already posted still runs, finds the list empty and
    // emits nothing.
    std::lock_guard lock(m_mutex);
    m_waiting.clear();
    m_overflowed = false;
}

int MidiInput::inputState() const
{
    if (!m_backend)
        return 0;
    return m_started ? 2 : 1;
}

void MidiInput::setStatusFilter(int status, bool filtered)
{
    if (status >= 0 && status < 256)
        m_filter[static_cast<size_t>(status)] = filtered;
}

bool MidiInput::statusFilter(int status) const
{
    return status >= 0 && status < 256 && m_filter[static_cast<size_t>(status)];
}

void MidiInput::receive(const uint8_t *bytes, size_t length)
{
    // The length test comes first because the later ones read bytes[0]. Values below 0x80 are data
    // bytes, not a status, and are dropped.
    if (length == 0 || !m_started || !m_enabled || m_filter[bytes[0]] || bytes[0] < 0x80)
        return;
    Message message{bytes[0], 0, 0, {}};
    if (bytes[0] == 0xF0) {
        message.sysEx = QByteArray(reinterpret_cast<const char *>(bytes), static_cast<qsizetype>(length));
    } else {
        // Absent data bytes count as 0: C0 05 becomes status 192, data1 5, data2 0.
        message.data1 = length > 1 ? bytes[1] : 0;
        message.data2 = length > 2 ? bytes[2] : 0;
    }
    bool notify = false;
    bool overflow = false;
    {
        std::lock_guard lock(m_mutex);
        // A full list drops the new message and keeps the older ones. With 8192 waiting, the first
        // drop is reported; later ones are silent until nextMessage clears m_overflowed.
        if (m_waiting.size() >= maxWaiting) {
            overflow = !m_overflowed;
            m_overflowed = true;
        } else {
            m_waiting.push_back(std::move(message));
            notify = !m_notifyPending;
            m_notifyPending = true;
        }
    }
    if (overflow)
        reportError(inputErrorOverflow,
                    QStringLiteral("MIDI input messages were lost: too many waited unread."));
    if (notify)
        QMetaObject::invokeMethod(
            this, [this] { deliverArrivals(); }, Qt::QueuedConnection);
}

void MidiInput::reportError(int code, const QString &text)
{
    QMetaObject::invokeMethod(
        this, [this, code, text] { emit inputError(code, text); }, Qt::QueuedConnection);
}

void MidiInput::deliverArrivals()
{
    {
        std::lock_guard lock(m_mutex);
        // Cleared before the signal, so a message arriving while handlers run posts a new call.
        // The lock ends before the emit because handlers call messagesWaiting and the other
        // getters, which take the same non-recursive mutex.
        m_notifyPending = false;
        if (m_waiting.empty())
            return;
    }
    emit messagesArrived();
}

// The caller must hold m_mutex and may use the pointer only while holding it.
const MidiInput::Message *MidiInput::front() const
{
    return m_waiting.empty() ? nullptr : &m_waiting.front();
}

int MidiInput::messagesWaiting() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_waiting.size());
}

int MidiInput::inputStatus() const
{
    std::lock_guard lock(m_mutex);
    const Message *message = front();
    return message ? message->status : 0;
}

int MidiInput::inputData1() const
{
    std::lock_guard lock(m_mutex);
    const Message *message = front();
    return message ? message->data1 : 0;
}

int MidiInput::inputData2() const
{
    std::lock_guard lock(m_mutex);
    const Message *message = front();
    return message ? message->data2 : 0;
}

QByteArray MidiInput::inputSysEx() const
{
    std::lock_guard lock(m_mutex);
    const Message *message = front();
    return message ? message->sysEx : QByteArray();
}

void MidiInput::nextMessage()
{
    std::lock_guard lock(m_mutex);
    if (!m_waiting.empty())
        m_waiting.pop_front();
    // Reporting is rearmed only at 4095 messages or fewer, so a list hovering near its limit gives
    // one report, not many.
    if (m_waiting.size() < maxWaiting / 2)
        m_overflowed = false;
}

void MidiInput::setBackendOverride(std::shared_ptr<MidiInputBackend> backend)
{
    closeInput();
    m_override = std::move(backend);
    // With no names known, the next openInput with a valid index lists the ports of the new
    // source.
    m_portNames.clear();
}

MidiInput &MIDIInput1()
{
    static MidiInput input;
    return input;
}

} // namespace kanolu
