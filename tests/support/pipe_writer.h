#pragma once
// A named pipe for tests of code that must never wait on one. Should the
// code open it all the same, the reader would wait for ever for a writer;
// after a bound this one opens the pipe for writing and closes it again,
// which lets the reader go (it reads an empty pipe), so that the test fails
// instead of hanging. hadToRelease says whether that was needed.
#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace kanolu::testing
{

class PipeWriterOfLastResort
{
public:
    explicit PipeWriterOfLastResort(const QString &path,
                                    std::chrono::milliseconds bound = std::chrono::milliseconds(3000))
        : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (!m_made)
            return;
        m_thread = std::thread([this, bound] {
            std::unique_lock lock(m_mutex);
            // Waits the bound out unless the test ends first.
            while (!m_done) {
                if (m_wake.wait_for(lock, bound) == std::cv_status::timeout)
                    break;
            }
            if (m_done)
                return;
            lock.unlock();
            // Succeeds only while a reader waits in its open.
            while (true) {
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    m_released = true;
                    ::close(fd);
                }
                lock.lock();
                if (m_done)
                    return;
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
                if (m_done)
                    return;
                lock.unlock();
            }
        });
    }
    ~PipeWriterOfLastResort()
    {
        if (m_thread.joinable()) {
            {
                std::lock_guard lock(m_mutex);
                m_done = true;
            }
            m_wake.notify_all();
            m_thread.join();
        }
    }
    PipeWriterOfLastResort(const PipeWriterOfLastResort &) = delete;
    PipeWriterOfLastResort &operator=(const PipeWriterOfLastResort &) = delete;

    bool made() const { return m_made; }
    bool hadToRelease() const { return m_released; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_released{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
};

} // namespace kanolu::testing
