#pragma once
// The instrument catalogue as the instrument lists show it: the entries of
// a type, where a program or a percussion note stands, the short
// demonstration of a sound, the picture of an instrument, the texts of
// the Instruments Chosen rows, and the characters the lists let through.
//
// Everything reads the built-in tables (core/builtin_tables.h), which must
// be built first. The windows that hold the lists are in
// ui/instrument_lists.h.
#include "core/tune_store.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kanolu
{

// The list index of the type last chosen in the main window's type list;
// choosing the Instruments section again selects it.
extern int16_t lastInstType;

// One entry of a names list: the position's key, a blank and the name; the
// number kept with it is the program (1..129) or the percussion note.
struct CatalogueEntry {
    QString text;
    int16_t number = 0;
    bool operator==(const CatalogueEntry &) const = default;
};

// The instruments of a type (1..14) in position order; empty positions are
// skipped, so an entry keeps the key of its own position. Nothing for a
// type outside the table.
std::vector<CatalogueEntry> instrumentEntries(int type);
// The percussion sounds of a rhythm type (1..7), likewise.
std::vector<CatalogueEntry> rhythmSoundEntries(int type);

// The first type and position holding the program (types from 1, positions
// from 0); false with both set to -1 when none does.
bool findInstrumentType(int16_t program, int16_t &type, int16_t &position);
// The same for a percussion note in the rhythm grid.
bool findRhythmType(int16_t note, int16_t &type, int16_t &position);

// Where selectInstrument and selectRhythmSound leave the two lists: the
// type list's index and the names list's index (-1: nothing selected).
struct ListSelection {
    int typeIndex = -1;
    int nameIndex = -1;
    bool operator==(const ListSelection &) const = default;
};
// Program 0 or less selects the first type and its first name.
ListSelection instrumentSelection(int16_t program);
// A note of 0 or less, or one in no rhythm type, selects nothing.
ListSelection rhythmSoundSelection(int16_t note);

// What the names list passes on when an instrument is chosen: the drum kit
// plays on the rhythm channel, everything else on channel 0.
struct ChosenSound {
    int16_t channel = 0;
    // The instrument handed to sendProgramChange (program value + 1).
    int16_t instrument = 1;
};
ChosenSound chosenSound(int16_t program);

// Kinds of demonstration.
enum AuditionMode : int16_t {
    auditionMelodic = 0,     // a run of notes suited to the instrument
    auditionRhythmSound = 1, // the percussion note four times
    auditionDrumKit = 2,     // seven sounds of the kit in turn
};

// A run of notes 48 + first .. 48 + last on channel 0, each held on
// secondsOn and followed by a rest of secondsOff.
struct TestNoteRun {
    int16_t first = 24;
    int16_t last = 36;
    float secondsOn = 0.08f;
    float secondsOff = 0.08f;
    bool operator==(const TestNoteRun &) const = default;
};
// The run that shows a melodic program off in its best register; any value
// outside 1..128 gets the run of the piano.
TestNoteRun auditionRun(int16_t program);

struct DrumHits {
    int16_t note = 0;
    int16_t count = 0;
    bool operator==(const DrumHits &) const = default;
};

// A whole demonstration: a program change, then either a run of notes or
// a series of percussion hits.
struct Audition {
    int16_t channel = 0;
    // The instrument handed to sendProgramChange; nothing when there is no
    // program change (a mode outside 0..2).
    std::optional<int16_t> instrument;
    std::optional<TestNoteRun> run;
    std::vector<DrumHits> hits;
};
// Rhythm-sound and drum-kit demonstrations send no program change: the
// rhythm channel keeps whatever kit the tune being made has chosen.
Audition auditionFor(int16_t channel, int16_t instrument, int16_t mode);
// Sends and plays it through the live-note routines; takes its time while
// letting pending events run. A second demonstration asked for while one
// plays (from a handler run meanwhile) is not started: returns false.
bool playAudition(const Audition &audition);
// True while playAudition runs.
bool auditionPlaying();

// The picture file of a program ("nopic.gif" for a program without one and
// for any value outside 1..129).
QString pictureFileName(int16_t program);
inline constexpr char fallbackPictureName[] = "nopic.gif";

// Which file to show for a program, looked up in the picture folder: the
// program's own picture, else "nopic.gif" with the message telling the
// user the picture is missing, else no file at all (path empty).
struct PictureChoice {
    QString path;
    QString missingMessage; // empty: nothing to tell
};
PictureChoice choosePicture(const QString &pictureFolder, int16_t program);

// The Instruments Chosen rows as showInstrumentsChosen fills them, in
// the order of the labels: index 1..4 (0 unused).
struct InstrumentsChosenTexts {
    QString heading;
    // One line with an optional rhythm row, or four rows.
    bool severalTracks = false;
    // A tune made by another program: only the first row, with its text.
    bool unknownTune = false;
    std::array<QString, 5> chosen;
    std::array<bool, 5> chosenShown{};
    std::array<bool, 5> subHeadingShown{};
    QString rhythmSubHeading;
    // Width in twips of the rhythm row, which wraps onto a second line.
    int rhythmWidth = 0;
    // Shown or hidden; nothing: left as it is.
    std::optional<bool> notRecordedShown;
};

// Occasions of showInstrumentsChosen.
enum InstrumentsChosenOccasion : int16_t {
    chosenRecordingStarts = 1,
    chosenRecordingStopped = 2,
    chosenTuneOpened = 3,
    chosenTracksChanged = 4,
};

// backingNotRecorded: the backing rhythm runs and is not being recorded.
InstrumentsChosenTexts instrumentsChosenTexts(const InstrumentSlots &instSlots, bool isKanoluTune,
                                              int16_t occasion, bool backingNotRecorded);

// The characters the lists let through to their search by first
// character; every other character is dropped.
bool instrumentTypeKeyPasses(QChar c); // "0".."9", "A".."E", either case
bool instrumentNameKeyPasses(QChar c); // "0".."9", "A".."F", either case
bool playRateKeyPasses(QChar c);       // "0".."9", "N", "n"

// The list's search by first character: the next entry after current (in
// turn, from the top after the last) whose text begins with c, either
// case; -1 when none does.
int nextEntryStartingWith(const QStringList &texts, int current, QChar c);

} // namespace kanolu
