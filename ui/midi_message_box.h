#pragma once
// Shows what the MIDI devices report (an output or input that does not
// open, a keyboard that fails) in the program's own message box.
namespace kanolu
{

// Start-up calls this once, before the MIDI ports are first opened.
void showMidiMessagesInMsgBox();

} // namespace kanolu
