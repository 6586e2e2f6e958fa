#pragma once
// Putting the three MIDI components (output, input, file) into a known
// state: closing them when the program ends, and closing and reopening the
// devices for Setup > Restart MIDI and whenever the metronome or the backing
// is stopped (which ends their queue and silences every note). The main
// window's closeDownMIDIControls and MIDIRestart call these.
//
// Neither reports anything itself; an output that cannot be opened again
// stays closed (senders test outputState).
namespace kanolu
{

// The input (stopped, then closed) when open, the output when open, then
// the MIDI file component is emptied and let go, whatever it holds.
void closeDownMIDIControls();
// closeDownMIDIControls, resetMidiOutput, then the devices of outputPort
// and inputPort are opened again (the input only when one is set up).
void MIDIRestart();

} // namespace kanolu
