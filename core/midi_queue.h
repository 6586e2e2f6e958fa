#pragma once
// The output's queue of time-stamped, tagged messages and its time base.
//
// The GUI thread fills and starts it; a driver sends what is due. A driver
// is either the queue thread below (a device without a clock of its own,
// timed on the monotonic clock) or a backend that keeps its own clock: the
// built-in synthesizer runs the queue from the count of rendered samples,
// the capture backend of the tests from a clock they step by hand.
//
// Messages go out in time order, equal times in the order queued. Times are
// kept as queued (whole milliseconds from the start) and scaled by the
// speed change when they are compared, so messages queued at any moment
// share the time base of start().
#include "core/midi_backend.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace kanolu
{

class MidiQueueBatch;

// Nanoseconds from the queue's start at which a message queued at ms plays:
// the queue runs 1 + s/100 times as fast for s >= 0 and 1 + |s|/100 times
// as slow for s < 0.
int64_t scaledQueueTimeNs(int ms, int speedChange);

class MidiQueue
{
public:
    using Clock = std::chrono::steady_clock;

    MidiQueue();

    struct Event {
        enum Kind { TagSent, QueueEmpty } kind;
        int tag;
    };

    // GUI thread.
    // Empties the queue and stops it; events not yet taken are dropped.
    void prepare();
    void setSpeedChange(int percent);
    int speedChange() const;
    // An empty message is never sent, yet raises its tag in its turn.
    void add(int timeMs, int tag, const std::optional<MidiMessage> &message);
    // Adds every message of the batch, in its order, as add() would one by
    // one, under one hold of the lock; the batch is left empty.
    void add(MidiQueueBatch &batch);
    // Room for that many more messages, taken at once rather than grown
    // step by step while a large file is queued.
    void reserve(size_t messages);
    // Time 0 is now. With nothing queued, queueEmpty is raised at once.
    void start();
    // Stops sending; what is queued stays. Events not yet taken are dropped.
    void stop();
    bool isRunning() const;
    int size() const;
    // The events of the sends so far, oldest first, one at a time so that a
    // handler that stops the queue drops the rest.
    std::optional<Event> takeEvent();
    // Called on the sending thread when events begin to wait; it only
    // posts, so the GUI thread takes them in its own time.
    void setNotifier(std::function<void()> notifier);

    // Drivers with a clock of their own. The token changes with every
    // start; a driver sets its origin when it sees a new token and passes
    // it back, so a start that comes between two of its calls cannot be
    // measured from the old origin.
    uint64_t startToken() const;
    // When the queue runs under that token: the time of its first message.
    std::optional<int64_t> nextDueNs(uint64_t token) const;
    // Sends, in order, every message due before limitNs from the origin.
    // originMs: the program time (programMilliseconds) of the origin, from
    // which the log tells when each message was due; below 0 if unknown.
    void dispatchBefore(int64_t limitNs, uint64_t token, MidiOutputBackend &backend, double originMs = -1);
    // A driver that rests while nothing is due is called, under the
    // queue's lock, when that changes: at a start and when a message comes
    // to a running queue that had none. It must only post.
    void setDriverWake(std::function<void()> wake);

private:
    friend class MidiQueueThread;
    friend class MidiQueueBatch;

    // Small and plain, so that a large file's entries move quickly through
    // the heap and take few pages: a system-exclusive message's bytes are
    // kept aside in m_sysEx, and the entry holds its place there plus one.
    struct Entry {
        int timeMs;
        int tag;
        uint64_t order;
        std::array<uint8_t, 3> bytes;
        uint8_t length; // 0 with sysEx 0: no message, only the tag
        uint32_t sysEx;
    };
    static bool later(const Entry &a, const Entry &b);
    // The entry of a message, its system-exclusive bytes (if any) put at
    // the end of `sysEx`; its order is given when it is queued.
    static Entry entryOf(int timeMs, int tag, const std::optional<MidiMessage> &message,
                         std::vector<QByteArray> &sysEx);
    // A message other than system-exclusive from its fields, as
    // makeMidiMessage would make it, with no message in between.
    static Entry entryOf(int timeMs, int tag, int status, int data1, int data2);
    void pushEntryLocked(const Entry &entry);
    // Wakes the drivers when a running queue's first message is new.
    void notifyAddedLocked(bool wasEmpty, uint64_t firstNewOrder);
    void pushEventLocked(Event event);
    void dispatchLocked(int64_t limitNs, MidiOutputBackend &backend, double originMs);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Entry> m_heap;
    std::vector<QByteArray> m_sysEx;
    uint64_t m_nextOrder = 0;
    int m_speedChange = 0;
    bool m_running = false;
    uint64_t m_token = 0;
    Clock::time_point m_startTime;
    std::vector<Event> m_events;
    size_t m_firstEvent = 0;
    bool m_notifyPending = false;
    std::function<void()> m_notifier;
    std::function<void()> m_driverWake;
};

// Messages gathered away from the queue's lock and added at once, so that
// a large file takes the lock once instead of once per message: the
// sending thread is never kept waiting while the file is read through.
class MidiQueueBatch
{
public:
    void reserve(size_t messages) { m_entries.reserve(messages); }
    void add(int timeMs, int tag, const std::optional<MidiMessage> &message)
    {
        m_entries.push_back(MidiQueue::entryOf(timeMs, tag, message, m_sysEx));
    }
    // Any status but system-exclusive (240), checked as makeMidiMessage does.
    void add(int timeMs, int tag, int status, int data1, int data2)
    {
        m_entries.push_back(MidiQueue::entryOf(timeMs, tag, status, data1, data2));
    }
    size_t size() const { return m_entries.size(); }

private:
    friend class MidiQueue;
    std::vector<MidiQueue::Entry> m_entries;
    std::vector<QByteArray> m_sysEx;
};

// Sends the queue to a device on the monotonic clock from a thread of its
// own, for devices without a clock of their own.
class MidiQueueThread
{
public:
    MidiQueueThread(std::shared_ptr<MidiQueue> queue, std::shared_ptr<MidiOutputBackend> backend);
    ~MidiQueueThread();
    MidiQueueThread(const MidiQueueThread &) = delete;
    MidiQueueThread &operator=(const MidiQueueThread &) = delete;

private:
    void run();

    std::shared_ptr<MidiQueue> m_queue;
    std::shared_ptr<MidiOutputBackend> m_backend;
    bool m_quit = false; // guarded by the queue's mutex
    std::thread m_thread;
};

} // namespace kanolu
