#pragma once
// The MIDI log: with KANOLU_MIDI_LOG=FILE every message sent to a device
// is appended to FILE as one line: the time it was due and the time it
// was sent, in milliseconds since the program started with three decimals,
// then the bytes in two-digit upper-case hexadecimal, all separated by
// blanks ("1234.567 1234.890 90 3C 63"). A message sent at once is due
// when it is sent; a queued one is due at its time in the queue, so a late
// message shows as a gap between the two.
//
// Senders only copy the message into a buffer; a thread of the log's own
// formats and writes it, so the log never holds up the queue or the audio.
// With the variable unset the check is one atomic load.
#include <QByteArray>
#include <QString>

#include <chrono>
#include <cstdint>

namespace kanolu
{

// Milliseconds on the monotonic clock since the program started.
double programMilliseconds();
double programMilliseconds(std::chrono::steady_clock::time_point at);

bool midiLogEnabled();
void logMidiMessage(double dueMs, double sentMs, const uint8_t *bytes, int length);
// One line of the log, without its line end.
QByteArray formatMidiLogLine(double dueMs, double sentMs, const uint8_t *bytes, int length);

// Sends the log to another file (an empty path stops it); KANOLU_MIDI_LOG
// is read once, before the first message.
void setMidiLogFile(const QString &path);
// Writes out everything logged so far.
void flushMidiLog();

} // namespace kanolu
