/*
 * Buffers MIDI messages in memory and appends them to a text file from a separate thread. Senders
 * pass through logMidiMessage to add, which copies the message into m_pending; the writer thread
 * wakes, waits briefly for more, and writeOut swaps the whole batch out, formats it and appends
 * it. Two locks keep this apart: m_mutex covers the buffer for short moments, m_fileMutex the slow
 * file work. Where both are needed, m_fileMutex is taken first.
 */
#include "core/midi_log.h"

#include <QFile>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kanolu
{

namespace
{
using SteadyClock = std::chrono::steady_clock;
// Taken while the program's static objects are set up, before main.
const SteadyClock::time_point programStart = SteadyClock::now();

struct LogRecord {
    double dueMs;
    double sentMs;
    uint8_t length;
    // Messages of up to three bytes are held here without an allocation. longMessage is then
    // empty, which is how writeOut tells the two kinds apart.
    uint8_t bytes[3];
    std::string longMessage; // system-exclusive messages only
};

class MidiLog
{
public:
    MidiLog()
    {
        const QByteArray path = qgetenv("KANOLU_MIDI_LOG");
        if (!path.isEmpty())
            open(QString::fromLocal8Bit(path));
    }

    // Destroying a std::thread that is still joinable ends the program, so the writer must be
    // joined here.
    ~MidiLog() { close(); }

    std::atomic<bool> enabled{false};

    void open(const QString &path)
    {
        // Must come before the lock: close ends in writeOut, which takes m_fileMutex itself and
        // would deadlock. It also sends records still waiting to the old path before m_path
        // changes.
        close();
        std::lock_guard lock(m_fileMutex);
        m_path = path;
        if (m_path.isEmpty())
            return;
        m_pending.reserve(4096);
        // Reset before the thread starts, or run would return at once.
        m_quit = false;
        m_writer = std::thread([this] { run(); });
        enabled = true;
    }

    void close()
    {
        enabled = false;
        {
            std::lock_guard lock(m_mutex);
            // Set under m_mutex so that the writer cannot miss it between testing its condition
            // and falling asleep. After the join, writeOut picks up whatever the thread left
            // behind; with no thread running, close skips the join.
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_writer.joinable())
            m_writer.join();
        writeOut();
    }

    void add(double dueMs, double sentMs, const uint8_t *bytes, int length)
    {
        LogRecord record{dueMs, sentMs, 0, {0, 0, 0}, {}};
        if (length <= 3) {
            record.length = static_cast<uint8_t>(length);
            for (int i = 0; i < length; ++i)
                record.bytes[i] = bytes[i];
        } else {
            record.longMessage.assign(reinterpret_cast<const char *>(bytes), static_cast<size_t>(length));
        }
        std::lock_guard lock(m_mutex);
        m_pending.push_back(std::move(record));
        // One wake per batch: the writer takes everything logged meanwhile.
        if (m_pending.size() == 1)
            m_wake.notify_all();
    }

    void flush() { writeOut(); }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_quit) {
            // Sleeps until there is something to write.
            m_wake.wait(lock, [this] { return m_quit || !m_pending.empty(); });
            // Then gathers what follows for a moment, so that a burst of
            // messages is written in one go.
            m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_quit; });
            // writeOut takes m_mutex itself, and senders must be able to add while the file is
            // written.
            lock.unlock();
            writeOut();
            lock.lock();
        }
    }

    void writeOut()
    {
        // Held from the swap to the end of the write, so a flush and the writer thread cannot
        // append their batches out of order.
        std::lock_guard fileLock(m_fileMutex);
        std::vector<LogRecord> batch;
        {
            std::lock_guard lock(m_mutex);
            batch.swap(m_pending);
            // The swap leaves a vector without capacity; reserving here spares senders from
            // growing it under the lock for the first 4096 records.
            m_pending.reserve(4096);
        }
        if (batch.empty() || m_path.isEmpty())
            return;
        QByteArray text;
        for (const LogRecord &record : batch) {
            if (record.longMessage.empty())
                text += formatMidiLogLine(record.dueMs, record.sentMs, record.bytes, record.length);
            else
                text += formatMidiLogLine(record.dueMs, record.sentMs,
                                          reinterpret_cast<const uint8_t *>(record.longMessage.data()),
                                          static_cast<int>(record.longMessage.size()));
            text += '\n';
        }
        QFile file(m_path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append))
            file.write(text);
    }

    std::mutex m_mutex; // guards m_pending and m_quit
    std::condition_variable m_wake;
    std::vector<LogRecord> m_pending;
    bool m_quit = false;
    std::mutex m_fileMutex; // one writer at a time, in order
    QString m_path;
    std::thread m_writer;
};

MidiLog &midiLog()
{
    static MidiLog log;
    return log;
}
} // namespace

double programMilliseconds()
{
    return programMilliseconds(SteadyClock::now());
}

double programMilliseconds(SteadyClock::time_point at)
{
    // A time before the program's start gives a negative value.
    return std::chrono::duration<double, std::milli>(at - programStart).count();
}

bool midiLogEnabled()
{
    // Relaxed order is enough, as the flag only decides whether to log; the records themselves
    // pass under m_mutex.
    return midiLog().enabled.load(std::memory_order_relaxed);
}

void logMidiMessage(double dueMs, double sentMs, const uint8_t *bytes, int length)
{
    MidiLog &log = midiLog();
    if (log.enabled.load(std::memory_order_relaxed))
        log.add(dueMs, sentMs, bytes, length);
}

QByteArray formatMidiLogLine(double dueMs, double sentMs, const uint8_t *bytes, int length)
{
    // to_chars never looks at the locale, unlike printf once Qt has set it.
    char number[64];
    auto result = std::to_chars(number, number + sizeof number, dueMs, std::chars_format::fixed, 3);
    QByteArray line(number, result.ptr - number);
    line += ' ';
    result = std::to_chars(number, number + sizeof number, sentMs, std::chars_format::fixed, 3);
    line.append(number, result.ptr - number);
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < length; ++i) {
        line += ' ';
        // High half first: 0x3C gives 3 and then 12, written as 3C.
        line += digits[bytes[i] >> 4];
        line += digits[bytes[i] & 0x0F];
    }
    return line;
}

void setMidiLogFile(const QString &path)
{
    midiLog().open(path);
}

void flushMidiLog()
{
    midiLog().flush();
}

} // namespace kanolu
