/*
 * Plays to and listens on ALSA sequencer ports through RtMidi. The output and the input backend
 * each hold an AlsaClient, which makes the RtMidi client on first use, lists the ports and turns a
 * position in that list into RtMidi's own number. Opening closes the former port first, so a
 * failed open leaves none open. Outgoing messages go straight to the client, while incoming ones
 * arrive through a static callback that finds its backend by the data pointer.
 */
#include "platform/alsa_midi.h"

#include "core/midi_input.h"

#include <QRegularExpression>

#include <rtmidi/RtMidi.h>

#include <unistd.h>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

namespace kanolu
{

bool alsaSequencerAvailable()
{
    return ::access("/dev/snd/seq", R_OK | W_OK) == 0;
}

QString portNameWithoutNumbers(const QString &name)
{
    // Anchored at the end, so digits inside a name stay: "Port-0 14:0" loses " 14:0" but keeps the
    // 0 of "Port-0".
    static const QRegularExpression numbers(QStringLiteral("\\s+\\d+:\\d+$"));
    QString result = name;
    result.remove(numbers);
    return result.trimmed();
}

bool isOwnPort(const QString &name)
{
    // The colon ends the client part of the name, so another client whose name merely begins with
    // ours is still offered.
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
        // Both lists grow together and skipped ports leave no gap: when RtMidi's port 1 is our
        // own, ports 0 and 2 give the numbers {0, 2}, and offered port 1 is RtMidi's 2.
        list.numbers.push_back(i);
    }
    return list;
}

// The sequencer client of an output or an input, made on first use, and
// the ports it offers.
template <typename Client> class AlsaClient
{
public:
    QStringList portNames() { return client() ? listPorts(*m_client).names : QStringList{}; }

    // Makes the client and finds RtMidi's number of the port-th offered
    // port; else error says why (missing is the text for a port not there).
    std::optional<unsigned> findPort(int port, const QString &missing, QString &error)
    {
        if (!client()) {
            error = QStringLiteral("The ALSA sequencer is not available.");
            return std::nullopt;
        }
        // Listed anew, since RtMidi's numbers shift as other clients come and go; port counts
        // within this list, not one fetched earlier.
        const PortList list = listPorts(*m_client);
        if (port < 0 || port >= list.names.size()) {
            error = missing;
            return std::nullopt;
        }
        return list.numbers[static_cast<size_t>(port)];
    }

    Client *client()
    {
        // A failed attempt leaves m_client null, so the next call tries again; once made, the
        // client is kept.
        if (!m_client && alsaSequencerAvailable()) {
            try {
                m_client = std::make_unique<Client>(RtMidi::LINUX_ALSA, std::string(midiClientName));
                // Until this line RtMidi throws, which is why the constructor needs the catch;
                // afterwards its errors go to the callback.
                m_client->setErrorCallback(keepError, &m_error);
            } catch (const RtMidiError &e) {
                m_error = e.getMessage();
            }
        }
        return m_client.get();
    }

    // Stands before m_client so that it is destroyed after it: the client's error callback may
    // hold this string's address.
    std::string m_error;
    std::unique_ptr<Client> m_client;
};

class AlsaOutputBackend : public MidiOutputBackend
{
public:
    ~AlsaOutputBackend() override { close(); }

    QStringList portNames() override { return m_alsa.portNames(); }

    bool open(int port, QString &error) override
    {
        close();
        const std::optional<unsigned> number =
            m_alsa.findPort(port, QStringLiteral("There is no MIDI output device %1.").arg(port + 1), error);
        if (!number)
            return false;
        // Drops text left from listing or an earlier attempt, so that an error given below belongs
        // to this openPort.
        m_alsa.m_error.clear();
        m_alsa.m_client->openPort(*number, "Kanolu Output");
        if (!m_alsa.m_client->isPortOpen()) {
            error = m_alsa.m_error.empty() ? QStringLiteral("The MIDI port could not be opened.")
                                           : QString::fromStdString(m_alsa.m_error);
            return false;
        }
        // Set only once the port is open, so a true m_open also tells write() that m_client
        // exists.
        m_open = true;
        return true;
    }

    void close() override
    {
        if (m_alsa.m_client && m_alsa.m_client->isPortOpen())
            m_alsa.m_client->closePort();
        m_open = false;
    }

    bool isOpen() const override { return m_open; }

protected:
    void write(const MidiMessage &message) override
    {
        if (m_open)
            m_alsa.m_client->sendMessage(message.data(), static_cast<size_t>(message.size()));
    }

private:
    AlsaClient<RtMidiOut> m_alsa;
    std::atomic<bool> m_open{false};
};

class AlsaInputBackend : public MidiInputBackend
{
public:
    ~AlsaInputBackend() override { close(); }

    QStringList portNames() override { return m_alsa.portNames(); }

    bool open(int port, QString &error) override
    {
        close();
        const std::optional<unsigned> number =
            m_alsa.findPort(port, QStringLiteral("There is no MIDI input device %1.").arg(port), error);
        if (!number)
            return false;
        RtMidiIn &client = *m_alsa.m_client;
        // Every kind of message is let through; the component filters.
        client.ignoreTypes(false, false, false);
        client.setCallback(received, this);
        client.setErrorCallback(reportError, this);
        client.openPort(*number, "Kanolu Input");
        if (!client.isPortOpen()) {
            // RtMidi turns down a second callback while one is set, so a failed open gives its own
            // up to let the next open set one.
            client.cancelCallback();
            error = QStringLiteral("The MIDI input device could not be opened.");
            return false;
        }
        return true;
    }

    void close() override
    {
        if (m_alsa.m_client && m_alsa.m_client->isPortOpen()) {
            // RtMidi waits for its thread here, so no callback comes later.
            m_alsa.m_client->closePort();
            m_alsa.m_client->cancelCallback();
        }
    }

    bool isOpen() const override { return m_alsa.m_client && m_alsa.m_client->isPortOpen(); }

private:
    static void received(double, std::vector<unsigned char> *message, void *data)
    {
        auto *self = static_cast<AlsaInputBackend *>(data);
        // Runs on RtMidi's input thread, and the bytes are RtMidi's, good only during the call.
        if (message && !message->empty() && self->m_receiver)
            self->m_receiver(message->data(), message->size());
    }

    static void reportError(RtMidiError::Type type, const std::string &text, void *data)
    {
        auto *self = static_cast<AlsaInputBackend *>(data);
        if (type == RtMidiError::DEBUG_WARNING || !self->m_errorReceiver)
            return;
        // Warnings pass as notices here, whereas keepError drops them; any other type that gets
        // this far counts as a failed device.
        const int code = type == RtMidiError::WARNING ? inputErrorNotice : inputErrorDeviceFailed;
        self->m_errorReceiver(code, QString::fromStdString(text));
    }

    AlsaClient<RtMidiIn> m_alsa;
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
