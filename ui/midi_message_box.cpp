/*
 * Registers a callback that puts a MIDI report's text in an OK message box.
 */
#include "ui/midi_message_box.h"

#include "core/live_notes.h"
#include "core/program_title.h"
#include "ui/frm_my_msg_box.h"

namespace kanolu
{

void showMidiMessagesInMsgBox()
{
    setMidiMessageReporter([](const QString &text) { myMsgBox(text, msgOKOnly, programTitle); });
}

} // namespace kanolu
