#include "core/note_capture.h"

#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "core/tune_store.h"

#include <algorithm>

namespace kanolu
{

double recordStart = -1;

namespace
{
int stoppingRecordings = 0;

std::function<void()> &recordingStartedHandler()
{
    static std::function<void()> handler;
    return handler;
}

bool isRecording()
{
    return tuneState == stateRecording || tuneState == stateRecordingTrack;
}

// True when the track's last note-on of this note on this channel has no
// release after it.
bool noteSounds(const QStringList &lines, int channel, int note)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const auto e = parseTrackEvent(lines[i]);
        if (!e || e->data1 != note || (e->status & 0x0F) != channel)
            continue;
        if (e->kind == kindNoteOn)
            return true;
        if (e->kind == kindNoteOff)
            return false;
    }
    return false;
}
} // namespace

RecordingStop::RecordingStop(bool stopping) : m_stopping(stopping)
{
    if (m_stopping)
        ++stoppingRecordings;
}

RecordingStop::~RecordingStop()
{
    if (m_stopping)
        --stoppingRecordings;
}

void setRecordingStartedHandler(std::function<void()> handler)
{
    recordingStartedHandler() = std::move(handler);
}

void startRecordingClock(double startTime)
{
    tuneState = stateRecording;
    recordStart = startTime;
    if (auto &handler = recordingStartedHandler())
        handler();
}

namespace
{
// Appends the message to the track when a recording runs now (an armed one
// starts with it) and takes it.
void recordMessage(double now, int kind, int16_t status, int16_t data1, int16_t data2, int16_t track)
{
    if (tuneState == stateArmed) {
        if (data2 == 0)
            return; // a release or a silent message leaves the recording armed
        if (stoppingRecordings > 0)
            return; // stopped before its first note: it never starts
        startRecordingClock(now);
    } else if (tuneState == stateRecording) {
        tuneLen = now - recordStart;
    }
    if (!isRecording())
        return;
    if (track < 1 || track > 4)
        return;
    // The start is set just before a count-in's queue starts, so a reading
    // can only come out below it by rounding.
    const double elapsed = std::max(0.0, now - recordStart);
    QStringList &lines = lstTrackTimes[track];
    if (stoppingRecordings > 0 && kind == kindNoteOn)
        return;
    if (elapsed <= maxRecordSecs)
        lines.append(formatTrackEvent(elapsed, kind, status, data1, data2));
    else if (kind == kindNoteOff && noteSounds(lines, status & 0x0F, data1))
        // A key held across the limit is let go at it: the tune must not
        // end with a note that never ends.
        lines.append(formatTrackEvent(maxRecordSecs, kind, status, data1, data2));
}
} // namespace

void playAndRecord(int16_t status, int16_t data1, int16_t data2, int16_t track)
{
    MidiOutput &out = MIDIOutput1();
    const int state = out.outputState();
    if (state != 1 && state != 2)
        return;
    out.setMessageStatus(status);
    out.setMessageData1(data1);
    out.setMessageData2(data2);
    out.sendMessage();

    const double now = monotonicSeconds();
    const int kind = classifyMessage(status, data1, data2);
    // A release belongs to the recording that runs as it is sent. A stop
    // handled while events run below (Esc or a click on Stop as the key is
    // let go) no longer finds the note held, and would leave it sounding
    // in the tune.
    if (kind == kindNoteOff) {
        recordMessage(now, kind, status, data1, data2, track);
        processPendingEvents();
        return;
    }
    // Anything else waits: a handler run here (the recording-limit timer,
    // a key) may change the tune state, so it is read only afterwards.
    processPendingEvents();
    recordMessage(now, kind, status, data1, data2, track);
}

} // namespace kanolu
