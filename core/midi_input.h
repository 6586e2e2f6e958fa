#pragma once
// The MIDI input component: the device list (the ALSA sequencer's ports
// that send, never our own), and the messages that arrive, read one at a
// time on the GUI thread.
//
// Messages arrive on the device's thread and wait in a list; messagesArrived
// reaches the GUI thread through a queued connection whenever new messages
// wait. The handler reads messagesWaiting, then the oldest message's
// inputStatus, inputData1, inputData2 and inputSysEx, and nextMessage drops
// it.
//
// inputError codes: 0 a notice only; 8 messages were lost because too many
// waited unread; 1 the device failed (it was removed, or its driver gave an
// error).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

namespace kanolu
{

class MidiInputBackend;

inline constexpr int inputErrorNotice = 0;
inline constexpr int inputErrorDeviceFailed = 1;
inline constexpr int inputErrorOverflow = 8;

class MidiInput : public QObject
{
    Q_OBJECT

public:
    explicit MidiInput(QObject *parent = nullptr);
    ~MidiInput() override;

    // Devices 0 to count - 1; the list is read afresh by each call of
    // inputDeviceCount.
    int inputDeviceCount();
    void setInputDevice(int device) { m_device = device; }
    int inputDevice() const { return m_device; }
    QString inputDeviceName() const { return inputDeviceName(m_device); }
    QString inputDeviceName(int device) const;

    // Opens inputDevice (closing the input first when open). Messages are
    // kept only once the input is started. On failure the input stays
    // closed and inputErrorText tells why.
    bool openInput();
    QString inputErrorText() const { return m_error; }
    void startInput();
    void stopInput();
    // Closes the device and drops the messages still waiting.
    void closeInput();
    // 0 closed, 1 open, 2 open and started.
    int inputState() const;

    // A filtered status never reaches the list (statusFilter(254) drops
    // active sensing).
    void setStatusFilter(int status, bool filtered);
    bool statusFilter(int status) const;
    // While false, arriving messages are dropped. On by default; closing
    // the input leaves it as it is.
    void setInputEnabled(bool enabled) { m_enabled = enabled; }
    bool inputEnabled() const { return m_enabled; }

    int messagesWaiting() const;
    // The oldest waiting message; all 0 (and empty) when none waits.
    int inputStatus() const;
    int inputData1() const;
    int inputData2() const;
    // The whole system-exclusive message (F0 ... F7), one byte per
    // character, for status 240; empty for every other message.
    QByteArray inputSysEx() const;
    void nextMessage();

    // Tests: every device opens this backend instead while set (an empty
    // pointer restores the devices).
    void setBackendOverride(std::shared_ptr<MidiInputBackend> backend);

signals:
    void messagesArrived();
    void inputError(int code, const QString &text);

private:
    struct Message {
        int status;
        int data1;
        int data2;
        QByteArray sysEx;
    };
    void listPorts();
    void receive(const uint8_t *bytes, size_t length);
    void reportError(int code, const QString &text);
    void deliverArrivals();
    const Message *front() const;

    int m_device = 0;
    QString m_error;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_enabled{true};
    std::array<std::atomic<bool>, 256> m_filter{};
    mutable std::mutex m_mutex;
    std::deque<Message> m_waiting;
    bool m_notifyPending = false;
    bool m_overflowed = false;
    std::shared_ptr<MidiInputBackend> m_override;
    std::shared_ptr<MidiInputBackend> m_backend; // the open device
    std::shared_ptr<MidiInputBackend> m_lister;
    QStringList m_portNames;
};

// The program's one MIDI input (created on first use, on the GUI thread).
MidiInput &MIDIInput1();

} // namespace kanolu
