// The MIDI devices the platform layer lists: the built-in synthesizer, and
// the ALSA sequencer's ports where the machine has one.
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "platform/alsa_midi.h"
#include "platform/midi_backends.h"

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

// Leaves the backend table empty again, as the other tests expect it.
struct BackendsInstalled {
    // Being a destructor, this also runs when a test ends early, so an installed backend cannot
    // reach the next test.
    ~BackendsInstalled()
    {
        for (const char *name : {synthBackendName, portsBackendName, "capture"})
            registerMidiOutputBackend(QString::fromLatin1(name), {});
        registerMidiInputBackend(QString::fromLatin1(portsBackendName), {});
    }
};
} // namespace

TEST(MidiDevices, WithoutASequencerOnlyTheSynthesizerIsListed)
{
    // The skip comes before the install, so a skipped test leaves the backend table untouched.
    if (alsaSequencerAvailable())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    installMidiBackends();
    // Declared before the MidiOutput and so destroyed after it: the backends are taken out only
    // once the object that uses them is gone.
    const BackendsInstalled restore;
    MidiOutput out;
    EXPECT_EQ(out.outputDeviceCount(), 1);
    EXPECT_NE(out.outputDeviceName(-1), out.outputDeviceName(0));
    EXPECT_FALSE(out.outputDeviceName(0).isEmpty());
    // With one device the only real index is 0, so 1 lies just past the end and opening must fail.
    out.setOutputDevice(1);
    EXPECT_FALSE(out.openOutput());
}

TEST(MidiDevices, PortNamesLoseTheirNumbersAndOurOwnPortsAreHidden)
{
    // Only the last pair of numbers goes: " 14:0" is cut while "Port-0" stays.
    EXPECT_EQ(portNameWithoutNumbers(QStringLiteral("Midi Through:Midi Through Port-0 14:0")),
              QStringLiteral("Midi Through:Midi Through Port-0"));
    EXPECT_EQ(portNameWithoutNumbers(QStringLiteral("USB Keys:USB Keys MIDI 1 24:0")),
              QStringLiteral("USB Keys:USB Keys MIDI 1"));
    EXPECT_TRUE(isOwnPort(QStringLiteral("Kanolu:Kanolu Output 130:0")));
    EXPECT_FALSE(isOwnPort(QStringLiteral("Midi Through:Midi Through Port-0 14:0")));
}

TEST(MidiInputDevices, WithoutASequencerThereAreNoInputs)
{
    if (alsaSequencerAvailable())
        GTEST_SKIP() << "this machine has an ALSA sequencer";
    installMidiBackends();
    const BackendsInstalled restore;
    MidiInput in;
    EXPECT_EQ(in.inputDeviceCount(), 0);
    // With no inputs even index 0 is out of range.
    in.setInputDevice(0);
    EXPECT_FALSE(in.openInput());
}
