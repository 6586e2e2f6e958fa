/*
 * Keeps time-stamped messages in a heap and hands those that are due to a backend, leaving an
 * event for the GUI thread after each one. One mutex guards the heap, the run state and the
 * events; functions ending in Locked expect it to be held already. A message enters through add,
 * alone or in a batch, waits until dispatchLocked finds it due, and leaves a TagSent event for
 * takeEvent to return. Calling start sets time 0 and changes the token that a driver with its own
 * clock must present. Other devices are served by a thread sleeping on m_changed.
 */
#include "core/midi_queue.h"

#include "core/midi_log.h"

#include <algorithm>

namespace kanolu
{

// Negative times count as 0. At 1000 ms a speed change of 25 gives 800 ms, and -25 gives 1250 ms.
int64_t scaledQueueTimeNs(int ms, int speedChange)
{
    // The product is formed in 128 bits because a late time multiplied by a large slowdown can
    // exceed 64 bits.
    const __int128 ns = static_cast<__int128>(std::max(ms, 0)) * 1000000;
    if (speedChange >= 0)
        return static_cast<int64_t>(ns * 100 / (100 + static_cast<__int128>(speedChange)));
    return static_cast<int64_t>(ns * (100 - static_cast<__int128>(speedChange)) / 100);
}

namespace
{
// Room for a large file, taken and touched when the queue is made, so the
// first tune played does not wait for the memory.
constexpr size_t initialEntries = 1 << 17;
} // namespace

MidiQueue::MidiQueue()
{
    // Resizing writes every entry, which reserve would not do, and clearing keeps the capacity.
    m_heap.resize(initialEntries);
    m_heap.clear();
    m_sysEx.clear();
}

// The standard heap functions keep the greatest element in front, so ranking the later message as
// greater puts the earliest first. At equal times the lower order number wins: orders 7 and 8 at
// 500 ms leave as 7, then 8.
bool MidiQueue::later(const Entry &a, const Entry &b)
{
    if (a.timeMs != b.timeMs)
        return a.timeMs > b.timeMs;
    return a.order > b.order;
}

// The order counter and the token run on, and m_notifyPending stays as it is: a notification
// already posted finds no event in takeEvent, which then resets the flag.
void MidiQueue::prepare()
{
    std::lock_guard lock(m_mutex);
    m_heap.clear();
    // Nothing queued refers to them any more.
    m_sysEx.clear();
    m_running = false;
    m_events.clear();
    m_firstEvent = 0;
    m_changed.notify_all();
}

void MidiQueue::setSpeedChange(int percent)
{
    std::lock_guard lock(m_mutex);
    m_speedChange = percent;
    m_changed.notify_all();
}

int MidiQueue::speedChange() const
{
    std::lock_guard lock(m_mutex);
    return m_speedChange;
}

MidiQueue::Entry MidiQueue::entryOf(int timeMs, int tag, const std::optional<MidiMessage> &message,
                                    std::vector<QByteArray> &sysEx)
{
    Entry entry{timeMs, tag, 0, {}, 0, 0};
    if (message && !message->sysEx.isEmpty()) {
        sysEx.push_back(message->sysEx);
        entry.sysEx = static_cast<uint32_t>(sysEx.size());
    } else if (message) {
        entry.bytes = message->bytes;
        entry.length = message->length;
    }
    return entry;
}

MidiQueue::Entry MidiQueue::entryOf(int timeMs, int tag, int status, int data1, int data2)
{
    // A length of 0 marks a message that must not be sent, so the entry keeps only its time and
    // tag.
    const int length = shortMessageLength(status, data1, data2);
    if (length == 0)
        return Entry{timeMs, tag, 0, {}, 0, 0};
    return Entry{timeMs,
                 tag,
                 0,
                 {static_cast<uint8_t>(status), static_cast<uint8_t>(length >= 2 ? data1 : 0),
                  static_cast<uint8_t>(length >= 3 ? data2 : 0)},
                 static_cast<uint8_t>(length),
                 0};
}

void MidiQueue::pushEntryLocked(const Entry &entry)
{
    m_heap.push_back(entry);
    m_heap.back().order = m_nextOrder++;
    std::push_heap(m_heap.begin(), m_heap.end(), later);
}

// Must be called once the heap is complete. Entries numbered from firstNewOrder on were just
// added, so a front entry with such a number is new and the sleeping thread has to work out its
// wait again.
void MidiQueue::notifyAddedLocked(bool wasEmpty, uint64_t firstNewOrder)
{
    if (!m_running || m_heap.empty())
        return;
    // Only a new first message can bring the driver's next wake forward.
    if (m_heap.front().order >= firstNewOrder)
        m_changed.notify_all();
    if (wasEmpty && m_driverWake)
        m_driverWake();
}

void MidiQueue::add(int timeMs, int tag, const std::optional<MidiMessage> &message)
{
    std::lock_guard lock(m_mutex);
    const bool wasEmpty = m_heap.empty();
    const uint64_t firstNew = m_nextOrder;
    pushEntryLocked(entryOf(timeMs, tag, message, m_sysEx));
    notifyAddedLocked(wasEmpty, firstNew);
}

void MidiQueue::add(MidiQueueBatch &batch)
{
    std::lock_guard lock(m_mutex);
    const bool wasEmpty = m_heap.empty();
    const uint64_t firstNew = m_nextOrder;
    // Taken before the insertion below, because places in the batch count from its own list: place
    // 2 joining 3 stored messages becomes 5, read back as m_sysEx[4].
    const auto sysExBase = static_cast<uint32_t>(m_sysEx.size());
    m_sysEx.insert(m_sysEx.end(), std::make_move_iterator(batch.m_sysEx.begin()),
                   std::make_move_iterator(batch.m_sysEx.end()));
    const std::vector<Entry> &entries = batch.m_entries;
    m_heap.reserve(m_heap.size() + entries.size());
    // A file's messages come in time order into an emptied queue: in that
    // order they already form a heap, and sifting each one would only
    // confirm it.
    const bool inOrder =
        wasEmpty && std::is_sorted(entries.begin(), entries.end(),
                                   [](const Entry &a, const Entry &b) { return a.timeMs < b.timeMs; });
    for (const Entry &entry : entries) {
        m_heap.push_back(entry);
        Entry &queued = m_heap.back();
        queued.order = m_nextOrder++;
        if (queued.sysEx != 0)
            queued.sysEx += sysExBase;
        if (!inOrder)
            std::push_heap(m_heap.begin(), m_heap.end(), later);
    }
    batch.m_entries.clear();
    batch.m_sysEx.clear();
    notifyAddedLocked(wasEmpty, firstNew);
}

void MidiQueue::reserve(size_t messages)
{
    std::lock_guard lock(m_mutex);
    m_heap.reserve(m_heap.size() + messages);
}

void MidiQueue::start()
{
    std::lock_guard lock(m_mutex);
    m_running = true;
    ++m_token;
    m_startTime = Clock::now();
    if (m_heap.empty())
        pushEventLocked(Event{Event::QueueEmpty, 0});
    m_changed.notify_all();
    if (m_driverWake)
        m_driverWake();
}

void MidiQueue::stop()
{
    std::lock_guard lock(m_mutex);
    m_running = false;
    m_events.clear();
    m_firstEvent = 0;
    m_changed.notify_all();
}

bool MidiQueue::isRunning() const
{
    std::lock_guard lock(m_mutex);
    return m_running;
}

int MidiQueue::size() const
{
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_heap.size());
}

std::optional<MidiQueue::Event> MidiQueue::takeEvent()
{
    std::lock_guard lock(m_mutex);
    if (m_firstEvent >= m_events.size()) {
        m_events.clear();
        m_firstEvent = 0;
        m_notifyPending = false;
        return std::nullopt;
    }
    // The GUI thread is taking events: what comes from now on is posted
    // afresh, since a handler of this event may wait in an event loop of
    // its own (a dialog) and never come back for the rest meanwhile.
    m_notifyPending = false;
    return m_events[m_firstEvent++];
}

void MidiQueue::setNotifier(std::function<void()> notifier)
{
    std::lock_guard lock(m_mutex);
    m_notifier = std::move(notifier);
}

void MidiQueue::setDriverWake(std::function<void()> wake)
{
    std::lock_guard lock(m_mutex);
    m_driverWake = std::move(wake);
}

// The notifier runs with the mutex held, so it must not call back into the queue. One call covers
// all events pushed until takeEvent next clears m_notifyPending.
void MidiQueue::pushEventLocked(Event event)
{
    m_events.push_back(event);
    if (!m_notifyPending && m_notifier) {
        m_notifyPending = true;
        m_notifier();
    }
}

uint64_t MidiQueue::startToken() const
{
    std::lock_guard lock(m_mutex);
    return m_token;
}

std::optional<int64_t> MidiQueue::nextDueNs(uint64_t token) const
{
    std::lock_guard lock(m_mutex);
    if (!m_running || token != m_token || m_heap.empty())
        return std::nullopt;
    return scaledQueueTimeNs(m_heap.front().timeMs, m_speedChange);
}

void MidiQueue::dispatchBefore(int64_t limitNs, uint64_t token, MidiOutputBackend &backend, double originMs)
{
    std::lock_guard lock(m_mutex);
    if (!m_running || token != m_token)
        return;
    dispatchLocked(limitNs, backend, originMs);
}

void MidiQueue::dispatchLocked(int64_t limitNs, MidiOutputBackend &backend, double originMs)
{
    bool sent = false;
    int64_t dueNs = 0;
    // The limit itself is excluded, and the due time is worked out afresh for each front entry.
    while (!m_heap.empty() && (dueNs = scaledQueueTimeNs(m_heap.front().timeMs, m_speedChange)) < limitNs) {
        // This moves the earliest entry to the back of the vector, where it can be copied and
        // removed cheaply.
        std::pop_heap(m_heap.begin(), m_heap.end(), later);
        const Entry entry = m_heap.back();
        m_heap.pop_back();
        // Sent under the lock, so that once stop() returns nothing more goes out.
        if (entry.sysEx != 0 || entry.length != 0) {
            MidiMessage message;
            if (entry.sysEx != 0) {
                message.sysEx = m_sysEx[entry.sysEx - 1];
            } else {
                message.bytes = entry.bytes;
                message.length = entry.length;
            }
            backend.deliver(message, originMs < 0 ? -1 : originMs + static_cast<double>(dueNs) / 1e6);
        }
        pushEventLocked(Event{Event::TagSent, entry.tag});
        sent = true;
    }
    // Raised only by a call that took something off the heap, so a driver polling an empty queue
    // does not repeat it.
    if (sent && m_heap.empty())
        pushEventLocked(Event{Event::QueueEmpty, 0});
}

MidiQueueThread::MidiQueueThread(std::shared_ptr<MidiQueue> queue, std::shared_ptr<MidiOutputBackend> backend)
    : m_queue(std::move(queue)), m_backend(std::move(backend))
{
    m_thread = std::thread([this] { run(); });
}

// The flag is set under the queue's mutex so that the thread cannot miss the wake between testing
// m_quit and starting to wait. The join follows the unlock, since the thread needs the mutex to
// leave its wait.
MidiQueueThread::~MidiQueueThread()
{
    {
        std::lock_guard lock(m_queue->m_mutex);
        m_quit = true;
        m_queue->m_changed.notify_all();
    }
    m_thread.join();
}

void MidiQueueThread::run()
{
    MidiQueue &queue = *m_queue;
    std::unique_lock lock(queue.m_mutex);
    while (!m_quit) {
        if (!queue.m_running || queue.m_heap.empty()) {
            // Waiting releases the mutex, and every condition is tested again afterwards, as a
            // wake may be spurious or mean quit, stop or a new start.
            queue.m_changed.wait(lock);
            continue;
        }
        const auto due =
            queue.m_startTime +
            std::chrono::nanoseconds(scaledQueueTimeNs(queue.m_heap.front().timeMs, queue.m_speedChange));
        const auto now = MidiQueue::Clock::now();
        if (now < due) {
            queue.m_changed.wait_until(lock, due);
            continue;
        }
        const int64_t elapsed =
            std::chrono::duration_cast<std::chrono::nanoseconds>(now - queue.m_startTime).count();
        // One nanosecond is added because the limit is exclusive: a message due exactly at the
        // elapsed time would otherwise stay queued and the loop would come straight back to it.
        queue.dispatchLocked(elapsed + 1, *m_backend, programMilliseconds(queue.m_startTime));
    }
}

} // namespace kanolu
