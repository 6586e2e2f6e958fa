#pragma once
// The note editor's working copy of a tune: its own four track lists and
// instrument slots, and the notes read from the lists, one column of notes
// per used track.
//
// A note is named by its track and its index (1 up) for as long as the
// editor is open: a deleted note keeps its index with present false, and
// new notes are appended, because the undo log names notes that way.
#include "core/tune_store.h"
#include "editor/model/note_index.h"

#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kanolu
{

// Where a line stood in its track's list when the editor read the list:
// its place there and its time in hundredths. Lines back at the time they
// were read at keep their places among the lines of that time, so a save
// writes them in the order they were played.
struct LinePlace {
    int32_t index = -1; // -1: the line was not read from the list
    int32_t hundredths = 0;
    bool read() const { return index >= 0; }
};

struct EditorNote {
    float startTime = 0; // tune seconds
    float endTime = 0;
    int16_t value = 0;  // MIDI note number; on the rhythm track the sound's note
    int16_t volume = 0; // note-on velocity
    bool present = true;
};

class NoteModel
{
public:
    // The editor's own copies of the tune's track lists (1..4).
    TrackLists lstTrackTimes;
    // Working copy of the instrument slots (as trackInst).
    InstrumentSlots editTrackInst{};
    // Track t held at least one event when the editor opened.
    std::array<bool, 5> trackUsed{};
    int16_t numUsedTracks = 0;
    // Column of a used track among the used tracks (1 up), -1 for the others.
    std::array<int16_t, 5> trackColumn{-1, -1, -1, -1, -1};
    // The lowest-numbered used track, -1 when none is.
    int16_t focusTrack = -1;

    // Copies a tune's lists and slots and works out which tracks are used.
    // No notes are read yet (drawNotes).
    void copyTune(const TrackLists &lists, const InstrumentSlots &insts);

    // Reads track t's list into its notes from index 1, dropping those held
    // so far. Each release ends the earliest note of its channel and pitch
    // still sounding; a note never released ends at tuneLength. Returns the
    // first note's value, 64 when the track has none.
    int16_t drawNotes(int track, float tuneLength);

    // Rebuilds track t's list from its present notes, with the track's
    // other events (program changes, controllers, pitch bend ...) kept at
    // their times, but for those an edit leaves out. Lines of one time are
    // in the order the list had them (orderLinesAtOneTime). Controllers, pitch bend and pressure that were
    // on the track's channel follow its notes when an instrument change
    // moves them to another channel.
    void repopulateListBox(int track);

    // A line that is not a note, moved by space added or taken out: its
    // time before and after.
    struct OtherEventShift {
        int track = 0;
        int line = 0; // as otherEvent numbers it
        float before = 0;
        float after = 0;
    };
    // Moves the other events of every used track that lie at `from` or
    // later by `by` seconds, as space added or taken out moves the notes
    // after it; a sustain pedal stays with the notes it holds. An event
    // moved before the start is written at 0 but keeps its time here, so
    // moving it back puts it where it was. Returns the lines it moved.
    std::vector<OtherEventShift> shiftOtherEvents(float from, float by);
    // Puts a line back at a time a shift gave it or took it from.
    void setOtherEventTime(int track, int line, float time);

    // The track's lines that are not notes, numbered 1 up in the order
    // drawNotes read them. The number names a line for as long as the
    // editor is open, as an index names a note, because the undo log
    // names lines that way.
    int otherEventCount(int track) const;
    // A line's message as the tune now has it; none for a line that
    // cannot be read.
    std::optional<TrackEvent> otherEvent(int track, int index) const;
    // Whether an edit leaves the line out of the track's list; it keeps its
    // message meanwhile, to come back as it was.
    bool otherEventLeftOut(int track, int index) const;
    void setOtherEventLeftOut(int track, int index, bool leftOut);
    // A program change's program. Only lines that can be read change.
    void setOtherEventProgram(int track, int index, int program);

    // Notes held for the track, deleted ones included.
    NoteIndex numNotes(int track) const;
    EditorNote &note(int track, int index);
    const EditorNote &note(int track, int index) const;
    // Appends a note and returns its index.
    NoteIndex appendNote(int track, const EditorNote &n);

    // The rhythm pane's row (21, 17, 13, 9, 5, 1) of a sound held in rhythm
    // slot 1..6 (the first slot holding it wins); 0 for any other sound.
    int16_t rhythmNoteValue(int noteValue) const;
    // The channel (0..15) a track's notes are written on.
    int channelOfTrack(int track) const;

    // The tune's length from the editor's lists: the latest track end
    // (trackEndTime) over the used tracks. tuneLength is the tune length
    // the track ends are measured against (0 or less gives 0).
    double getTuneLengthFromAllLists(double tuneLength) const;

private:
    std::array<std::vector<EditorNote>, 5> m_notes;
    // Where each note's note-on and release stood in the list drawNotes
    // read (none for a note added since), one for each note of m_notes.
    // They stay with the note whatever its times become, so an edit undone
    // or space taken out again puts its lines back where they were among
    // the others.
    struct NotePlaces {
        LinePlace on;
        LinePlace off;
    };
    std::array<std::vector<NotePlaces>, 5> m_notePlaces;
    // The lines of each track that are not notes, as drawNotes found them,
    // each with its message (none for a line that cannot be read, which is
    // kept as it is).
    struct OtherEvent {
        QString line;
        std::optional<TrackEvent> event;
        float drawnTime = 0; // the event's time when it was read
        int drawnData1 = 0;  // and its first data byte
        bool present = true; // false while an edit leaves the line out
        LinePlace place;
    };
    std::array<std::vector<OtherEvent>, 5> m_otherEvents;
    // The channel each track's notes were on when drawNotes read them.
    std::array<int, 5> m_drawnChannel{};
};

// The first track (1..4) whose list holds more notes than the editor
// takes (maxTrackNotes, or limit when given), 0 when every track fits.
int trackBeyondCapacity(const TrackLists &lists, NoteIndex limit = maxTrackNotes);

// The same length for any set of lists and slots (the main window's when
// the editor closes), over the tracks marked used.
double tuneLengthFromLists(const TrackLists &lists, const InstrumentSlots &insts,
                           const std::array<bool, 5> &used, double tuneLength);

// The length of the editor's time line for a tune of tuneLength seconds:
// the next whole second plus 0.2 s, and never less than 0.5 s past the end.
// A tune longer than maxRecordSecs gets the line of one that long: notes
// beyond it are kept but not shown.
float editLengthFor(double tuneLength);

// Notes sounding, by channel and pitch, as the lines so far leave them.
using NotesSounding = std::map<std::pair<int, int>, int>;

// A line of a rebuilt track list and where it stood when the list was read.
struct PlacedLine {
    QString line;
    LinePlace place;
};

// Puts one time's worth of track lines in the order they are written. The
// lines that were read at this time keep the order they had; so do lines
// read together at another time that an edit brought here together (space
// added or taken out). A line an edit brings here on its own goes by kind:
// the release of a note sounding before this time first, then program
// changes and controllers, then note-ons, then the releases of notes that
// start here. A note-on never goes before the release of an earlier note
// of its pitch that is brought here, which would end the new note at once.
// lines must all carry one time; sounding is brought up to date past it.
void orderLinesAtOneTime(std::vector<PlacedLine> &lines, NotesSounding &sounding);

} // namespace kanolu
