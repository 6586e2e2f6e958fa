/*
 * Records sent messages with their times, and feeds made-up messages to an input. With the manual
 * clock, advanceTo steps from one due time to the next and has the attached queue dispatch to this
 * backend, whose write stamps each message with the current time. The mutex guards the recording,
 * the queue pointer and the manual clock, and is not held during a dispatch because write needs
 * it.
 */
#include "core/midi_capture.h"

#include "core/midi_queue.h"

#include <chrono>

namespace kanolu
{

CaptureBackend::CaptureBackend(Clock clock) : m_clock(clock), m_created(std::chrono::steady_clock::now()) {}

CaptureBackend::~CaptureBackend() = default;

bool CaptureBackend::open(int port, QString &error)
{
    (void)port;
    // A refused open leaves the count and the open state as they were.
    if (!m_openError.isEmpty()) {
        error = m_openError;
        return false;
    }
    ++m_openCount;
    m_open = true;
    return true;
}

void CaptureBackend::close()
{
    m_open = false;
}

void CaptureBackend::attachQueue(std::shared_ptr<MidiQueue> queue)
{
    std::lock_guard lock(m_mutex);
    m_queue = std::move(queue);
    // Forgetting the last token lets a non-zero token from the new queue count as a new start,
    // which sets the origin afresh.
    m_token = 0;
}

void CaptureBackend::detachQueue()
{
    std::lock_guard lock(m_mutex);
    m_queue.reset();
}

double CaptureBackend::now() const
{
    // Needs no lock, as m_created is set only in the constructor.
    if (m_clock == Clock::RealTime)
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_created)
            .count();
    std::lock_guard lock(m_mutex);
    return m_nowMs;
}

void CaptureBackend::advanceTo(double ms)
{
    // This copy keeps the queue alive if detachQueue runs during the loop. With no queue, only the
    // clock moves.
    std::shared_ptr<MidiQueue> queue;
    {
        std::lock_guard lock(m_mutex);
        queue = m_queue;
    }
    auto setNow = [this](double value) {
        std::lock_guard lock(m_mutex);
        m_nowMs = value;
    };
    // Messages go out one due time at a time, each at its own time, as a
    // device with a perfect clock would send them.
    while (queue) {
        const uint64_t token = queue->startToken();
        double origin;
        {
            std::lock_guard lock(m_mutex);
            // A changed token means the queue was started again, so its due times count from the
            // clock's present value.
            if (token != m_token) {
                m_token = token;
                m_originMs = m_nowMs;
            }
            origin = m_originMs;
        }
        const std::optional<int64_t> due = queue->nextDueNs(token);
        if (!due)
            break;
        // Due times are nanoseconds from the start: with an origin of 200, a due time of 5000000
        // falls at 205 ms, so advanceTo(204) stops before it.
        const double dueMs = origin + static_cast<double>(*due) / 1e6;
        if (dueMs > ms)
            break;
        // The clock never runs backwards here: a message already overdue is stamped with the
        // present time.
        setNow(std::max(dueMs, now()));
        queue->dispatchBefore(*due + 1, token, *this);
    }
    setNow(std::max(ms, now()));
}

std::vector<CapturedMessage> CaptureBackend::messages() const
{
    std::lock_guard lock(m_mutex);
    return m_messages;
}

void CaptureBackend::clearMessages()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

void CaptureBackend::write(const MidiMessage &message)
{
    // Read before locking, since now takes the same non-recursive mutex on the manual clock.
    const double time = now();
    std::lock_guard lock(m_mutex);
    m_messages.push_back(
        CapturedMessage{time, QByteArray(reinterpret_cast<const char *>(message.data()), message.size())});
}

FeedInputBackend::FeedInputBackend(QStringList ports) : m_ports(std::move(ports)) {}

bool FeedInputBackend::open(int port, QString &error)
{
    if (port < 0 || port >= m_ports.size()) {
        error = QStringLiteral("No MIDI input device %1").arg(port);
        return false;
    }
    // Set only for a valid port, so a failed open keeps the previous number.
    m_port = port;
    m_open = true;
    return true;
}

void FeedInputBackend::feed(const QByteArray &bytes)
{
    if (m_open && m_receiver)
        m_receiver(reinterpret_cast<const uint8_t *>(bytes.constData()), static_cast<size_t>(bytes.size()));
}

void FeedInputBackend::feed(std::initializer_list<int> bytes)
{
    QByteArray data;
    for (int b : bytes)
        data += static_cast<char>(b);
    feed(data);
}

void FeedInputBackend::raiseError(int code, const QString &text)
{
    // Unlike feed, this works while the backend is closed, so a failure can be raised at any time.
    if (m_errorReceiver)
        m_errorReceiver(code, text);
}

} // namespace kanolu
