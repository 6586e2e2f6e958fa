#pragma once
// Every live message ends here: it is sent at once and, while a recording
// runs, appended to a track list as a track event line.
//
// Recording times are differences of monotonicSeconds() (core/clock.h):
// a change of the system time, or midnight, during a recording cannot
// disturb them. Whoever sets recordStart must take it from that clock.
#include <cstdint>
#include <functional>

namespace kanolu
{

// monotonicSeconds() when the recording (or playback) started; -1 when none.
extern double recordStart;

// Sends the message when the output is open and, while recording (state 2
// or 7), appends it to lstTrackTimes[track] unless it comes later than
// maxRecordSecs after recordStart. An armed recording (state 1) starts with
// the first message whose second data value is not 0, which is recorded
// at 0.00. Nothing at all happens while the output is closed. Sending lets
// events run once: a release is recorded before that, by the recording then
// running; anything else after, so a recording stopped meanwhile takes it
// no more.
void playAndRecord(int16_t status, int16_t data1, int16_t data2, int16_t track);

// Held while a recording stops. The stop lets go of the notes still held one
// by one, and each release lets events run: a note begun then (a key, the
// MIDI keyboard) would come after the releases, and the output's restart
// that follows clears the marks that would have let it go, so the tune
// would keep a note that never ends. Meanwhile a note-on is sent but not
// recorded, and an armed recording does not start; releases (a lone one
// ends nothing), pedal and controllers are recorded as before.
class RecordingStop
{
public:
    explicit RecordingStop(bool stopping);
    ~RecordingStop();
    RecordingStop(const RecordingStop &) = delete;
    RecordingStop &operator=(const RecordingStop &) = delete;

private:
    bool m_stopping;
};

// Puts the tune into the recording state with recordStart = startTime (a
// monotonicSeconds() reading), then tells the main window.
void startRecordingClock(double startTime);

// What the main window shows when a recording starts (its ready label
// hidden, its play status and elapsed time shown, its progress timer on).
// An empty function removes it.
void setRecordingStartedHandler(std::function<void()> handler);

} // namespace kanolu
