#pragma once
// The MIDI output component: the device list, messages sent at once and the
// time-stamped queue that plays tunes, the metronome and the backing.
//
// Devices: -1 (the system's default output) and 0 are both the built-in
// synthesizer, under two names; 1 onwards are the MIDI ports of the ALSA
// sequencer. The devices come from the backend table, which the program
// fills once at start-up (installMidiBackends, platform/midi_backends.h);
// tests put a backend of their own in place with setBackendOverride (the
// capture backend of core/midi_capture.h). Every call is made on the GUI
// thread. Queued messages are
// sent by the device's own clock (the audio stream for the synthesizer, a
// queue thread on the monotonic clock for a port); tagSent and queueEmpty
// come back to the GUI thread through queued connections, in the order the
// messages were sent.
//
// Choices of this component where callers may wonder:
// - prepareQueue, stopQueue and closeOutput never raise queueEmpty, and a
//   tagSent or queueEmpty still on its way when they are called is dropped.
//   startQueue on an empty queue raises queueEmpty once.
// - A message of status 255 (a file's meta event) is never sent to a
//   device, nor a message whose data bytes fall outside 0..127; queued, it
//   still raises its tagSent in its turn.
// - Messages at equal times go out in the order queued. Messages queued
//   while the queue runs, or after it has run empty, keep the time base of
//   startQueue and go out at once when their time has passed.
// - closeOutput silences every note still sounding on the device.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace kanolu
{

class MidiOutputBackend;
class MidiQueue;
class MidiQueueBatch;
class MidiQueueThread;

// Names of the two devices of the built-in synthesizer.
inline constexpr char mapperDeviceName[] = "Default MIDI Output (Built-in Synthesizer)";
inline constexpr char synthDeviceName[] = "Built-in Synthesizer";

class MidiOutput : public QObject
{
    Q_OBJECT

public:
    explicit MidiOutput(QObject *parent = nullptr);
    ~MidiOutput() override;

    // Devices: count = the built-in synthesizer (device 0) plus the ALSA
    // ports; device -1 comes on top. The list is read afresh by each call
    // of outputDeviceCount.
    int outputDeviceCount();
    void setOutputDevice(int device);
    int outputDevice() const { return m_device; }
    // The name of the selected device, or of any device of the list.
    QString outputDeviceName() const;
    QString outputDeviceName(int device) const;

    // Opens outputDevice (closing the output first when open). On failure
    // the output stays closed and outputError tells why.
    bool openOutput();
    QString outputError() const { return m_error; }
    // Stops the queue, silences every sounding note and closes the device.
    void closeOutput();
    // 0 closed, 1 open, 2 open with the queue running.
    int outputState() const;

    // Message fields.
    void setMessageStatus(int status) { m_status = status; }
    int messageStatus() const { return m_status; }
    void setMessageData1(int data) { m_data1 = data; }
    int messageData1() const { return m_data1; }
    void setMessageData2(int data) { m_data2 = data; }
    int messageData2() const { return m_data2; }
    // A whole system-exclusive message (F0 ... F7), one byte per character.
    void setMessageSysEx(const QByteArray &sysEx) { m_sysEx = sysEx; }
    QByteArray messageSysEx() const { return m_sysEx; }
    // Sends the fields at once (messageSysEx when the status is 240);
    // nothing unless the output is open.
    void sendMessage();
    // Sets the three fields and sends them.
    void sendMessage(int status, int data1, int data2);

    // Queue. Times are whole milliseconds from startQueue, before the speed
    // change: the queue plays 1 + s/100 times as fast for s >= 0 and
    // 1 + |s|/100 times as slow for s < 0.
    void prepareQueue();
    void setSpeedChange(int percent);
    int speedChange() const { return m_speedChange; }
    void setMessageTag(int tag) { m_tag = tag; }
    int messageTag() const { return m_tag; }
    void setMessageTime(int ms) { m_time = ms; }
    int messageTime() const { return m_time; }
    // Room for that many more queued messages, taken at once.
    void reserveQueue(int messages);
    // Queues the message fields with messageTag at messageTime.
    void queueMessage();
    // Sets the fields (time, tag, status, data) and queues them.
    void queueMessage(int timeMs, int tag, int status, int data1, int data2);
    // Queues a whole batch at once, in its order; the fields stay as they are.
    void queueMessages(MidiQueueBatch &batch);
    // Nothing happens while the output is closed.
    void startQueue();
    void stopQueue();
    // Messages queued and not sent yet.
    int queuedMessageCount() const;

    // Tests and benchmarks: every device opens this backend instead of its
    // own while set (an empty pointer restores the devices).
    void setBackendOverride(std::shared_ptr<MidiOutputBackend> backend);

signals:
    // A queued message was sent; the tag in force when it was queued.
    void tagSent(int tag);
    // The last queued message has been sent.
    void queueEmpty();

private:
    // Hands what the device's clock has sent over to the GUI thread.
    void deliverQueueEvents();
    void listPorts();

    int m_device = -1;
    QString m_error;
    int m_status = 0;
    int m_data1 = 0;
    int m_data2 = 0;
    QByteArray m_sysEx;
    int m_speedChange = 0;
    int m_tag = 0;
    int m_time = 0;
    std::shared_ptr<MidiOutputBackend> m_override;
    std::shared_ptr<MidiOutputBackend> m_backend; // the open device
    std::shared_ptr<MidiQueue> m_queue;
    std::unique_ptr<MidiQueueThread> m_queueThread; // for devices without a clock of their own
    std::shared_ptr<MidiOutputBackend> m_lister;    // lists the ports
    QStringList m_portNames;                        // the ports as last listed
};

// The program's one MIDI output (created on first use, on the GUI thread).
MidiOutput &MIDIOutput1();

} // namespace kanolu
