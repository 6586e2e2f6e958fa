#pragma once
// Reading a tune file back. The program's own tunes (the format that
// core/tune_file_writer.h writes) come back as four track lists and their
// instrument slots, with the play rate and beat rate kept in the file's
// texts. Any other MIDI file is only measured: its tracks stay in the
// MIDI file component to be played unchanged.
//
// Everything is read into an OpenedTune first, so a file that turns out to
// be broken halfway changes nothing that the windows share.
#include "core/midi_file.h"
#include "core/tune_store.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace kanolu
{

// What the texts of file track 1 say about a tune.
struct TuneHeaderTexts {
    bool isKanoluTune = false;
    int16_t playRate = 0; // -20..20; any other stored value reads as 0
    int16_t beatRate = 0; // 20..240; any other stored value reads as 0
};

struct OpenedTune {
    float msPerTick = 0;
    // 1 for a one-track file, else 2 (track 1 holds the tempo and texts).
    int32_t firstFileTrack = 1;
    // Seconds to the last sounding event, as playback plays the file.
    double tuneLen = 0;
    TuneHeaderTexts header;
    // Filled only for the program's own tunes.
    TrackLists lists;
    // Every slot -1 except those the tracks set.
    InstrumentSlots insts = noInstruments();
    // Why a file marked as ours opens as another program's tune (to be
    // played but not edited or saved over), as the end of a sentence
    // beginning "... but ": "it holds a system-exclusive message, which the
    // four tracks cannot keep". Empty when it opens as ours or was never
    // marked as ours.
    QString playOnlyReason;

    static InstrumentSlots noInstruments()
    {
        InstrumentSlots s;
        s.fill(-1);
        return s;
    }
};

// Milliseconds per tick of the file held, from its division: the first
// tempo over the ticks per quarter note, or 1000 over frames x ticks per
// frame for an SMPTE division (10 ms for the program's own files).
// Nothing, with the reason in *why, when the division or tempo gives no
// time at all.
std::optional<float> fileMsPerTick(const MidiFile &file, QString *why = nullptr);

// The program's mark ("Program=" followed by "Kanolu", exact case), play
// rate and beat rate from the text events of file track 1; a later text
// overrides an earlier one.
TuneHeaderTexts readTuneHeader(MidiFile &file);

// Sets tune.firstFileTrack, and tune.tuneLen as queueMidiFile plays the
// file: every track, every tempo change, up to the last sounding event
// (soundingLengthMs, core/smf.h). So the length shown, the progress bar
// and the end of playback agree.
void computeTuneLength(const MidiFile &file, OpenedTune &tune);

// What reading one file track made of it, for telling why a file cannot
// be kept as our own tune.
struct TrackReadNotes {
    int list = 0;            // the list the track went to, 0 none
    int droppedChannel = -1; // the channel of the first note dropped for want of a list
    int messagesRead = 0;    // channel messages in the track
    int messagesKept = 0;    // of those, kept as lines or as the track's instrument
};

// Reads one file track of an own tune into the track list its "Track="
// text names (or, without one, the list its first note's channel stands
// for: 0, 1, 2 or 9), with the track's instrument. Every channel message
// becomes a line in its place in time (notes, controllers, pitch bend,
// pressure and program changes), except the program changes at the very
// start of the track on the channel our tunes write the instrument on:
// those are the instrument, which a save writes again. Times follow every
// tempo change of the file. False, with the reason, when the text names
// no track 1 to 4.
bool readTuneTrack(MidiFile &file, int fileTrack, OpenedTune &tune, QString &error,
                   TrackReadNotes *notes = nullptr);

// Reads the file named into `file` (closing whatever it held) and then
// into `tune`. False, with the reason in `error`, for a file that cannot be
// read, is damaged, or holds values no tune can have; the component then
// holds nothing.
// A file marked as ours whose music the track lists cannot all hold as
// they stand (a one-track file, a system-exclusive message, notes on a
// channel no track stands for or on another channel than their track is
// written on, two file tracks naming one list, times past the latest a
// tune of ours holds: latestTuneSecs) opens as another program's tune,
// with playOnlyReason saying what was found: saving it again would lose or
// move part of its music.
bool readTuneFile(MidiFile &file, const QString &fullFileName, OpenedTune &tune, QString &error);
// The same for a file the component has read already (from memory, say),
// under a file name that is not empty.
bool readLoadedTune(MidiFile &file, OpenedTune &tune, QString &error);

} // namespace kanolu
