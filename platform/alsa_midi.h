#pragma once
// MIDI ports of the ALSA sequencer, through RtMidi: the output ports as
// output devices 1 onwards and the ports that send as input devices. Ports
// are named without the client and port numbers, which change from boot
// to boot, and our own ports are never offered.
#include "core/midi_backend.h"

#include <memory>

namespace kanolu
{

// False where the machine has no ALSA sequencer (as on build servers):
// then there are no ports, and nothing is reported.
bool alsaSequencerAvailable();

// "Midi Through:Midi Through Port-0 14:0" -> "Midi Through:Midi Through Port-0".
QString portNameWithoutNumbers(const QString &name);
// True for the ports of our own ALSA client.
bool isOwnPort(const QString &name);

std::shared_ptr<MidiOutputBackend> makeAlsaOutputBackend();
std::shared_ptr<MidiInputBackend> makeAlsaInputBackend();

} // namespace kanolu
