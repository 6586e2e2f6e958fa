#pragma once
// Backends that stand in for devices in tests: the capture backend records
// what the output sends, with its time; the feed backend plays messages
// into the input as a MIDI keyboard would.
#include "core/midi_backend.h"

#include <QByteArray>

#include <atomic>
#include <mutex>
#include <vector>

namespace kanolu
{

struct CapturedMessage {
    double timeMs; // on the capture's clock
    QByteArray bytes;
};

class CaptureBackend : public MidiOutputBackend
{
public:
    enum class Clock {
        Manual,  // the test steps the clock; the capture runs the queue
        RealTime // the monotonic clock; a queue thread runs the queue
    };

    explicit CaptureBackend(Clock clock = Clock::Manual);
    ~CaptureBackend() override;

    bool open(int port, QString &error) override;
    void close() override;
    bool isOpen() const override { return m_open; }
    bool runsQueue() const override { return m_clock == Clock::Manual; }
    void attachQueue(std::shared_ptr<MidiQueue> queue) override;
    void detachQueue() override;

    // Manual clock: moves the clock on to ms, sending every queued message
    // due by then at its own time. The clock starts at 0.
    void advanceTo(double ms);
    void advanceBy(double ms) { advanceTo(now() + ms); }
    // Milliseconds on the capture's clock.
    double now() const;

    std::vector<CapturedMessage> messages() const;
    void clearMessages();
    // Makes open fail with this text (empty: open succeeds).
    void setOpenError(const QString &error) { m_openError = error; }
    int openCount() const { return m_openCount; }

protected:
    void write(const MidiMessage &message) override;

private:
    Clock m_clock;
    std::atomic<bool> m_open{false};
    QString m_openError;
    int m_openCount = 0;
    mutable std::mutex m_mutex;
    std::vector<CapturedMessage> m_messages;
    std::shared_ptr<MidiQueue> m_queue;
    double m_nowMs = 0;    // manual clock
    uint64_t m_token = 0;  // the queue start seen last
    double m_originMs = 0; // the manual clock at that start
    std::chrono::steady_clock::time_point m_created;
};

// Feeds messages to the MIDI input as a device would.
class FeedInputBackend : public MidiInputBackend
{
public:
    explicit FeedInputBackend(QStringList ports = {QStringLiteral("Test Keyboard")});
    QStringList portNames() override { return m_ports; }
    bool open(int port, QString &error) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

    // Delivers one message (from any thread) when the backend is open.
    void feed(const QByteArray &bytes);
    void feed(std::initializer_list<int> bytes);
    // Raises an error as a failing device would.
    void raiseError(int code, const QString &text);
    int openedPort() const { return m_port; }

private:
    QStringList m_ports;
    std::atomic<bool> m_open{false};
    int m_port = -1;
};

} // namespace kanolu
