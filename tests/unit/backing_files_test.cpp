// The backing files: the category and style lists, reading a style into
// the pattern and the rhythm slots, what a broken file gives, and the
// files the program ships.
#include "core/backing_files.h"
#include "core/tune_store.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace kanolu;

namespace
{

// Feeds small hand-written list and style files to the readers and compares what comes back. A
// test stores text in the fixture's temporary folder with write, passes that folder to a reader
// and, for a style, checks both the pattern and the instrument slots. Google Test builds a new
// fixture for every test, so no test sees another's files. The pattern tests need no folder, and
// the last test runs the same readers over the shipped files.
class BackingFilesTest : public ::testing::Test
{
protected:
    // WriteOnly truncates an existing file, and the file closes on return, so a reader called next
    // sees just this text. A failed ASSERT_TRUE leaves only this helper, not the calling test.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    InstrumentSlots freshSlots() const
    {
        InstrumentSlots s;
        s.fill(-1);
        s[1] = 5; // a melody instrument the reading must leave alone
        return s;
    }

    static std::vector<int16_t> rhythmSlots(const InstrumentSlots &s) { return {s.begin() + 4, s.end()}; }

    QTemporaryDir dir;
};

} // namespace

TEST_F(BackingFilesTest, CategoriesAreListedWithTheirNumberInHexadecimal)
{
    // The byte order mark has a literal of its own because a hexadecimal escape takes in every hex
    // digit after it: \xBF followed directly by 1 would be one value too large for a byte.
    write(QStringLiteral("types.txt"), "\xEF\xBB\xBF"
                                       "1|Rock\r\n"
                                       "\n"
                                       "   \n"
                                       "10|Ten\n"
                                       " 16 |Sixteen\n"
                                       "x|Not a number\n"
                                       "40000|Too big\n"
                                       "-1|Negative\n"
                                       "3|Three|fields\n"
                                       "No separator\n"
                                       "0|  Blanks kept\n");
    // The file's numbers are decimal and only the shown text is hexadecimal: 10 shows as A and 16
    // as 10. For category 0, two separating blanks and the title's own two make four.
    const std::vector<BackingListItem> expected = {
        {QStringLiteral("1  Rock"), 1},
        {QStringLiteral("A  Ten"), 10},
        {QStringLiteral("10  Sixteen"), 16},
        {QStringLiteral("0    Blanks kept"), 0},
    };
    EXPECT_EQ(readRhythmCategories(dir.path()), expected);
    EXPECT_TRUE(readRhythmCategories(dir.filePath(QStringLiteral("missing"))).empty());
}

TEST_F(BackingFilesTest, StylesOfOneCategoryInFileOrder)
{
    // A missing titles file gives no value, unlike the empty list for a category without styles
    // below, so a caller can tell the two apart.
    EXPECT_FALSE(getRhythmTitles(1, dir.path()).has_value()) << "no titles.txt: the list stays as it was";

    write(QStringLiteral("titles.txt"), "4|1|Straight Rock\n"
                                        "9|2|Pop 8 Beat\n"
                                        "2|1| Slow  Rock \r\n"
                                        "5|one|Bad category\n"
                                        "x|1|Bad style\n"
                                        "6|1\n"
                                        "7|1|Too|many\n");
    // Style 4 comes before style 2 because the file's order is kept. The carriage return is
    // dropped, but the title's own blanks stay.
    const std::vector<BackingListItem> rock = {{QStringLiteral("Straight Rock"), 4},
                                               {QStringLiteral(" Slow  Rock "), 2}};
    EXPECT_EQ(getRhythmTitles(1, dir.path()), rock);
    EXPECT_EQ(getRhythmTitles(3, dir.path()), std::vector<BackingListItem>{}) << "a category without styles";
}

TEST_F(BackingFilesTest, AStyleFillsThePatternAndTheRhythmSlots)
{
    // A header gives style number, positions, sub-beats in the pattern and sub-beats in a beat; a
    // position line gives its sub-beat, then note@velocity pairs. The line of one field is passed
    // over without using up one of the four positions.
    write(QStringLiteral("beats.txt"), "Style=3,1,4,1\n"
                                       "1,35@90\n"
                                       "Style=7,4,8,2\n"
                                       "a line of one field\n"
                                       "1, 36@100 | 42@80\n"
                                       "3,36@100|42@80\n"
                                       "5,\n"
                                       "7,38@110|42@80|36@64\n"
                                       "Style=8,1,4,1\n"
                                       "1,49@100\n");
    BackingPattern pattern;
    InstrumentSlots s = freshSlots();
    s[4] = 49; // left from the style played before
    const BackingReadResult result = getRhythmDetails(7, dir.path(), pattern, s);
    ASSERT_TRUE(result.ok) << result.detail.toStdString();
    EXPECT_TRUE(result.message.isEmpty());

    EXPECT_EQ(pattern.patternPositions, 4);
    EXPECT_EQ(pattern.patternSubBeats, 8);
    EXPECT_EQ(pattern.subBeatsPerBeat, 2);
    // Index 0 is unused here and in the note arrays, so position 1 is at sub-beat 1 and position 4
    // at sub-beat 7.
    EXPECT_EQ(pattern.positionSubBeat, (std::vector<int16_t>{0, 1, 3, 5, 7}));
    EXPECT_EQ(pattern.positionNotes[1], (BackingPattern::PositionSlots{-1, 36, 42, -1, -1, -1, -1}));
    EXPECT_EQ(pattern.positionVelocities[1], (BackingPattern::PositionSlots{0, 100, 80, 0, 0, 0, 0}));
    EXPECT_EQ(pattern.positionNotes[3], (BackingPattern::PositionSlots{-1, -1, -1, -1, -1, -1, -1}))
        << "an empty note field: a position without notes";
    EXPECT_EQ(pattern.positionNotes[4], (BackingPattern::PositionSlots{-1, 38, 42, 36, -1, -1, -1}));
    EXPECT_TRUE(isPlayablePattern(pattern));

    // Position 1 brings 36 and 42, position 4 adds 38, and repeated notes take no new slot. The 49
    // put in slot 4 beforehand is gone.
    EXPECT_EQ(rhythmSlots(s), (std::vector<int16_t>{36, 42, 38, -1, -1, -1}))
        << "distinct notes, first seen first";
    EXPECT_EQ(s[1], 5);
}

TEST_F(BackingFilesTest, AStyleWithTooFewLinesNeverTakesTheNextStylesLines)
{
    // Style 1 promises four positions but has two lines, so reading on past the next header would
    // bring in notes 49 and 56. Style 3 has one line of three when the file ends.
    write(QStringLiteral("beats.txt"), "Style=1,4,8,2\n"
                                       "1,36@100\n"
                                       "5,38@100\n"
                                       "Style=2,2,4,2\n"
                                       "1,49@100\n"
                                       "3,56@100\n"
                                       "Style=3,3,4,1\n"
                                       "1,35@100\n");
    BackingPattern pattern;
    InstrumentSlots s = freshSlots();
    ASSERT_TRUE(getRhythmDetails(1, dir.path(), pattern, s).ok);
    EXPECT_EQ(pattern.patternPositions, 2);
    EXPECT_EQ(pattern.patternSubBeats, 8) << "the bar keeps its length";
    EXPECT_EQ(pattern.positionSubBeat, (std::vector<int16_t>{0, 1, 5}));
    EXPECT_EQ(rhythmSlots(s), (std::vector<int16_t>{36, 38, -1, -1, -1, -1}));

    ASSERT_TRUE(getRhythmDetails(3, dir.path(), pattern, s).ok) << "the end of the file ends the style too";
    EXPECT_EQ(pattern.patternPositions, 1);
    EXPECT_EQ(rhythmSlots(s), (std::vector<int16_t>{35, -1, -1, -1, -1, -1}));
}

TEST_F(BackingFilesTest, AStyleThatCannotBeReadGivesTheDefaultWithItsSoundsInTheSlots)
{
    struct Case {
        const char *why;
        int16_t style;
        QByteArray beats;
    };
    const QByteArray good = "1,36@100\n";
    // Several cases lie just past a limit: notes 26 and 88, velocities 0 and 128, a fifth position
    // in four sub-beats, a seventh note where a position has room for six. Sub-beats must rise
    // from one position to the next, so an equal one is refused too. One empty position is
    // allowed, as in style 7 above, but a style of only empty ones is not.
    const std::vector<Case> cases = {
        {"no such style", 2, "Style=1,1,4,1\n" + good},
        {"a leading zero", 1, "Style=01,1,4,1\n" + good},
        {"the key in other letters", 1, "style=1,1,4,1\n" + good},
        {"no positions", 1, "Style=1,0,4,1\n" + good},
        {"a count that is no number", 1, "Style=1,one,4,1\n" + good},
        {"more positions than sub-beats", 1, "Style=1,5,4,1\n" + good},
        {"no sub-beats in a beat", 1, "Style=1,1,4,0\n" + good},
        {"too many sub-beats in a beat", 1, "Style=1,1,49,49\n" + good},
        {"a pattern of no length", 1, "Style=1,1,0,1\n" + good},
        {"a pattern shorter than a beat", 1, "Style=1,1,2,4\n" + good},
        {"a pattern too long", 1, "Style=1,1,17,1\n" + good},
        {"a sub-beat beyond the pattern", 1, "Style=1,1,4,1\n5,36@100\n"},
        {"a sub-beat of 0", 1, "Style=1,1,4,1\n0,36@100\n"},
        {"positions going back", 1, "Style=1,2,4,1\n3,36@100\n2,38@100\n"},
        {"two positions at once", 1, "Style=1,2,4,1\n2,36@100\n2,38@100\n"},
        {"seven notes at once", 1, "Style=1,1,4,1\n1,35@9|36@9|38@9|40@9|42@9|44@9|46@9\n"},
        {"a pair without @", 1, "Style=1,1,4,1\n1,36\n"},
        {"a pair with two @", 1, "Style=1,1,4,1\n1,36@100@1\n"},
        {"a note below the kit", 1, "Style=1,1,4,1\n1,26@100\n"},
        {"a note above the kit", 1, "Style=1,1,4,1\n1,88@100\n"},
        {"velocity 0", 1, "Style=1,1,4,1\n1,36@0\n"},
        {"velocity 128", 1, "Style=1,1,4,1\n1,36@128\n"},
        {"a velocity that is no number", 1, "Style=1,1,4,1\n1,36@loud\n"},
        {"a huge number", 1, "Style=1,1,4,1\n1,36@99999999999999999999999\n"},
        {"a style that sounds nothing", 1, "Style=1,2,4,1\n1,\n3,\n"},
        {"a style without position lines", 1, "Style=1,2,4,1\nStyle=2,1,4,1\n" + good},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        write(QStringLiteral("beats.txt"), c.beats);
        BackingPattern pattern;
        InstrumentSlots s = freshSlots();
        // With a leftover in slot 4, the slot check below fails unless the error path also writes
        // the default's 36 and 38.
        s[4] = 49;
        const BackingReadResult result = getRhythmDetails(c.style, dir.path(), pattern, s);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message,
                  QStringLiteral("Unable to set up backing instruments - defaults will be used."));
        EXPECT_FALSE(result.detail.isEmpty());
        EXPECT_EQ(pattern, defaultBackingPattern());
        EXPECT_EQ(rhythmSlots(s), (std::vector<int16_t>{36, 38, -1, -1, -1, -1}));
    }
}

TEST_F(BackingFilesTest, TheMessageSaysWhatWasWrongAndWhere)
{
    BackingPattern pattern;
    InstrumentSlots s = freshSlots();
    BackingReadResult result = getRhythmDetails(1, dir.path(), pattern, s);
    EXPECT_TRUE(result.detail.startsWith(QStringLiteral("beats.txt could not be opened")))
        << result.detail.toStdString();

    write(QStringLiteral("beats.txt"), "Style=1,2,4,1\n1,36@100\n\n3,36@200\n");
    result = getRhythmDetails(1, dir.path(), pattern, s);
    EXPECT_EQ(result.detail,
              QStringLiteral("beats.txt line 4: the velocity \"200\" is not a whole number from 1 to 127."));
}

TEST(BackingPattern, TheDefaultIsABassDrumAndSnareOnTwoBeats)
{
    const BackingPattern pattern = defaultBackingPattern();
    EXPECT_EQ(pattern.patternPositions, 2);
    EXPECT_EQ(pattern.patternSubBeats, 2);
    EXPECT_EQ(pattern.subBeatsPerBeat, 1);
    EXPECT_EQ(pattern.positionSubBeat, (std::vector<int16_t>{0, 1, 2}));
    EXPECT_EQ(pattern.positionNotes[1], (BackingPattern::PositionSlots{-1, 36, -1, -1, -1, -1, -1}));
    EXPECT_EQ(pattern.positionVelocities[1][1], 80);
    EXPECT_EQ(pattern.positionNotes[2], (BackingPattern::PositionSlots{-1, 38, -1, -1, -1, -1, -1}));
    EXPECT_EQ(pattern.positionVelocities[2][1], 60);
    EXPECT_TRUE(isPlayablePattern(pattern));
}

TEST(BackingPattern, BeatsInABarFollowThePatternLength)
{
    struct Case {
        int16_t subBeats, perBeat, bar;
    };
    // Exactly three beats give a bar of 3, the other lengths here a bar of 4. 14/4 is 3.5 beats,
    // which whole-number division would cut to 3 and so give the wrong bar.
    for (const Case c : {Case{12, 4, 3}, Case{16, 4, 4}, Case{6, 2, 3}, Case{6, 3, 4}, Case{9, 3, 3},
                         Case{2, 1, 4}, Case{10, 4, 4}, Case{14, 4, 4}}) {
        BackingPattern pattern;
        pattern.patternSubBeats = c.subBeats;
        pattern.subBeatsPerBeat = c.perBeat;
        EXPECT_EQ(backingBeatsPerBar(pattern), c.bar) << c.subBeats << "/" << c.perBeat;
    }
}

TEST(BackingPattern, TheWalkThroughThePositionsAlwaysMovesOn)
{
    BackingPattern pattern = defaultBackingPattern();
    EXPECT_EQ(pattern.nextPosition(1), 2);
    EXPECT_EQ(pattern.nextPosition(2), 1);
    EXPECT_EQ(pattern.subBeatsToNext(1), 1);
    EXPECT_EQ(pattern.subBeatsToNext(2), 1) << "across the end of the pattern";

    // Whatever a pattern made by hand holds, the gap is never below 1.
    BackingPattern stuck;
    // Two positions are declared but given no sub-beats or notes, so the pattern is not playable,
    // yet the gap must still be 1: a walk adding gaps of 0 would stand still.
    stuck.patternPositions = 2;
    initialiseRhythmArrays(stuck);
    EXPECT_FALSE(isPlayablePattern(stuck));
    EXPECT_EQ(stuck.subBeatsToNext(1), 1);
    EXPECT_EQ(stuck.subBeatsToNext(2), 1);
    EXPECT_EQ(BackingPattern{}.subBeatsToNext(1), 1);
}

// The files the program ships.
TEST(ShippedBackingFiles, EveryStyleReadsAndPlays)
{
    const QString folder = QStringLiteral(KANOLU_SOURCE_DIR "/resources/backing");
    const std::vector<BackingListItem> categories = readRhythmCategories(folder);
    // A missing folder gives an empty list, and without this minimum the loop below would then
    // check nothing and pass.
    EXPECT_GE(categories.size(), 6u);

    int styles = 0;
    QSet<int> styleNumbers;
    for (const BackingListItem &category : categories) {
        SCOPED_TRACE(category.text.toStdString());
        const auto titles = getRhythmTitles(category.itemData, folder);
        ASSERT_TRUE(titles.has_value());
        EXPECT_FALSE(titles->empty());
        for (const BackingListItem &title : *titles) {
            SCOPED_TRACE(title.text.toStdString());
            // getRhythmDetails looks a style up by number alone, without its category, so a number
            // used in two categories would be ambiguous.
            EXPECT_FALSE(styleNumbers.contains(title.itemData)) << "style numbers are unique";
            styleNumbers.insert(title.itemData);
            ++styles;

            BackingPattern pattern;
            InstrumentSlots s;
            s.fill(-1);
            const BackingReadResult result = getRhythmDetails(title.itemData, folder, pattern, s);
            ASSERT_TRUE(result.ok) << result.detail.toStdString();
            EXPECT_TRUE(isPlayablePattern(pattern));

            std::set<int16_t> sounds;
            int walked = 0;
            for (int16_t p = 1; p <= pattern.patternPositions; ++p) {
                for (int k = 1; k <= maxPositionNotes; ++k)
                    if (pattern.positionNotes[p][k] >= 0)
                        sounds.insert(pattern.positionNotes[p][k]);
                // The last gap runs over the pattern's end back to position 1: sub-beats 1, 3, 5
                // and 7 of 8 give 2 + 2 + 2 + 2 = 8.
                walked += pattern.subBeatsToNext(p);
            }
            // The six rhythm slots serve the whole style, so the limit is on distinct notes over
            // all its positions together.
            EXPECT_LE(sounds.size(), 6u);
            EXPECT_EQ(walked, pattern.patternSubBeats) << "one walk round the positions is one bar";
            EXPECT_EQ(pattern.positionSubBeat[1], 1) << "the bar begins with a sound";
        }
    }
    EXPECT_GE(styles, 30);
}
