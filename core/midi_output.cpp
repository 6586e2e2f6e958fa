/*
 * Sends MIDI messages to an output device, either at once or through a timed queue. sendMessage
 * hands a message straight to the open backend, while queueMessage and queueMessages fill m_queue,
 * which lives as long as this object and can be filled with no device open. openOutput gives the
 * queue a sender: the backend itself or a MidiQueueThread. The queue's events come back through a
 * posted call to deliverQueueEvents, which turns them into signals.
 */
#include "core/midi_output.h"

#include "core/midi_backend.h"
#include "core/midi_queue.h"

#include <QPointer>

namespace kanolu
{

MidiOutput::MidiOutput(QObject *parent) : QObject(parent), m_queue(std::make_shared<MidiQueue>())
{
    // Called on the sending thread; the functor runs on ours, and not at
    // all once this object is gone.
    m_queue->setNotifier([this] {
        QMetaObject::invokeMethod(
            this, [this] { deliverQueueEvents(); }, Qt::QueuedConnection);
    });
}

MidiOutput::~MidiOutput()
{
    closeOutput();
    // The queue is shared and may outlive this object, while its notifier captures this.
    m_queue->setNotifier({});
}

void MidiOutput::listPorts()
{
    if (m_override) {
        m_portNames = m_override->portNames();
        return;
    }
    if (!m_lister)
        m_lister = createMidiOutputBackend(QString::fromLatin1(portsBackendName));
    m_portNames = m_lister ? m_lister->portNames() : QStringList();
}

int MidiOutput::outputDeviceCount()
{
    listPorts();
    // The built-in synthesizer is device 0 and the ports follow from 1, so two ports give 3. The
    // mapper, device -1, is not counted.
    return 1 + static_cast<int>(m_portNames.size());
}

void MidiOutput::setOutputDevice(int device)
{
    m_device = device;
}

QString MidiOutput::outputDeviceName() const
{
    return outputDeviceName(m_device);
}

QString MidiOutput::outputDeviceName(int device) const
{
    if (device == -1)
        return QString::fromLatin1(mapperDeviceName);
    if (device == 0)
        return QString::fromLatin1(synthDeviceName);
    if (device >= 1 && device <= m_portNames.size())
        return m_portNames.at(device - 1);
    return {};
}

bool MidiOutput::openOutput()
{
    closeOutput();
    m_error.clear();
    if (m_device >= 1 && m_device > m_portNames.size())
        listPorts();
    if (m_device < -1 || m_device > m_portNames.size()) {
        m_error = QStringLiteral("There is no MIDI output device %1.").arg(m_device);
        return false;
    }
    std::shared_ptr<MidiOutputBackend> backend = m_override;
    if (!backend)
        backend =
            createMidiOutputBackend(QString::fromLatin1(m_device <= 0 ? synthBackendName : portsBackendName));
    if (!backend) {
        m_error = m_device <= 0 ? QStringLiteral("The built-in synthesizer is not available.")
                                : QStringLiteral("MIDI ports are not available.");
        return false;
    }
    // Ports count from 0 in the backend, so device 3 opens port 2. Devices -1 and 0 are passed
    // unchanged.
    const int port = m_device <= 0 ? m_device : m_device - 1;
    QString error;
    if (!backend->open(port, error)) {
        m_error = error.isEmpty() ? QStringLiteral("The MIDI output device could not be opened.") : error;
        return false;
    }
    m_backend = backend;
    // Exactly one of the two drives the queue; closeOutput tells which by whether m_queueThread is
    // set.
    if (m_backend->runsQueue())
        m_backend->attachQueue(m_queue);
    else
        m_queueThread = std::make_unique<MidiQueueThread>(m_queue, m_backend);
    return true;
}

void MidiOutput::closeOutput()
{
    if (!m_backend)
        return;
    // The order matters: the queue's sender is removed before silence, since a queued message sent
    // after it could sound again, and the backend must still be open to be silenced.
    m_queue->prepare();
    if (m_queueThread)
        m_queueThread.reset();
    else
        m_backend->detachQueue();
    m_backend->silence();
    m_backend->close();
    m_backend.reset();
}

int MidiOutput::outputState() const
{
    if (!m_backend)
        return 0;
    return m_queue->isRunning() ? 2 : 1;
}

void MidiOutput::sendMessage()
{
    if (!m_backend)
        return;
    if (const std::optional<MidiMessage> message = makeMidiMessage(m_status, m_data1, m_data2, m_sysEx))
        m_backend->deliver(*message);
}

void MidiOutput::sendMessage(int status, int data1, int data2)
{
    // The fields keep these values, so a later sendMessage without arguments repeats the message.
    // m_sysEx is left as it was.
    m_status = status;
    m_data1 = data1;
    m_data2 = data2;
    sendMessage();
}

void MidiOutput::prepareQueue()
{
    m_queue->prepare();
}

void MidiOutput::setSpeedChange(int percent)
{
    m_speedChange = percent;
    m_queue->setSpeedChange(percent);
}

void MidiOutput::queueMessage()
{
    // Unlike in sendMessage, an empty result is not dropped here: it goes into the queue with its
    // time and tag.
    m_queue->add(m_time, m_tag, makeMidiMessage(m_status, m_data1, m_data2, m_sysEx));
}

void MidiOutput::queueMessage(int timeMs, int tag, int status, int data1, int data2)
{
    m_time = timeMs;
    m_tag = tag;
    m_status = status;
    m_data1 = data1;
    m_data2 = data2;
    queueMessage();
}

void MidiOutput::queueMessages(MidiQueueBatch &batch)
{
    m_queue->add(batch);
}

void MidiOutput::startQueue()
{
    if (m_backend)
        m_queue->start();
}

void MidiOutput::stopQueue()
{
    m_queue->stop();
}

void MidiOutput::reserveQueue(int messages)
{
    // A negative count cast to size_t would turn into a huge one.
    if (messages > 0)
        m_queue->reserve(static_cast<size_t>(messages));
}

int MidiOutput::queuedMessageCount() const
{
    return m_queue->size();
}

void MidiOutput::setBackendOverride(std::shared_ptr<MidiOutputBackend> backend)
{
    closeOutput();
    m_override = std::move(backend);
    // An empty list makes openOutput read the new source's ports for any device from 1 up.
    m_portNames.clear();
}

void MidiOutput::deliverQueueEvents()
{
    // A slot may delete this object during an emit. The QPointer then turns null and the loop ends
    // before m_queue is touched again. Events are taken until none is left, so one call can
    // deliver several.
    QPointer<MidiOutput> self(this);
    while (self) {
        const std::optional<MidiQueue::Event> event = m_queue->takeEvent();
        if (!event)
            break;
        if (event->kind == MidiQueue::Event::TagSent)
            emit tagSent(event->tag);
        else
            emit queueEmpty();
    }
}

MidiOutput &MIDIOutput1()
{
    static MidiOutput output;
    return output;
}

} // namespace kanolu
