#include "core/midi_restart.h"

#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/midi_input.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"

namespace kanolu
{

void closeDownMIDIControls()
{
    MidiInput &in = MIDIInput1();
    if (in.inputState() != 0) {
        in.stopInput();
        in.closeInput();
    }
    MidiOutput &out = MIDIOutput1();
    if (out.outputState() != 0)
        out.closeOutput();
    MidiFile &file = Midifile1();
    file.clearFile();
    file.closeFile();
}

void MIDIRestart()
{
    closeDownMIDIControls();
    // The output is closed already; this clears whatever the queue still
    // holds and every held-note mark.
    resetMidiOutput();
    openMidiOutput(static_cast<int16_t>(outputPort - 2));
    openMidiInput(static_cast<int16_t>(inputPort - 1), outputPort);
}

} // namespace kanolu
