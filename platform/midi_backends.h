#pragma once
// Fills the MIDI backend table (core/midi_backend.h) with the platform's
// backends: "synth" (the built-in synthesizer, devices -1 and 0), "alsa"
// (the ALSA sequencer's ports, output and input) and "capture" (records
// what is sent, on the monotonic clock). The program calls it once at
// start-up, before the MIDI devices are listed or opened.
namespace kanolu
{

void installMidiBackends();

} // namespace kanolu
