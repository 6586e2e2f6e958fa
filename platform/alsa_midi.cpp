#include "platform/alsa_midi.h"

#include "core/midi_input.h"

#include <QRegularExpression>

#include <rtmidi/RtMidi.h>

#include <unistd.h>

#include <atomic>
#include <vector>

namespace kanolu
{

bool alsaSequencerAvailable()
{
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

QString portNameWithoutNumbers(const QString &name)
{
    static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
    QString result = name;
    result.remove(numbers);
    return result.trimmed();
}

bool isOwnPort(const QString &name)
{
    return name.startsWith(QString::fromLatin1(midiClientName) + QLatin1Char(':'));
}

namespace
{
// RtMidi reports through exceptions unless it is given a callback; the
// callback keeps the last text, and nothing crosses a thread as an
// exception.
void keepError(RtMidiError::Type type, const std::string &text, void *data)
{
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING)
        return;
    *static_cast<std::string *>(data) = text;
}

// The offered ports of an RtMidi object: their names and RtMidi's numbers.
struct PortList {
    QStringList names;
    std::vector<unsigned> numbers;
};

PortList listPorts(RtMidi &midi)
{
    PortList list;
    const unsigned count = midi.getPortCount();
    for (unsigned i = 0; i < count; ++i) {
        const QString name = QString::fromStdString(midi.getPortName(i));
        if (name.isEmpty() || isOwnPort(name))
            continue;
        list.names << portNameWithoutNumbers(name);
        list.numbers.push_back(i);
    }
    return list;
}

template <typename T> std::unique_ptr<T> makeClient(std::string &error)
{
    if (!alsaSequencerAvailable())
        return nullptr;
    try {
        auto client = std::make_unique<T>(RtMidi::LINUX_ALSA, std::string(midiClientName));
        client->setErrorCallback(keepError, &error);
        return client;
    } catch (const RtMidiError &e) {
        error = e.getMessage();
        return nullptr;
    }
}

class AlsaOutputBackend : public MidiOutputBackend
{
public:
    ~AlsaOutputBackend() override { close(); }

    QStringList portNames() override
    {
        if (!client())
            return {};
        return listPorts(*m_client).names;
    }

    bool open(int port, QString &error) override
    {
        close();
        if (!client()) {
            error = QStringLiteral("The ALSA sequencer is not available.");
            return false;
        }
        const PortList list = listPorts(*m_client);
        if (port < 0 || port >= list.names.size()) {
            error = QStringLiteral("There is no MIDI output device %1.").arg(port + 1);
            return false;
        }
        m_error.clear();
        m_client->openPort(list.numbers[static_cast<size_t>(port)], "Kanolu Output");
        if (!m_client->isPortOpen()) {
            error = m_error.empty() ? QStringLiteral("The MIDI port could not be opened.")
                                    : QString::fromStdString(m_error);
            return false;
        }
        m_open = true;
        return true;
    }

    void close() override
    {
        if (m_client && m_client->isPortOpen())
            m_client->closePort();
        m_open = false;
    }

    bool isOpen() const override { return m_open; }

protected:
    void write(const MidiMessage &message) override
    {
        if (m_open)
            m_client->sendMessage(message.data(), static_cast<size_t>(message.size()));
    }

private:
    RtMidiOut *client()
    {
        if (!m_client)
            m_client = makeClient<RtMidiOut>(m_error);
        return m_client.get();
    }

    std::string m_error;
    std::unique_ptr<RtMidiOut> m_client;
    std::atomic<bool> m_open{false};
};

class AlsaInputBackend : public MidiInputBackend
{
public:
    ~AlsaInputBackend() override { close(); }

    QStringList portNames() override
    {
        if (!client())
            return {};
        return listPorts(*m_client).names;
    }

    bool open(int port, QString &error) override
    {
        close();
        if (!client()) {
            error = QStringLiteral("The ALSA sequencer is not available.");
            return false;
        }
        const PortList list = listPorts(*m_client);
        if (port < 0 || port >= list.names.size()) {
            error = QStringLiteral("There is no MIDI input device %1.").arg(port);
            return false;
        }
        // Every kind of message is let through; the component filters.
        m_client->ignoreTypes(false, false, false);
        m_client->setCallback(received, this);
        m_client->setErrorCallback(reportError, this);
        m_client->openPort(list.numbers[static_cast<size_t>(port)], "Kanolu Input");
        if (!m_client->isPortOpen()) {
            m_client->cancelCallback();
            error = QStringLiteral("The MIDI input device could not be opened.");
            return false;
        }
        return true;
    }

    void close() override
    {
        if (m_client && m_client->isPortOpen()) {
            // RtMidi waits for its thread here, so no callback comes later.
            m_client->closePort();
            m_client->cancelCallback();
        }
    }

    bool isOpen() const override { return m_client && m_client->isPortOpen(); }

private:
    static void received(double, std::vector<unsigned char> *message, void *data)
    {
        auto *self = static_cast<AlsaInputBackend *>(data);
        if (message && !message->empty() && self->m_receiver)
            self->m_receiver(message->data(), message->size());
    }

    static void reportError(RtMidiError::Type type, const std::string &text, void *data)
    {
        auto *self = static_cast<AlsaInputBackend *>(data);
        if (type == RtMidiError::DEBUG_WARNING || !self->m_errorReceiver)
            return;
        const int code = type == RtMidiError::WARNING ? inputErrorNotice : inputErrorDeviceFailed;
        self->m_errorReceiver(code, QString::fromStdString(text));
    }

    RtMidiIn *client()
    {
        if (!m_client)
            m_client = makeClient<RtMidiIn>(m_error);
        return m_client.get();
    }

    std::string m_error;
    std::unique_ptr<RtMidiIn> m_client;
};
} // namespace

std::shared_ptr<MidiOutputBackend> makeAlsaOutputBackend()
{
    return std::make_shared<AlsaOutputBackend>();
}

std::shared_ptr<MidiInputBackend> makeAlsaInputBackend()
{
    return std::make_shared<AlsaInputBackend>();
}

} // namespace kanolu
