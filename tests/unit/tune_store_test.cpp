#include "core/tune_store.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(TrackEventLine, FormatAndParse)
{
    EXPECT_EQ(formatTrackEvent(1.25, 1, 144, 60, 99), "0001.25|1|144,60,99");
    EXPECT_EQ(formatTrackEvent(299.996, 2, 144, 60, 0), "0300.00|2|144,60,0");
    // Text order is time order, note-on before note-off at equal times.
    EXPECT_LT(formatTrackEvent(9.5, 1, 144, 60, 99), formatTrackEvent(10, 1, 144, 60, 99));
    EXPECT_LT(formatTrackEvent(2, 1, 144, 60, 99), formatTrackEvent(2, 2, 144, 60, 0));
}

// Every reader of a line takes what this table says: the same values from
// a line, and the same lines refused.
TEST(TrackEventLine, OneRuleForEveryReader)
{
    struct Case {
        const char *line;
        bool read;
        double seconds;
        int kind, status, data1, data2;
    };
    const Case cases[] = {
        {"0001.25|1|144,60,99", true, 1.25, 1, 144, 60, 99},
        {"0300.00|2|144,60,0", true, 300, 2, 144, 60, 0},
        {"0000.00|3|192,5,0", true, 0, 3, 192, 5, 0},
        // Numbers are the leading number of their text, whole to the even.
        {" 2.5x|4| 176 ,7.5,100abc", true, 2.5, 4, 176, 8, 100},
        {"0001.00|1|144,60,99,7", true, 1, 1, 144, 60, 99}, // a fourth value is not read
        {"0001.00|1|144,60,99|extra", true, 1, 1, 144, 60, 99},
        {"abc|x|a,b,c", true, 0, 0, 0, 0, 0},
        // Refused: a field or a data value missing.
        {"0001.25|1|144,60", false, 0, 0, 0, 0, 0},
        {"0001.25|1|144", false, 0, 0, 0, 0, 0},
        {"0001.25|1", false, 0, 0, 0, 0, 0},
        {"0001.25|144,60,99", false, 0, 0, 0, 0, 0},
        {"garbage", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const auto e = parseTrackEvent(QString::fromLatin1(c.line));
        ASSERT_EQ(e.has_value(), c.read) << c.line;
        if (!e)
            continue;
        EXPECT_DOUBLE_EQ(e->seconds, c.seconds) << c.line;
        EXPECT_DOUBLE_EQ(trackEventSeconds(QString::fromLatin1(c.line)), c.seconds) << c.line;
        EXPECT_FLOAT_EQ(e->time, static_cast<float>(c.seconds)) << c.line;
        EXPECT_EQ(e->kind, c.kind) << c.line;
        EXPECT_EQ(e->status, c.status) << c.line;
        EXPECT_EQ(e->data1, c.data1) << c.line;
        EXPECT_EQ(e->data2, c.data2) << c.line;
    }
    // A line read and written again is the line.
    for (const char *line : {"0001.25|1|144,60,99", "0012.30|4|176,7,100", "0000.00|3|201,0,0"})
        EXPECT_EQ(formatTrackEvent(*parseTrackEvent(QString::fromLatin1(line))), QString::fromLatin1(line));
}

// The editor groups lines of one time on their time text: lines of one
// time share it, whatever their kind.
TEST(TrackEventLine, TimeTextOrdersAsTime)
{
    EXPECT_EQ(trackEventTimeText(u"0001.25|1|144,60,99"), u"0001.25");
    EXPECT_EQ(trackEventTimeText(u"garbage"), u"garbage");
    EXPECT_EQ(trackEventTimeText(u""), u"");
    const QString early = formatTrackEvent(9.99, 2, 144, 60, 0);
    const QString late = formatTrackEvent(10, 1, 144, 60, 99);
    EXPECT_LT(trackEventTimeText(early), trackEventTimeText(late));
    EXPECT_EQ(trackEventTimeText(formatTrackEvent(2, 1, 144, 60, 99)),
              trackEventTimeText(formatTrackEvent(2, 3, 192, 5, 0)));
}

// Lines are sorted by their time as a number: past 9999.99 s the text of
// the time is one digit longer and no longer sorts as the time does.
TEST(TrackEventLine, LinesSortByTheirTimeAsANumber)
{
    struct Case {
        QStringList lines;
        QStringList sorted;
    };
    const Case cases[] = {
        {{"10000.50|2|144,60,0", "9999.50|1|144,60,99"}, {"9999.50|1|144,60,99", "10000.50|2|144,60,0"}},
        {{"100000.00|1|144,62,99", "0001.00|1|144,60,99", "99999.99|2|144,60,0", "10000.00|2|144,62,0"},
         {"0001.00|1|144,60,99", "10000.00|2|144,62,0", "99999.99|2|144,60,0", "100000.00|1|144,62,99"}},
        // Lines of one time keep the order they were played in: a note let
        // go, then the pedal pressed; a program change, then its note.
        {{"10000.00|4|176,64,127", "0002.00|4|176,64,0", "10000.00|2|144,60,0", "0001.00|2|144,62,0",
          "0001.00|4|176,64,127", "0000.50|3|192,5,0", "0000.50|1|144,62,99"},
         {"0000.50|3|192,5,0", "0000.50|1|144,62,99", "0001.00|2|144,62,0", "0001.00|4|176,64,127",
          "0002.00|4|176,64,0", "10000.00|4|176,64,127", "10000.00|2|144,60,0"}},
    };
    for (const Case &c : cases) {
        QStringList lines = c.lines;
        sortTrackEventLines(lines);
        EXPECT_EQ(lines, c.sorted) << c.lines.join(u' ').toStdString();
        for (qsizetype i = 1; i < c.sorted.size(); ++i) {
            const bool oneTime = trackEventTimeText(c.sorted[i - 1]) == trackEventTimeText(c.sorted[i]);
            EXPECT_EQ(trackLineBefore(c.sorted[i - 1], c.sorted[i]), !oneTime) << c.sorted[i].toStdString();
            EXPECT_FALSE(trackLineBefore(c.sorted[i], c.sorted[i - 1])) << c.sorted[i].toStdString();
        }
    }
}

TEST(TrackEventLine, ClassifiesMessages)
{
    EXPECT_EQ(classifyMessage(0x90, 60, 99), kindNoteOn);
    EXPECT_EQ(classifyMessage(0x91, 60, 0), kindNoteOff);
    EXPECT_EQ(classifyMessage(0x82, 60, 40), kindNoteOff);
    EXPECT_EQ(classifyMessage(0xC9, 5, 0), kindProgramChange);
    EXPECT_EQ(classifyMessage(0xB0, 7, 100), kindOther);
}

TEST(TuneStore, DefaultNoteLengthTable)
{
    struct Case { int instrument; int length; };
    const Case cases[] = {{45, 50}, {129, 50}, {9, 100}, {115, 100}, {10, 150}, {123, 150},
                          {15, 200}, {120, 200}, {102, 250}, {1, 20}, {0, 20}, {-1, 20}, {130, 20}};
    for (const Case &c : cases)
        EXPECT_EQ(defaultNoteLength(c.instrument), c.length) << c.instrument;
}

TEST(TuneStore, TrackEndTime)
{
    TrackLists lists;
    lists[1] = {"0001.00|1|144,60,99", "0005.00|1|144,62,99"};
    lists[4] = lists[1];
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 1, 10, 5.0), 6.5);
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 4, 10, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 1, -1, 5.0), 5.0);
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 1, 10, 0.0), 0.0);
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 2, 10, 5.0), 1.5); // empty list: 0 + shortest note
    lists[1].append("0007.00|2|144,62,0");
    EXPECT_DOUBLE_EQ(trackEndTime(lists, 1, 1, 7.0), 7.0);
}

TEST(TuneStore, RhythmSlots)
{
    initInstrumentArrays();
    EXPECT_EQ(rhythmSlotIndex[1], 4);
    EXPECT_EQ(rhythmSlotIndex[6], 9);
    InstrumentSlots instSlots;
    instSlots.fill(-1);
    addRhythmSound(36, instSlots);
    addRhythmSound(36, instSlots);
    addRhythmSound(42, instSlots);
    EXPECT_EQ(instSlots[4], 36);
    EXPECT_EQ(instSlots[5], 42);
    EXPECT_EQ(instSlots[6], -1);
    for (int i = 4; i <= 9; ++i)
        instSlots[i] = static_cast<int16_t>(40 + i);
    const InstrumentSlots full = instSlots;
    addRhythmSound(35, instSlots);
    EXPECT_EQ(instSlots, full);
    // A slot of 0 (deleted track) is neither free nor a match.
    instSlots.fill(0);
    addRhythmSound(35, instSlots);
    EXPECT_EQ(instSlots[4], 0);
}

TEST(TuneStore, FormatMinSec)
{
    EXPECT_EQ(formatMinSec(75.4, false), "1 min 15 sec");
    EXPECT_EQ(formatMinSec(12.34, false), "12.3 sec");
    EXPECT_EQ(formatMinSec(12.34, true), "12 sec");
    EXPECT_EQ(formatMinSec(20, false), "20 sec");
    EXPECT_EQ(formatMinSec(0, false), "0.0 sec");
    EXPECT_EQ(formatMinSec(119.99999999, true), "2 min 0 sec");
}
