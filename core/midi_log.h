#pragma once
// The MIDI log: with KANOLU_MIDI_LOG=FILE every message sent to a device
// is appended to FILE as one line, the milliseconds since the program
// started with three decimals, a blank, then the bytes in two-digit
// upper-case hexadecimal separated by blanks ("1234.567 90 3C 63").
//
// Senders only copy the message into a buffer; a thread of the log's own
// formats and writes it, so the log never holds up the queue or the audio.
// With the variable unset the check is one atomic load.
#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kanolu
{

// Milliseconds on the monotonic clock since the program started.
double programMilliseconds();

bool midiLogEnabled();
void logMidiMessage(double programMs, const uint8_t *bytes, int length);
// One line of the log, without its line end.
QByteArray formatMidiLogLine(double programMs, const uint8_t *bytes, int length);

// Sends the log to another file (an empty path stops it); KANOLU_MIDI_LOG
// is read once, before the first message.
void setMidiLogFile(const QString &path);
// Writes out everything logged so far.
void flushMidiLog();

} // namespace kanolu
