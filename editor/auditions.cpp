// Hearing notes as they are touched: a note, a chord, a rhythm sound.
//
// An audition sends its notes at once and leaves their release to a timer,
// so the window goes on answering while they sound. Only one audition
// sounds at a time: the next one releases the notes of the last first, so
// a note heard twice in quick succession is struck again rather than cut
// short by the earlier release.
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "editor/frm_edit_notes.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace kanolu
{

namespace
{

constexpr int16_t rhythmChannel = 9;
constexpr int16_t drumKit = 129;
constexpr float rhythmSeconds = 0.1f;

struct SoundingNote {
    int16_t offset; // from note 48, as noteOn takes it
    int16_t channel;
};

// The notes of the audition that still sound. The timer belongs to the
// application, not to the editor: a note must still be released when the
// editor closes while it sounds.
std::vector<SoundingNote> sounding;
QPointer<QTimer> releaseTimer;
// Sending lets events run; a click handled meanwhile starts no audition of
// its own.
bool sendingAudition = false;

void releaseSounding()
{
    if (releaseTimer)
        releaseTimer->stop();
    // Releasing lets events run too: take the notes first.
    const std::vector<SoundingNote> notes = std::exchange(sounding, {});
    for (const SoundingNote &n : notes)
        noteOff(n.offset, n.channel);
}

// The editor going away takes its notes with it. Nothing may run in
// between, so the releases go straight to the output.
QPointer<QObject> watchedEditor;

void releaseAsEditorCloses()
{
    if (releaseTimer)
        releaseTimer->stop();
    const std::vector<SoundingNote> notes = std::exchange(sounding, {});
    MidiOutput &out = MIDIOutput1();
    for (const SoundingNote &n : notes) {
        const int note = 48 + n.offset;
        heldNotes[static_cast<size_t>(note)][static_cast<size_t>(n.channel)] = 0;
        if (out.outputState() != 0)
            out.sendMessage(0x90 + n.channel, note, 0);
    }
}

QTimer *timer()
{
    if (!releaseTimer) {
        releaseTimer = new QTimer(QCoreApplication::instance());
        releaseTimer->setSingleShot(true);
        QObject::connect(releaseTimer, &QTimer::timeout, releaseTimer, [] { releaseSounding(); });
    }
    return releaseTimer;
}

// Sounds the notes (MIDI note numbers) on the channel for the seconds
// given, after the program (1..128; none for any other value, and never on
// the rhythm channel, whose kit the tune's own playback sets).
void audition(QObject *editor, int16_t channel, int program, const std::vector<int> &notes, int velocity,
              float seconds)
{
    if (sendingAudition || notes.empty())
        return;
    if (watchedEditor != editor) {
        watchedEditor = editor;
        QObject::connect(editor, &QObject::destroyed, timer(), [] { releaseAsEditorCloses(); });
    }
    sendingAudition = true;
    releaseSounding();
    if (program >= 1 && program <= 128 && channel != rhythmChannel)
        sendProgramChange(channel, static_cast<int16_t>(program), programChangeNow);
    for (const int note : notes) {
        if (note < 0 || note > 127)
            continue;
        const SoundingNote n{static_cast<int16_t>(note - 48), channel};
        // Kept before it is sent: a release that runs meanwhile must take it.
        sounding.push_back(n);
        noteOn(n.offset, n.channel, static_cast<int16_t>(velocity));
    }
    timer()->start(static_cast<int>(seconds * 1000));
    sendingAudition = false;
}

} // namespace

void frmEditNotes::hearNote(int track, int instrument, int note, int velocity, float seconds)
{
    if (instrument == drumKit || track == 4) {
        hearRhythmNote(track, note, velocity);
        return;
    }
    audition(this, static_cast<int16_t>(notes.channelOfTrack(track)), instrument, {note}, velocity, seconds);
}

void frmEditNotes::hearRhythmNote([[maybe_unused]] int slot, int note, int velocity)
{
    audition(this, rhythmChannel, 0, {note}, velocity, rhythmSeconds);
}

void frmEditNotes::hearChord(int track, const std::vector<NoteIndex> &noteIdxs, int velocity, float seconds)
{
    const int instrument = track >= 1 && track <= 3 ? notes.editTrackInst[static_cast<size_t>(track)] : 0;
    if (instrument == drumKit || track == 4) {
        hearRhythmChord(track, noteIdxs, velocity);
        return;
    }
    std::vector<int> values;
    for (const NoteIndex i : noteIdxs)
        if (i >= 1 && i <= notes.numNotes(track))
            values.push_back(notes.note(track, i).value);
    audition(this, static_cast<int16_t>(notes.channelOfTrack(track)), instrument, values, velocity, seconds);
}

void frmEditNotes::hearRhythmChord(int track, const std::vector<NoteIndex> &noteIdxs, int velocity)
{
    std::vector<int> values;
    for (const NoteIndex i : noteIdxs)
        if (i >= 1 && i <= notes.numNotes(track))
            values.push_back(notes.note(track, i).value);
    audition(this, rhythmChannel, 0, values, velocity, rhythmSeconds);
}

} // namespace kanolu
