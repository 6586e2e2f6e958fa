#pragma once
// The tune: four track lists of event lines and the instrument slots,
// with the global tune values the windows share.
//
// A track event line reads "TTTT.TT|K|status,data1,data2": the time in
// seconds (zero-padded to at least four digits before the point), the
// kind and the message bytes in decimal.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstdint>
#include <optional>

namespace kanolu {

// Recording stops by itself once it passes this many seconds.
inline constexpr double maxRecordSecs = 300.0;

enum EventKind : int16_t {
    kindNoteOn = 1,       // note-on with velocity above 0
    kindNoteOff = 2,      // note-off, or note-on with velocity 0
    kindProgramChange = 3,
    kindOther = 4,
};

enum TuneStateValue : int16_t {
    stateEmpty = 0,          // nothing recorded
    stateArmed = 1,          // armed to record a new tune
    stateRecording = 2,
    stateStopped = 3,        // stopped with a playable tune
    statePlaying = 4,
    stateTrackSetUp = 5,     // a new track set up
    stateCountIn = 6,        // count-in before the new track
    stateRecordingTrack = 7, // recording an added track
};

enum CurrentScreenValue : int16_t {
    screenStartUp = 0,
    screenMain = 1,
    screenEditor = 2,
    screenTrackVolumes = 3,
};

// The four track lists of a tune, numbered 1 (Melody), 2 (Accompaniment),
// 3 (Bass) and 4 (Rhythm).
class TrackLists
{
public:
    QStringList &operator[](int track) { return m_lists.at(static_cast<size_t>(track - 1)); }
    const QStringList &operator[](int track) const { return m_lists.at(static_cast<size_t>(track - 1)); }
    void clear()
    {
        for (auto &l : m_lists)
            l.clear();
    }
    bool operator==(const TrackLists &) const = default;

private:
    std::array<QStringList, 4> m_lists;
};

// Instrument slots 1..9 (index 0 unused): 1-3 the programs of tracks 1-3
// (1..128, 129 the drum kit, -1 or 0 none); 4-9 the six rhythm sounds of
// track 4 (percussion notes, -1 free; 0 after a track was deleted).
using InstrumentSlots = std::array<int16_t, 10>;

// A tune as the note editor hands it back when the user saves from it.
struct EditedTune {
    TrackLists lists;
    InstrumentSlots instruments{};
    int16_t playRate = 0;
    int speedRow = -1; // the speed list's row, -1 when none is selected
};

// Global tune values, owned by the GUI thread.
extern TrackLists lstTrackTimes;
extern InstrumentSlots trackInst;
extern std::array<int16_t, 7> rhythmSlotIndex; // 1..6 -> 4..9
extern std::array<int16_t, 7> rhythmChoices;   // 1..6
extern int16_t tuneState;
extern double tuneLen;
extern int16_t playRate;     // -20..20, 0 normal
extern int16_t tuneBeatRate; // 0 or 20..240
extern int16_t curTrack;     // 1..4
extern int16_t curChannel;   // 0..15
extern int16_t currentScreen;
extern int16_t helpTopic;

// Sizes and fills the rhythm slot index (4..9) and zeroes every slot.
void initInstrumentArrays();

// Enters a percussion note in the first free rhythm slot, unless a slot
// already holds it.
void addRhythmSound(int16_t note, InstrumentSlots &instSlots = trackInst);

// One track event line read. Every reader of a line goes through
// parseTrackEvent and every writer through formatTrackEvent.
struct TrackEvent {
    float time = 0;      // as the store and the editor keep it
    double seconds = 0;  // the same time at full precision, for arithmetic on it
    int kind = 0;
    int status = 0;
    int data1 = 0;
    int data2 = 0;
};

// Reads a track event line. Each number is the leading number of its text,
// to the nearest whole number for the kind and the data values. A line is
// refused when it lacks the time, the kind or any of the three data values;
// every writer writes all three, so only a damaged line is refused.
std::optional<TrackEvent> parseTrackEvent(const QString &line);

// The time field of a track event line, as parseTrackEvent reads it: the
// text before the first bar, the whole line when it has none. Lines of one
// time share it exactly, so the editor groups them on it without reading
// the number. Inline because that grouping calls it for every line.
inline QStringView trackEventTimeText(QStringView line)
{
    const qsizetype bar = line.indexOf(u'|');
    return bar < 0 ? line : line.first(bar);
}

// The time of a track event line in seconds, as parseTrackEvent reads it;
// 0 when its time field holds no number.
double trackEventSeconds(QStringView line);

// The order lines are kept in: by time as a number. Below 10000 s the times
// are zero-padded to one width and this is text order; past it text would
// put "10000.50" before "9999.50". Lines of one time are equal to it: they
// keep the order they were played in, which is the truth of what was
// played (a release played a moment before a sustain pedal went down is no
// longer held by it).
bool trackLineBefore(QStringView a, QStringView b);
// Sorts lines into that order, keeping the order of lines of one time.
void sortTrackEventLines(QStringList &lines);

// The latest time a tune of our own holds: four digits before the point.
// Recording stops at 300 s, so only a file from elsewhere reaches past it;
// the editor's 32-bit times lose the hundredths not far beyond.
inline constexpr double latestTuneSecs = 9999.99;

// Writes a track event line: time to the nearest hundredth.
QString formatTrackEvent(double seconds, int kind, int status, int data1, int data2);
QString formatTrackEvent(const TrackEvent &e);

// The kind of a message: 1 note-on, 2 note-off or note-on at velocity 0,
// 3 program change, 4 anything else.
int classifyMessage(int status, int data1, int data2);

// Shortest length in hundredths of a second given to the last note of a
// track played by an instrument.
int16_t defaultNoteLength(int instrument);

// The end of a track: its last event, or later where its last note-on
// needs its instrument's shortest length. 0 when the tune is empty.
double trackEndTime(const TrackLists &lists, int track, int instrument, double length = tuneLen);

// "1 min 15 sec", "12.3 sec" (below 20 s unless whole), "12 sec".
QString formatMinSec(double seconds, bool whole);

// Speed factor of a playback step: 1 + 0.25 x |step|.
double playFactor(int step);

} // namespace kanolu
