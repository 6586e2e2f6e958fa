/*
 * Holds the fixed names, selection keys and type grids for instruments and percussion sounds, and
 * answers lookups in them. buildTables copies the constant lists into the shared global arrays and
 * has to run before the lookups and instrumentTypeItems, which read those arrays. The two find
 * functions go the other way, from a program or note number to its type and position in a grid.
 * playRateItems works out its texts from item numbers and needs no table.
 */
#include "core/builtin_tables.h"

#include <iterator>

namespace kanolu {

// Indexed by program number from 1, so element 0 is not filled. The type arrays below also count
// from 1, while positions within a type count from 0.
std::array<QString, 130> instNames;
std::array<QString, 15> instTypeNames;
std::array<QString, 15> instTypeKeys;
std::array<QString, 16> instNameKeys;
// Indexed [type][position]; each cell holds a program number or the empty marker noInstrument.
std::array<std::array<int16_t, instPositions>, 15> instsOfType;
// Indexed by the percussion note itself, so the elements below the first rhythm note are never
// filled.
std::array<QString, 88> rhythmSoundNames;
std::array<QString, 8> rhythmTypeNames;
std::array<QString, 8> rhythmTypeKeys;
std::array<QString, 11> rhythmSoundKeys;
std::array<std::array<int16_t, rhythmPositions>, 8> rhythmSoundsOfType;
std::array<QString, 5> trackTypeNames;
// All 0 until buildTables sets it, as is beatsPerBar.
std::array<int16_t, 5> keyVelocity{};
int16_t beatsPerBar = 0;

namespace {

// Program names in program order; the wording is the program's own, not
// the General MIDI standard's.
const char *const programNames[] = {
    "Piano",
    "Bright Piano",
    "Electric Grand",
    "Honky-Tonk Piano",
    "Vintage Electric Piano",
    "Modern Electric Piano",
    "Harpsichord",
    "Clavichord",
    "Celesta",
    "Glockenspiel",
    "Music Box",
    "Vibraphone",
    "Marimba",
    "Xylophone",
    "Tubular Bells",
    "Dulcimer",
    "Drawbars",
    "Percussive Organ",
    "Rock Organ",
    "Church Organ",
    "Harmonium",
    "Accordion",
    "Harmonica",
    "Bandoneon",
    "Jazz Acoustic Guitar",
    "Folk Guitar",
    "Jazz Guitar",
    "Bright Guitar",
    "Mute Guitar",
    "Overdrive Guitar",
    "Distorted Guitar",
    "Rock Harmonics",
    "Acoustic Bass",
    "Electric Bass",
    "Picked Bass",
    "Fretless Bass",
    "Slap Bass 1",
    "Slap Bass 2",
    "Wow Bass",
    "Plastic Bass",
    "Violin",
    "Viola",
    "Cello",
    "Bass",
    "Tremolo",
    "Pizzicato",
    "Harp",
    "Timpani",
    "String Section",
    "Slow String Section",
    "Synthesized Strings 1",
    "Synthesized Strings 2",
    "Choir Aah's",
    "Voice Doo's",
    "Synthesized Voice",
    "Orchestra Hit",
    "Trumpet",
    "Trombone",
    "Tuba",
    "Mute Trumpet",
    "French Horn",
    "Brass Section",
    "Synthesized Brass 1",
    "Synthesized Brass 2",
    "Soprano Sax",
    "Alto Sax",
    "Tenor Sax",
    "Baritone Sax",
    "Oboe",
    "English Horn",
    "Bassoon",
    "Jazz Clarinet",
    "Piccolo",
    "Jazz Flute",
    "Recorder",
    "Pan Flute",
    "Bottle Blow",
    "Shakuhachi",
    "Whistle",
    "Ocarina",
    "Square Lead",
    "Saw Lead",
    "Synth. Calliope",
    "Chiffer Lead",
    "Charang Lead",
    "Voice Lead",
    "Fifths Lead",
    "Bass And Lead",
    "New Age Pad",
    "Warm Pad",
    "Poly Synth",
    "Choir Pad",
    "Bowed Glass",
    "Metal Pad",
    "Halo Pad",
    "Sweep Pad",
    "Ice Rain",
    "Soundtrack",
    "Crystal",
    "Atmosphere",
    "Brightness",
    "Goblins",
    "Echoes",
    "Star Theme",
    "Sitar",
    "Banjo",
    "Shamisen",
    "Koto",
    "Kalimba",
    "Bagpipe",
    "Fiddle",
    "Shanai",
    "Tinkle Bell",
    "Agogo",
    "Steel Drum",
    "Wood Block",
    "Taiko Drum",
    "Melodic Tom",
    "Synth Drum",
    "Reverse Cymbal",
    "Fret Noise",
    "Breath Noise",
    "Seashore",
    "Bird Tweet",
    "Telephone",
    "Helicopter",
    "Applause",
    "Gun Shot",
    "Drum Kit",
};

// Percussion sound names by note, from note 27. "Scrtach 1" keeps the spelling
// users have always seen in the rhythm lists.
const char *const percussionNames[] = {
    "High Q",
    "Slap",
    "Scrtach 1",
    "Scratch 2",
    "Sticks",
    "Square Click",
    "Metronome Click",
    "Metronome Bell",
    "Acoustic Bass Drum",
    "Bass Drum 2",
    "Rim Shot",
    "Acoustic Snare",
    "Hand Clap",
    "Electric Snare",
    "Low Floor Tom",
    "Closed High Hat",
    "High Floor Tom",
    "Pedal High Hat",
    "Low Tom",
    "Open High Hat",
    "Low-Mid Tom",
    "High-Mid Tom",
    "Crash Cymbal 1",
    "High Tom",
    "Ride Cymbal 1",
    "Chinese Cymbal",
    "Ride Bell",
    "Tambourine",
    "Splash Cymbal",
    "Cowbell",
    "Crash Cymbal 2",
    "Vibraslap",
    "Ride Cymbal 2",
    "High Bongo",
    "Low Bongo",
    "Mute High Conga",
    "Open High Conga",
    "Low Conga",
    "High Timbale",
    "Low Timbale",
    "High Agogo",
    "Low Agogo",
    "Cabasa",
    "Maracas",
    "Short Whistle",
    "Long Whistle",
    "Short Guiro",
    "Long Guiro",
    "Claves",
    "High Wood Block",
    "Low Wood Block",
    "Mute Cuica",
    "Open Cuica",
    "Mute Triangle",
    "Open Triangle",
    "Shaker",
    "Sleigh Bell",
    "Wind Chime",
    "Castanets",
    "Mute Surdo",
    "Open Surdo",
};

// One type as written in the source. Entries not listed are zero-initialised, and that 0 ends the
// row, so 0 can never be an entry itself. The percussion types use the same struct and leave more
// of it unused.
struct TypeRow {
    const char *key;
    const char *name;
    std::array<int16_t, instPositions> entries; // positions 0, 1, 2 ... up to the first 0
};

// Programs are grouped by how they sound, not by number, so a type may
// list them out of number order and borrow from other General MIDI families.
const TypeRow instrumentTypes[numInstTypes] = {
    {"1", "Pianos", {1, 2, 3, 5, 6, 4, 7, 8}},
    {"2", "Orchestral Percussion", {9, 10, 11, 12, 13, 14, 15, 16, 109}},
    {"3", "Organ and Accordion", {20, 18, 19, 17, 22, 21, 24}},
    {"4", "Guitars", {26, 27, 28, 29, 31, 30, 25, 106, 105, 108, 107, 32}},
    {"5", "Bass", {33, 34, 35, 36, 37, 38, 39, 40}},
    {"6", "String", {41, 42, 43, 44, 47, 46, 111, 45}},
    {"7", "Group and Voice", {49, 50, 51, 52, 53, 54, 55, 56}},
    {"8", "Brass", {57, 60, 58, 59, 61, 62, 63, 64}},
    {"9", "Sax and Reed", {65, 66, 67, 68, 69, 70, 71, 72}},
    {"A", "Pipes", {73, 74, 75, 76, 77, 23, 78, 79, 80, 110, 112}},
    {"B", "Synthesized", {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96}},
    {"C", "Synthesized Effects", {97, 98, 99, 100, 101, 102, 103, 104}},
    {"D", "Percussion", {113, 114, 115, 116, 117, 118, 119, 120, 48, 129}},
    {"E", "Sound Effects", {121, 122, 123, 124, 125, 126, 127, 128}},
};

// Each note from 27 to 87 stands in exactly one row. A note left out could not be found by
// findRhythmPosition, and a second entry for a note would never be returned.
const TypeRow rhythmTypes[numRhythmTypes] = {
    {"1", "Low Drums", {35, 36, 41, 43, 45, 47, 64, 87}},
    {"2", "High Drums", {38, 40, 48, 50, 60, 61, 62, 63, 65, 66, 86}},
    {"3", "Cymbals/High-Hats", {42, 44, 46, 49, 57, 51, 59, 55, 52}},
    {"4", "Wood/Clicks", {28, 31, 32, 33, 37, 73, 74, 75, 76, 77, 85}},
    {"5", "Bells/Metal", {34, 53, 56, 67, 68, 80, 81, 83, 84}},
    {"6", "Shakers", {54, 58, 69, 70, 82}},
    {"7", "Others", {27, 29, 30, 39, 71, 72, 78, 79}},
};

// Key characters by position: position 0 has "1", position 9 has "0" and position 10 has "A".
const char *const positionKeys = "1234567890ABCDEF";

// Copies the rows into a grid whose types count from 1, so row t - 1 fills type t and rows must
// hold Types - 1 elements. Positions may not exceed the length of a row's entries.
template <size_t Types, size_t Positions>
void fillGrid(std::array<std::array<int16_t, Positions>, Types> &grid, const TypeRow *rows, int16_t empty)
{
    // Every cell gets the marker first, type 0 included, so whatever the rows do not reach reads
    // as empty and not as number 0.
    for (auto &type : grid)
        type.fill(empty);
    for (size_t t = 1; t < Types; ++t) {
        // The bound is tested before the entry because a full row, such as "Synthesized" with 16
        // programs, has no 0 to stop at. "Pianos" has 8, so positions 0 to 7 are filled and the
        // rest stay empty.
        for (size_t p = 0; p < Positions && rows[t - 1].entries[p] != 0; ++p)
            grid[t][p] = rows[t - 1].entries[p];
    }
}

// Whole number and quarter fraction of a speed factor: 5.75 -> "5¾".
QString speedText(int quarters)
{
    static const QChar fractions[] = {QChar(), QChar(0x00BC), QChar(0x00BD), QChar(0x00BE)};
    QString text = QString::number(quarters / 4);
    // Whole numbers get no fraction sign: 24 quarters give "6", and 23 give 5 with remainder 3,
    // "5¾". Without the test a null character would be added.
    if (quarters % 4 != 0)
        text += fractions[quarters % 4];
    return text;
}

} // namespace

// Fills every global table. A repeated call writes the same contents again and also puts
// keyVelocity and beatsPerBar back to their starting values.
void buildTables()
{
    // The lists are matched to numbers purely by order, so one name too few would shift all that
    // follow. These checks catch a wrong count at compile time, but not two names swapped.
    static_assert(std::size(programNames) == 129);
    static_assert(std::size(percussionNames) == lastRhythmNote - firstRhythmNote + 1);

    // Program n takes the name at n - 1: program 1 is "Piano".
    for (int n = 1; n <= drumKitProgram; ++n)
        instNames[n] = QString::fromLatin1(programNames[n - 1]);
    for (int t = 1; t <= numInstTypes; ++t) {
        instTypeNames[t] = QString::fromLatin1(instrumentTypes[t - 1].name);
        instTypeKeys[t] = QString::fromLatin1(instrumentTypes[t - 1].key);
    }
    for (int p = 0; p < instPositions; ++p)
        instNameKeys[p] = QString(QLatin1Char(positionKeys[p]));
    fillGrid(instsOfType, instrumentTypes, noInstrument);

    // The list starts at the first rhythm note, so note 36 takes element 36 - 27 = 9, "Bass Drum
    // 2".
    for (int n = firstRhythmNote; n <= lastRhythmNote; ++n)
        rhythmSoundNames[n] = QString::fromLatin1(percussionNames[n - firstRhythmNote]);
    for (int t = 1; t <= numRhythmTypes; ++t) {
        rhythmTypeNames[t] = QString::fromLatin1(rhythmTypes[t - 1].name);
        rhythmTypeKeys[t] = QString::fromLatin1(rhythmTypes[t - 1].key);
    }
    for (int p = 0; p < rhythmPositions; ++p)
        rhythmSoundKeys[p] = QString(QLatin1Char(positionKeys[p]));
    fillGrid(rhythmSoundsOfType, rhythmTypes, noRhythmSound);

    // Indexed by track type from 1 to 4; element 0 only keeps the numbering in step, as in
    // keyVelocity.
    trackTypeNames = {QString(), QStringLiteral("Melody"), QStringLiteral("Accompaniment"),
                      QStringLiteral("Bass"), QStringLiteral("Rhythm")};
    keyVelocity = {0, 99, 99, 99, 99};
    beatsPerBar = 4;
}

// Searches type by type and gives the first match, or nothing. Program 5 is found at type 1,
// position 3, because "Pianos" lists 1, 2, 3, 5.
std::optional<TablePosition> findInstrumentPosition(int program)
{
    // A negative entry marks an empty position, so a negative value can
    // never be found.
    if (program < 0)
        return std::nullopt;
    for (int t = 1; t <= numInstTypes; ++t)
        for (int p = 0; p < instPositions; ++p)
            if (instsOfType[t][p] == program)
                return TablePosition{static_cast<int16_t>(t), static_cast<int16_t>(p)};
    return std::nullopt;
}

// Works like findInstrumentPosition, on the percussion grid: note 57 is found at type 3, position
// 4.
std::optional<TablePosition> findRhythmPosition(int note)
{
    // Keeps a negative note, such as the -1 of an empty slot, from matching an empty cell.
    if (note < 0)
        return std::nullopt;
    for (int t = 1; t <= numRhythmTypes; ++t)
        for (int p = 0; p < rhythmPositions; ++p)
            if (rhythmSoundsOfType[t][p] == note)
                return TablePosition{static_cast<int16_t>(t), static_cast<int16_t>(p)};
    return std::nullopt;
}

QStringList instrumentTypeItems()
{
    QStringList items;
    // Each item is the key, a blank and the name, as in "1 Pianos". Types without a key are left
    // out, so the list is empty before buildTables has run.
    for (int t = 1; t <= numInstTypes; ++t)
        if (!instTypeKeys[t].isEmpty())
            items << instTypeKeys[t] + QLatin1Char(' ') + instTypeNames[t];
    return items;
}

// The item's place in the list is its meaning, so the order and the number of items must stay in
// step with normalSpeedItem and numPlayRateItems.
QStringList playRateItems()
{
    QStringList items;
    // Item i of the faster half names 6 - i/4; the slower half mirrors it.
    for (int i = 0; i < normalSpeedItem; ++i)
        items << speedText(24 - i) + QStringLiteral(" times faster");
    items << QStringLiteral("Normal Speed");
    // Both expressions come to 4 quarters, normal speed, at item 20. From there the slower side
    // counts up again: item 21 gives 21 - 16 = 5 quarters, "1¼ times slower", just as item 19
    // gives 24 - 19 = 5 on the faster side.
    for (int i = normalSpeedItem + 1; i < numPlayRateItems; ++i)
        items << speedText(i - 16) + QStringLiteral(" times slower");
    return items;
}

} // namespace kanolu
