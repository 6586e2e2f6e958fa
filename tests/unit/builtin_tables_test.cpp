/*
 * Compares the built-in sound tables with a second copy spelled out here, so that a changed name,
 * key or position fails a test. The fixture refills the shared tables through buildTables() before
 * each of its tests, which then read them directly. Names are indexed by sound number, and type
 * tables by type number and position. The position lookups are checked as the inverse of the type
 * tables, so an entry and its lookup must change together. The play rate test at the end runs
 * without the fixture.
 */
#include "core/builtin_tables.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace kanolu;
using namespace Qt::StringLiterals;

namespace {

class BuiltinTables : public ::testing::Test
{
protected:
    // Runs before each test of the fixture, so that one which overwrites a shared value, as the
    // last one does with beatsPerBar, leaves nothing behind for the next.
    void SetUp() override { buildTables(); }
};

// The number is the index into the table under test, not the row's place in the list here: the
// first rhythm row has number 27.
struct Named {
    int number;
    const char *name;
};

// Numbers count from 1, as in the General MIDI list, whose 128 programs end at "Gun Shot". Number
// 129 lies beyond them and stands for the drum kit, so code that takes 128 as the upper limit
// would lose it.
const Named expectedInstNames[] = {
    {1, "Piano"},
    {2, "Bright Piano"},
    {3, "Electric Grand"},
    {4, "Honky-Tonk Piano"},
    {5, "Vintage Electric Piano"},
    {6, "Modern Electric Piano"},
    {7, "Harpsichord"},
    {8, "Clavichord"},
    {9, "Celesta"},
    {10, "Glockenspiel"},
    {11, "Music Box"},
    {12, "Vibraphone"},
    {13, "Marimba"},
    {14, "Xylophone"},
    {15, "Tubular Bells"},
    {16, "Dulcimer"},
    {17, "Drawbars"},
    {18, "Percussive Organ"},
    {19, "Rock Organ"},
    {20, "Church Organ"},
    {21, "Harmonium"},
    {22, "Accordion"},
    {23, "Harmonica"},
    {24, "Bandoneon"},
    {25, "Jazz Acoustic Guitar"},
    {26, "Folk Guitar"},
    {27, "Jazz Guitar"},
    {28, "Bright Guitar"},
    {29, "Mute Guitar"},
    {30, "Overdrive Guitar"},
    {31, "Distorted Guitar"},
    {32, "Rock Harmonics"},
    {33, "Acoustic Bass"},
    {34, "Electric Bass"},
    {35, "Picked Bass"},
    {36, "Fretless Bass"},
    {37, "Slap Bass 1"},
    {38, "Slap Bass 2"},
    {39, "Wow Bass"},
    {40, "Plastic Bass"},
    {41, "Violin"},
    {42, "Viola"},
    {43, "Cello"},
    {44, "Bass"},
    {45, "Tremolo"},
    {46, "Pizzicato"},
    {47, "Harp"},
    {48, "Timpani"},
    {49, "String Section"},
    {50, "Slow String Section"},
    {51, "Synthesized Strings 1"},
    {52, "Synthesized Strings 2"},
    {53, "Choir Aah's"},
    {54, "Voice Doo's"},
    {55, "Synthesized Voice"},
    {56, "Orchestra Hit"},
    {57, "Trumpet"},
    {58, "Trombone"},
    {59, "Tuba"},
    {60, "Mute Trumpet"},
    {61, "French Horn"},
    {62, "Brass Section"},
    {63, "Synthesized Brass 1"},
    {64, "Synthesized Brass 2"},
    {65, "Soprano Sax"},
    {66, "Alto Sax"},
    {67, "Tenor Sax"},
    {68, "Baritone Sax"},
    {69, "Oboe"},
    {70, "English Horn"},
    {71, "Bassoon"},
    {72, "Jazz Clarinet"},
    {73, "Piccolo"},
    {74, "Jazz Flute"},
    {75, "Recorder"},
    {76, "Pan Flute"},
    {77, "Bottle Blow"},
    {78, "Shakuhachi"},
    {79, "Whistle"},
    {80, "Ocarina"},
    {81, "Square Lead"},
    {82, "Saw Lead"},
    {83, "Synth. Calliope"},
    {84, "Chiffer Lead"},
    {85, "Charang Lead"},
    {86, "Voice Lead"},
    {87, "Fifths Lead"},
    {88, "Bass And Lead"},
    {89, "New Age Pad"},
    {90, "Warm Pad"},
    {91, "Poly Synth"},
    {92, "Choir Pad"},
    {93, "Bowed Glass"},
    {94, "Metal Pad"},
    {95, "Halo Pad"},
    {96, "Sweep Pad"},
    {97, "Ice Rain"},
    {98, "Soundtrack"},
    {99, "Crystal"},
    {100, "Atmosphere"},
    {101, "Brightness"},
    {102, "Goblins"},
    {103, "Echoes"},
    {104, "Star Theme"},
    {105, "Sitar"},
    {106, "Banjo"},
    {107, "Shamisen"},
    {108, "Koto"},
    {109, "Kalimba"},
    {110, "Bagpipe"},
    {111, "Fiddle"},
    {112, "Shanai"},
    {113, "Tinkle Bell"},
    {114, "Agogo"},
    {115, "Steel Drum"},
    {116, "Wood Block"},
    {117, "Taiko Drum"},
    {118, "Melodic Tom"},
    {119, "Synth Drum"},
    {120, "Reverse Cymbal"},
    {121, "Fret Noise"},
    {122, "Breath Noise"},
    {123, "Seashore"},
    {124, "Bird Tweet"},
    {125, "Telephone"},
    {126, "Helicopter"},
    {127, "Applause"},
    {128, "Gun Shot"},
    {129, "Drum Kit"},
};

// The numbers are MIDI notes on the rhythm channel, 27 to 87 without a hole.
const Named expectedRhythmNames[] = {
    {27, "High Q"},
    {28, "Slap"},
    {29, "Scrtach 1"},
    {30, "Scratch 2"},
    {31, "Sticks"},
    {32, "Square Click"},
    {33, "Metronome Click"},
    {34, "Metronome Bell"},
    {35, "Acoustic Bass Drum"},
    {36, "Bass Drum 2"},
    {37, "Rim Shot"},
    {38, "Acoustic Snare"},
    {39, "Hand Clap"},
    {40, "Electric Snare"},
    {41, "Low Floor Tom"},
    {42, "Closed High Hat"},
    {43, "High Floor Tom"},
    {44, "Pedal High Hat"},
    {45, "Low Tom"},
    {46, "Open High Hat"},
    {47, "Low-Mid Tom"},
    {48, "High-Mid Tom"},
    {49, "Crash Cymbal 1"},
    {50, "High Tom"},
    {51, "Ride Cymbal 1"},
    {52, "Chinese Cymbal"},
    {53, "Ride Bell"},
    {54, "Tambourine"},
    {55, "Splash Cymbal"},
    {56, "Cowbell"},
    {57, "Crash Cymbal 2"},
    {58, "Vibraslap"},
    {59, "Ride Cymbal 2"},
    {60, "High Bongo"},
    {61, "Low Bongo"},
    {62, "Mute High Conga"},
    {63, "Open High Conga"},
    {64, "Low Conga"},
    {65, "High Timbale"},
    {66, "Low Timbale"},
    {67, "High Agogo"},
    {68, "Low Agogo"},
    {69, "Cabasa"},
    {70, "Maracas"},
    {71, "Short Whistle"},
    {72, "Long Whistle"},
    {73, "Short Guiro"},
    {74, "Long Guiro"},
    {75, "Claves"},
    {76, "High Wood Block"},
    {77, "Low Wood Block"},
    {78, "Mute Cuica"},
    {79, "Open Cuica"},
    {80, "Mute Triangle"},
    {81, "Open Triangle"},
    {82, "Shaker"},
    {83, "Sleigh Bell"},
    {84, "Wind Chime"},
    {85, "Castanets"},
    {86, "Mute Surdo"},
    {87, "Open Surdo"},
};

// One type with its sounds in the order of their positions, counted from 0. Only the filled
// positions are listed; the tests supply the value expected in the free ones.
struct TypeRow {
    int type;
    const char *key;
    const char *name;
    std::vector<int> entries;
};

// The order within a row matters, as it decides the key of a sound, and it is not always numeric:
// in type 1 program 4 comes after 6 and so stands at position 5. Type keys go from "9" straight to
// "A", while position keys have a "0" between them. Only type 11 fills all 16 positions.
const TypeRow expectedInstTypes[] = {
    {1, "1", "Pianos", {1, 2, 3, 5, 6, 4, 7, 8}},
    {2, "2", "Orchestral Percussion", {9, 10, 11, 12, 13, 14, 15, 16, 109}},
    {3, "3", "Organ and Accordion", {20, 18, 19, 17, 22, 21, 24}},
    {4, "4", "Guitars", {26, 27, 28, 29, 31, 30, 25, 106, 105, 108, 107, 32}},
    {5, "5", "Bass", {33, 34, 35, 36, 37, 38, 39, 40}},
    {6, "6", "String", {41, 42, 43, 44, 47, 46, 111, 45}},
    {7, "7", "Group and Voice", {49, 50, 51, 52, 53, 54, 55, 56}},
    {8, "8", "Brass", {57, 60, 58, 59, 61, 62, 63, 64}},
    {9, "9", "Sax and Reed", {65, 66, 67, 68, 69, 70, 71, 72}},
    {10, "A", "Pipes", {73, 74, 75, 76, 77, 23, 78, 79, 80, 110, 112}},
    {11, "B", "Synthesized", {81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96}},
    {12, "C", "Synthesized Effects", {97, 98, 99, 100, 101, 102, 103, 104}},
    {13, "D", "Percussion", {113, 114, 115, 116, 117, 118, 119, 120, 48, 129}},
    {14, "E", "Sound Effects", {121, 122, 123, 124, 125, 126, 127, 128}},
};

// Types 2 and 4 fill all 11 positions; the others end in free ones. The seven rows together hold
// 61 sounds, one for each name above.
const TypeRow expectedRhythmTypes[] = {
    {1, "1", "Low Drums", {35, 36, 41, 43, 45, 47, 64, 87}},
    {2, "2", "High Drums", {38, 40, 48, 50, 60, 61, 62, 63, 65, 66, 86}},
    {3, "3", "Cymbals/High-Hats", {42, 44, 46, 49, 57, 51, 59, 55, 52}},
    {4, "4", "Wood/Clicks", {28, 31, 32, 33, 37, 73, 74, 75, 76, 77, 85}},
    {5, "5", "Bells/Metal", {34, 53, 56, 67, 68, 80, 81, 83, 84}},
    {6, "6", "Shakers", {54, 58, 69, 70, 82}},
    {7, "7", "Others", {27, 29, 30, 39, 71, 72, 78, 79}},
};

} // namespace

TEST_F(BuiltinTables, InstrumentNamesWordForWord)
{
    // Guards the expected list itself: with a row lost from it, the loop would still pass and one
    // name would go untested.
    ASSERT_EQ(std::size(expectedInstNames), 129u);
    for (const Named &n : expectedInstNames)
        EXPECT_EQ(instNames[n.number], QString::fromUtf8(n.name)) << "program " << n.number;
}

TEST_F(BuiltinTables, RhythmSoundNamesWordForWord)
{
    // Notes 27 to 87 make 87 - 27 + 1 = 61 rows.
    ASSERT_EQ(std::size(expectedRhythmNames), 61u);
    for (const Named &n : expectedRhythmNames)
        EXPECT_EQ(rhythmSoundNames[n.number], QString::fromUtf8(n.name)) << "note " << n.number;
}

// Goes through every position of a row, not just the listed ones, so that a stray sound after the
// end of a type is noticed too.
TEST_F(BuiltinTables, InstrumentTypesKeysAndPositions)
{
    for (const TypeRow &row : expectedInstTypes) {
        // Adds the type's name to failures inside the loop, whose own messages give only the
        // position.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(instTypeKeys[row.type], row.key);
        EXPECT_EQ(instTypeNames[row.type], row.name);
        for (int p = 0; p < instPositions; ++p) {
            // Type 3 lists 7 programs, so positions 0 to 6 must hold them and 7 to 15 must hold
            // -1. The cast keeps the comparison between signed numbers.
            const int expected = p < static_cast<int>(row.entries.size()) ? row.entries[p] : -1;
            EXPECT_EQ(instsOfType[row.type][p], expected) << "position " << p;
        }
    }
    // The tenth position has the key "0", so the letters start at position 10.
    const char *const keys[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                "9", "0", "A", "B", "C", "D", "E", "F"};
    for (int p = 0; p < instPositions; ++p)
        EXPECT_EQ(instNameKeys[p], keys[p]);
}

TEST_F(BuiltinTables, RhythmTypesKeysAndPositions)
{
    for (const TypeRow &row : expectedRhythmTypes) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(rhythmTypeKeys[row.type], row.key);
        EXPECT_EQ(rhythmTypeNames[row.type], row.name);
        // Type 6 lists 5 sounds, so its positions 5 to 10 must be free.
        for (int p = 0; p < rhythmPositions; ++p) {
            // A free rhythm position is -2, never -1 (the value of a free rhythm slot of a tune).
            const int expected = p < static_cast<int>(row.entries.size()) ? row.entries[p] : -2;
            EXPECT_EQ(rhythmSoundsOfType[row.type][p], expected) << "position " << p;
        }
    }
    const char *const keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0", "A"};
    for (int p = 0; p < rhythmPositions; ++p)
        EXPECT_EQ(rhythmSoundKeys[p], keys[p]);
}

// Needs no expected list: it gathers what the type tables hold and checks that each sound turns up
// once, that free positions come only at the end of a type, and that the lookup leads back to
// where the sound was found.
TEST_F(BuiltinTables, EverySoundStandsExactlyOnceWithoutGaps)
{
    // A multiset keeps duplicates, so a program placed under two types shows up as a count of 2.
    std::multiset<int> programs;
    for (int t = 1; t <= numInstTypes; ++t) {
        // Set at the first free position of a type; a sound found after that means a gap.
        bool ended = false;
        for (int p = 0; p < instPositions; ++p) {
            const int entry = instsOfType[t][p];
            if (entry < 0) {
                // Negative entries count as free here, but the instrument table must use exactly
                // -1.
                EXPECT_EQ(entry, -1);
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "gap in type " << t;
            programs.insert(entry);
            const auto where = findInstrumentPosition(entry);
            // Stops the test before the empty optional would be dereferenced.
            ASSERT_TRUE(where.has_value());
            // The parentheses keep the macro from taking the comma inside the braces as one
            // between its arguments.
            EXPECT_EQ(*where, (TablePosition{static_cast<int16_t>(t), static_cast<int16_t>(p)}));
        }
    }
    for (int program = 1; program <= 129; ++program)
        EXPECT_EQ(programs.count(program), 1u) << "program " << program;
    // Catches what the loop cannot: an entry outside 1 to 129, such as 130, would leave each
    // single count right but make the total 130.
    EXPECT_EQ(programs.size(), 129u);

    // The same walk for the rhythm sounds, with -2 as the free value.
    std::multiset<int> notes;
    for (int t = 1; t <= numRhythmTypes; ++t) {
        bool ended = false;
        for (int p = 0; p < rhythmPositions; ++p) {
            const int entry = rhythmSoundsOfType[t][p];
            if (entry < 0) {
                EXPECT_EQ(entry, -2);
                ended = true;
                continue;
            }
            EXPECT_FALSE(ended) << "gap in rhythm type " << t;
            notes.insert(entry);
            const auto where = findRhythmPosition(entry);
            ASSERT_TRUE(where.has_value());
            EXPECT_EQ(*where, (TablePosition{static_cast<int16_t>(t), static_cast<int16_t>(p)}));
        }
    }
    for (int note = 27; note <= 87; ++note)
        EXPECT_EQ(notes.count(note), 1u) << "note " << note;
    // As above, the total shows up a note outside 27 to 87.
    EXPECT_EQ(notes.size(), 61u);
}

TEST_F(BuiltinTables, DrumKitAndOtherEdges)
{
    EXPECT_EQ(instNames[129], "Drum Kit");
    // Type 13 has ten sounds with the kit last, so it stands at position 9 and is reached with the
    // key "0".
    EXPECT_EQ(findInstrumentPosition(129), (TablePosition{13, 9}));
    EXPECT_EQ(instNameKeys[9], "0");
    EXPECT_EQ(findInstrumentPosition(48), (TablePosition{13, 8})); // Timpani before the kit
    // The last position of the one full type, which needs the last key, "F".
    EXPECT_EQ(findInstrumentPosition(96), (TablePosition{11, 15}));
    EXPECT_EQ(instNameKeys[15], "F");
    // Next to type 11 the longest is type 4 with 12 sounds, at positions 0 to 11, so position 12
    // must be free everywhere else.
    for (int t = 1; t <= numInstTypes; ++t) {
        if (t != 11) {
            EXPECT_LT(instsOfType[t][12], 0) << "type " << t;
        }
    }
    EXPECT_EQ(findInstrumentPosition(23), (TablePosition{10, 5})); // Harmonica among the pipes
    EXPECT_EQ(findInstrumentPosition(111), (TablePosition{6, 6})); // Fiddle before Tremolo
    EXPECT_EQ(findInstrumentPosition(109), (TablePosition{2, 8})); // Kalimba ends type 2

    // Besides the numbers just outside the range this tries -1, which does stand in the table as
    // the free value: a search that merely compares entries would find it.
    for (int bad : {-1, 0, 130})
        EXPECT_FALSE(findInstrumentPosition(bad).has_value()) << bad;
    // Here -2 is the value of the free positions, and 26 and 88 are the neighbours of the first
    // and last note.
    for (int bad : {-2, -1, 0, 26, 88})
        EXPECT_FALSE(findRhythmPosition(bad).has_value()) << bad;

    // The last of the five shakers is at position 4, directly before the first free one.
    EXPECT_LT(rhythmSoundsOfType[6][5], 0);
    EXPECT_GT(rhythmSoundsOfType[6][4], 0);
    // The final positions of the two full rhythm types.
    EXPECT_EQ(rhythmSoundsOfType[2][10], 86);
    EXPECT_EQ(rhythmSoundsOfType[4][10], 85);
}

TEST_F(BuiltinTables, TypeListShowsKeyAndName)
{
    // The instruments of type 1 as a list shows them: position key, blank, name.
    QStringList pianos;
    // Free positions must be skipped before the name is read, since their -1 is no index into
    // instNames.
    for (int p = 0; p < instPositions; ++p)
        if (instsOfType[1][p] >= 0)
            pianos << instNameKeys[p] + ' ' + instNames[instsOfType[1][p]];
    EXPECT_EQ(pianos, (QStringList{"1 Piano", "2 Bright Piano", "3 Electric Grand",
                                   "4 Vintage Electric Piano", "5 Modern Electric Piano",
                                   "6 Honky-Tonk Piano", "7 Harpsichord", "8 Clavichord"}));

    // The list starts at 0 but types at 1, so item 9 is type 10, with the key "A".
    const QStringList types = instrumentTypeItems();
    ASSERT_EQ(types.size(), 14);
    EXPECT_EQ(types[0], "1 Pianos");
    EXPECT_EQ(types[9], "A Pipes");
    EXPECT_EQ(types[13], "E Sound Effects");
}

TEST_F(BuiltinTables, TracksVelocitiesAndBar)
{
    EXPECT_EQ(trackTypeNames[1], "Melody");
    EXPECT_EQ(trackTypeNames[2], "Accompaniment");
    EXPECT_EQ(trackTypeNames[3], "Bass");
    EXPECT_EQ(trackTypeNames[4], "Rhythm");
    for (int t = 1; t <= 4; ++t)
        EXPECT_EQ(keyVelocity[t], 99);
    // SetUp has already built the tables, so the 4 could be left from then; a different value
    // first proves that buildTables() sets it again.
    beatsPerBar = 3;
    buildTables();
    EXPECT_EQ(beatsPerBar, 4);
}

// The speeds go in quarters from 6 times faster to 6 times slower: 20 steps either side of normal,
// 41 items in all.
TEST(PlayRateItems, AllFortyOneSpeeds)
{
    const QStringList expected = {
        u"6 times faster"_s, u"5¾ times faster"_s, u"5½ times faster"_s, u"5¼ times faster"_s,
        u"5 times faster"_s, u"4¾ times faster"_s, u"4½ times faster"_s, u"4¼ times faster"_s,
        u"4 times faster"_s, u"3¾ times faster"_s, u"3½ times faster"_s, u"3¼ times faster"_s,
        u"3 times faster"_s, u"2¾ times faster"_s, u"2½ times faster"_s, u"2¼ times faster"_s,
        u"2 times faster"_s, u"1¾ times faster"_s, u"1½ times faster"_s, u"1¼ times faster"_s,
        u"Normal Speed"_s,   u"1¼ times slower"_s, u"1½ times slower"_s, u"1¾ times slower"_s,
        u"2 times slower"_s, u"2¼ times slower"_s, u"2½ times slower"_s, u"2¾ times slower"_s,
        u"3 times slower"_s, u"3¼ times slower"_s, u"3½ times slower"_s, u"3¾ times slower"_s,
        u"4 times slower"_s, u"4¼ times slower"_s, u"4½ times slower"_s, u"4¾ times slower"_s,
        u"5 times slower"_s, u"5¼ times slower"_s, u"5½ times slower"_s, u"5¾ times slower"_s,
        u"6 times slower"_s,
    };
    const QStringList items = playRateItems();
    // Must hold before the loop, which indexes both lists up to 40.
    ASSERT_EQ(items.size(), 41);
    for (int i = 0; i < 41; ++i)
        EXPECT_EQ(items[i], expected[i]) << "item " << i;
    // The fractions are single characters written straight after the number.
    EXPECT_EQ(items[1].at(1), QChar(0x00BE));
    // Index 0 is the digit, so finding the fraction at index 1 rules out a blank between them.
    EXPECT_EQ(items[2].at(1), QChar(0x00BD));
    EXPECT_EQ(items[3].at(1), QChar(0x00BC));
    // The rate is 20 minus the item, positive for faster, and each step adds a quarter: rate 3 is
    // item 17, "1¾ times faster".
    EXPECT_EQ(playRateOfItem(20), 0);
    EXPECT_EQ(playRateOfItem(0), 20);
    EXPECT_EQ(playRateOfItem(40), -20);
    // The way back: 20 - (-3) = 23, which is "1¾ times slower".
    EXPECT_EQ(playRateItemOf(-3), 23);
}
