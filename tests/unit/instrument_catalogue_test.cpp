// The instrument catalogue: list entries, look-ups, the demonstrations of
// a sound, the picture files and the Instruments Chosen texts.
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/instrument_catalogue.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "support/midi_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace kanolu;
using kanolu::testing::bytes;

namespace
{

// The tests check the program's instrument tables through the look-ups built on them, and then the
// demonstrations, pictures, texts and list keys that depend on those look-ups. The tables are
// globals that the fixture rebuilds before each of its tests. AuditionPlayback adds a capture
// backend in place of the MIDI output and a clock that moves when playing code lets events run, so
// note times can be measured without real waiting. It also puts hooks into global state, which its
// TearDown has to take out again.
class InstrumentCatalogue : public ::testing::Test
{
protected:
    // Rebuilding each time matters because one test empties positions in instsOfType, and that
    // must not carry over to the next.
    void SetUp() override { buildTables(); }
};

TEST_F(InstrumentCatalogue, EntriesKeepThePositionKeysAndSkipEmptyPositions)
{
    // The number in the text is the key for the position in the list, and the second value is the
    // program. They can differ: key 4 is program 5 and key 6 is program 4.
    const std::vector<CatalogueEntry> pianos = instrumentEntries(1);
    const std::vector<CatalogueEntry> expected{{"1 Piano", 1},
                                               {"2 Bright Piano", 2},
                                               {"3 Electric Grand", 3},
                                               {"4 Vintage Electric Piano", 5},
                                               {"5 Modern Electric Piano", 6},
                                               {"6 Honky-Tonk Piano", 4},
                                               {"7 Harpsichord", 7},
                                               {"8 Clavichord", 8}};
    EXPECT_EQ(pianos, expected);

    // A type with holes in it keeps each entry's own key.
    instsOfType[5][3] = noInstrument;
    // Positions count from 0 and keys from 1, so emptying positions 3 and 5 takes away keys 4 and
    // 6. Slap Bass 1 keeps key 5 and does not move up to 4.
    instsOfType[5][5] = noInstrument;
    QStringList texts;
    for (const CatalogueEntry &e : instrumentEntries(5))
        texts << e.text;
    EXPECT_EQ(texts, QStringList({"1 Acoustic Bass", "2 Electric Bass", "3 Picked Bass", "5 Slap Bass 1",
                                  "7 Wow Bass", "8 Plastic Bass"}));

    // Keys go on from digits to letters; the last entry of this type has F.
    EXPECT_EQ(instrumentEntries(11).back().text, "F Sweep Pad");
    // Type numbers below and above the table give an empty list, so a caller can pass them without
    // a check of its own.
    EXPECT_TRUE(instrumentEntries(0).empty());
    EXPECT_TRUE(instrumentEntries(15).empty());

    const std::vector<CatalogueEntry> shakers = rhythmSoundEntries(6);
    ASSERT_EQ(shakers.size(), 5u);
    EXPECT_EQ(shakers.front().number, 54);
    EXPECT_TRUE(shakers.front().text.startsWith("1 "));
    EXPECT_TRUE(rhythmSoundEntries(8).empty());
}

TEST_F(InstrumentCatalogue, LookupsAndSelections)
{
    int16_t type = 0;
    int16_t position = 0;
    // 129 is the drum kit, found in the instrument table like a program although MIDI programs end
    // at 128. The position counts from 0.
    EXPECT_TRUE(findInstrumentType(129, type, position));
    EXPECT_EQ(type, 13);
    EXPECT_EQ(position, 9);
    // A failed look-up sets both outputs to -1, so the 13 and 9 from the call before do not
    // remain.
    EXPECT_FALSE(findInstrumentType(0, type, position));
    EXPECT_EQ(type, -1);
    EXPECT_EQ(position, -1);
    EXPECT_FALSE(findRhythmType(-1, type, position));
    EXPECT_EQ(type, -1);
    EXPECT_TRUE(findRhythmType(54, type, position));
    EXPECT_EQ(type, 6);
    EXPECT_EQ(position, 0);

    EXPECT_EQ(instrumentSelection(0), (ListSelection{0, 0}));
    EXPECT_EQ(instrumentSelection(-1), (ListSelection{0, 0}));
    // List rows count from 0: program 35 is in type 5 at position 2, so the type row is 4 while
    // the position is used as it is.
    EXPECT_EQ(instrumentSelection(35), (ListSelection{4, 2}));
    EXPECT_EQ(instrumentSelection(130), ListSelection{});
    // Zero is treated differently in the two lists: for instruments it selects the first row of
    // each, for rhythm sounds it gives the default selection.
    EXPECT_EQ(rhythmSoundSelection(0), ListSelection{});
    EXPECT_EQ(rhythmSoundSelection(88), ListSelection{});
    EXPECT_EQ(rhythmSoundSelection(54), (ListSelection{5, 0}));
}

TEST_F(InstrumentCatalogue, DrumKitIsChosenAsTheStandardKitOnTheRhythmChannel)
{
    // 129 cannot go out as a program number, so it becomes instrument 1 on channel 9, the
    // percussion channel when channels count from 0.
    const ChosenSound kit = chosenSound(129);
    EXPECT_EQ(kit.channel, 9);
    EXPECT_EQ(kit.instrument, 1); // program value 0, a valid one
    const ChosenSound bass = chosenSound(35);
    EXPECT_EQ(bass.channel, 0);
    EXPECT_EQ(bass.instrument, 35);
}

TEST_F(InstrumentCatalogue, AuditionRunSuitsTheInstrument)
{
    struct Case {
        int16_t program;
        TestNoteRun run;
    };
    // A run holds the first and last note as offsets from note 48, then the seconds each note is
    // held and the rest after it. Program 33 thus plays from 36 to 48. The last two rows are
    // outside 1 to 128 and get the same run as program 1.
    const Case cases[] = {
        {1, {24, 36, 0.08f, 0.08f}},   {7, {12, 24, 0.08f, 0.08f}},    {20, {0, 12, 0.08f, 0.08f}},
        {33, {-12, 0, 0.08f, 0.08f}},  {35, {-24, -12, 0.08f, 0.08f}}, {12, {12, 15, 0.8f, 0.2f}},
        {53, {11, 14, 0.6f, 0.02f}},   {102, {12, 13, 2.0f, 0.2f}},    {126, {12, 12, 4.0f, 0.08f}},
        {128, {12, 16, 0.08f, 0.08f}}, {0, {24, 36, 0.08f, 0.08f}},    {200, {24, 36, 0.08f, 0.08f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(auditionRun(c.program), c.run);
    }
    // Every run stays on notes the synthesizer can play.
    for (int16_t p = 1; p <= 128; ++p) {
        const TestNoteRun r = auditionRun(p);
        EXPECT_GE(48 + r.first, 0) << p;
        EXPECT_LE(48 + r.last, 127) << p;
        // A run has at least one note; first and last are equal for the single held note of
        // program 126.
        EXPECT_LE(r.first, r.last) << p;
    }
}

TEST_F(InstrumentCatalogue, RhythmDemonstrationsSendNoProgramChange)
{
    // Each hit is a sound and the number of times it is played, here four. The instrument is left
    // unset so that playing sends no program change, which on this channel would switch the kit.
    const Audition sound = auditionFor(9, 42, auditionRhythmSound);
    EXPECT_EQ(sound.channel, 9);
    EXPECT_FALSE(sound.instrument);
    EXPECT_FALSE(sound.run);
    EXPECT_EQ(sound.hits, (std::vector<DrumHits>{{42, 4}}));

    const Audition kit = auditionFor(9, 0, auditionDrumKit);
    EXPECT_FALSE(kit.instrument);
    EXPECT_EQ(kit.hits,
              (std::vector<DrumHits>{{36, 1}, {63, 1}, {46, 1}, {75, 1}, {56, 1}, {58, 1}, {39, 1}}));

    // A melodic demonstration fills the instrument and the run and leaves the hits empty, the
    // reverse of the two above.
    const Audition melodic = auditionFor(0, 35, auditionMelodic);
    EXPECT_EQ(melodic.instrument, std::optional<int16_t>(35));
    EXPECT_EQ(melodic.run, auditionRun(35));
    EXPECT_TRUE(melodic.hits.empty());

    // With 3 as the kind, even a good channel and program give nothing to play.
    const Audition none = auditionFor(0, 35, 3);
    EXPECT_FALSE(none.instrument);
    EXPECT_FALSE(none.run);
    EXPECT_TRUE(none.hits.empty());
}

// Plays demonstrations into the capture backend on a clock that moves on a
// step each time events are let run.
class AuditionPlayback : public InstrumentCatalogue
{
protected:
    // The override has to be in place before the ports are opened, or a real output could be
    // opened instead. Messages are cleared after opening so that the counts in the tests cover the
    // demonstration alone. A failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        InstrumentCatalogue::SetUp();
        capture = std::make_shared<CaptureBackend>();
        MIDIOutput1().setBackendOverride(capture);
        openMidiPorts(0, 1);
        ASSERT_EQ(MIDIOutput1().outputState(), 1);
        capture->clearMessages();
        // The clock counts seconds and the backend milliseconds: 10.0 becomes 10000.
        capture->advanceTo(clockNow * 1000);
        heldNotes = {};
        setMonotonicSource([this] { return clockNow; });
        // Waiting code that lets events run moves the time on by one step per turn; a hold of 0.08
        // s at a step of 0.002 s takes about 40 turns. betweenSends is called from inside the
        // running demonstration, which is how a test can try to start another.
        setPendingEventsProcessor([this] {
            clockNow += step;
            capture->advanceTo(clockNow * 1000);
            if (betweenSends)
                betweenSends();
        });
    }

    // The output is closed while the capture backend is still in place. The clock and event hooks
    // hold a pointer to this fixture and must be gone before it is destroyed.
    void TearDown() override
    {
        MIDIOutput1().closeOutput();
        MIDIOutput1().setBackendOverride({});
        setMonotonicSource({});
        setPendingEventsProcessor({});
    }

    // Gives the bytes in the order sent and leaves out the times, for tests that check just the
    // content.
    std::vector<QByteArray> sent() const
    {
        std::vector<QByteArray> out;
        for (const CapturedMessage &m : capture->messages())
            out.push_back(m.bytes);
        return out;
    }

    // The fixture keeps its own share of the backend, so the messages can still be read after the
    // output has been closed.
    std::shared_ptr<CaptureBackend> capture;
    double clockNow = 10.0;
    // The measured times are no finer than this step, so the tests that check times set a smaller
    // one.
    double step = 0.01; // seconds
    std::function<void()> betweenSends;
};

TEST_F(AuditionPlayback, PianoPlaysThirteenNotesInTurn)
{
    step = 0.002;
    ASSERT_TRUE(playAudition(auditionFor(0, 1, auditionMelodic)));
    const std::vector<CapturedMessage> m = capture->messages();
    // Three messages set the sound, then 13 notes each have an on and an off. The three are the
    // two bank select controllers and the program change, whose value counts from 0, so program 1
    // is sent as 0.
    ASSERT_EQ(m.size(), 3u + 26u);
    EXPECT_EQ(m[0].bytes, bytes({0xB0, 0, 0}));
    EXPECT_EQ(m[1].bytes, bytes({0xB0, 32, 0}));
    EXPECT_EQ(m[2].bytes, bytes({0xC0, 0}));
    for (int i = 0; i < 13; ++i) {
        const CapturedMessage &on = m[static_cast<size_t>(3 + 2 * i)];
        const CapturedMessage &off = m[static_cast<size_t>(4 + 2 * i)];
        // The run 24 to 36 on base 48 gives notes 72 to 84. A note is ended by a note-on with
        // velocity 0, which MIDI defines as a note-off.
        EXPECT_EQ(on.bytes, bytes({0x90, 72 + i, 80}));
        EXPECT_EQ(off.bytes, bytes({0x90, 72 + i, 0}));
        // Held 0.08 s, then 0.08 s of rest, to a few ticks of the clock.
        EXPECT_NEAR(off.timeMs - on.timeMs, 80, 6) << i;
        // Index 1 + 2i is the previous note's on, so this is the time from start to start, 80 + 80
        // ms. For the first note it would point at a bank select message.
        if (i > 0) {
            EXPECT_NEAR(on.timeMs - m[static_cast<size_t>(1 + 2 * i)].timeMs, 160, 12) << i;
        }
    }
}

TEST_F(AuditionPlayback, HelicopterHoldsOneNoteForFourSeconds)
{
    step = 0.005;
    playAudition(auditionFor(0, 126, auditionMelodic));
    const std::vector<CapturedMessage> m = capture->messages();
    // Three set-up messages and one note on and off. Program 126 goes out as 125, and offset 12
    // gives note 60.
    ASSERT_EQ(m.size(), 5u);
    EXPECT_EQ(m[2].bytes, bytes({0xC0, 125}));
    EXPECT_EQ(m[3].bytes, bytes({0x90, 60, 80}));
    EXPECT_EQ(m[4].bytes, bytes({0x90, 60, 0}));
    EXPECT_NEAR(m[4].timeMs - m[3].timeMs, 4000, 12);
}

TEST_F(AuditionPlayback, RhythmDemonstrationsNeverSwitchTheKit)
{
    // Only the sounds: the rhythm channel keeps the kit it has.
    playAudition(auditionFor(9, 42, auditionRhythmSound));
    std::vector<QByteArray> s = sent();
    // Four hits with an on and an off each make eight messages, leaving no place for a bank select
    // or program change in front.
    ASSERT_EQ(s.size(), 8u);
    for (size_t i = 0; i < s.size(); i += 2) {
        EXPECT_EQ(s[i], bytes({0x99, 42, 80}));
        EXPECT_EQ(s[i + 1], bytes({0x99, 42, 0}));
    }

    capture->clearMessages();
    playAudition(auditionFor(9, 0, auditionDrumKit));
    s = sent();
    // Seven sounds, once each, again with nothing before them.
    ASSERT_EQ(s.size(), 14u);
    const int notes[] = {36, 63, 46, 75, 56, 58, 39};
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(s[2 * i], bytes({0x99, notes[i], 80}));
}

TEST_F(AuditionPlayback, ASecondDemonstrationAskedForMeanwhileIsIgnored)
{
    int nestedStarted = 0;
    // This runs while the first demonstration waits, so the call is nested in it. It must return
    // false and send nothing: the five messages counted below are those of the first alone.
    betweenSends = [&] {
        if (auditionPlaying() && playAudition(auditionFor(0, 35, auditionMelodic)))
            ++nestedStarted;
    };
    EXPECT_TRUE(playAudition(auditionFor(0, 125, auditionMelodic)));
    // The hook refers to a local variable of this test, so it is removed before the test returns.
    betweenSends = nullptr;
    EXPECT_EQ(nestedStarted, 0);
    EXPECT_EQ(capture->messages().size(), 5u);
    EXPECT_FALSE(auditionPlaying());
}

TEST_F(AuditionPlayback, NothingIsSentWhileTheOutputIsClosed)
{
    MIDIOutput1().closeOutput();
    // Clearing after the close keeps anything sent by closing out of the check.
    capture->clearMessages();
    playAudition(auditionFor(0, 125, auditionMelodic));
    EXPECT_TRUE(capture->messages().empty());
}

TEST_F(InstrumentCatalogue, PictureFilesByProgram)
{
    EXPECT_EQ(pictureFileName(1), "piano.jpg");
    EXPECT_EQ(pictureFileName(2), "piano.jpg");
    EXPECT_EQ(pictureFileName(35), "guitr-pb.jpg");
    EXPECT_EQ(pictureFileName(49), "stringens.jpg");
    EXPECT_EQ(pictureFileName(90), "nopic.gif");
    EXPECT_EQ(pictureFileName(129), "drumkit.jpg");
    EXPECT_EQ(pictureFileName(0), "nopic.gif");
    EXPECT_EQ(pictureFileName(-1), "nopic.gif");
    EXPECT_EQ(pictureFileName(130), "nopic.gif");
}

TEST_F(InstrumentCatalogue, EveryPictureNamedShipsWithTheProgram)
{
    const QDir shipped(QStringLiteral(KANOLU_SOURCE_DIR "/resources/pictures"));
    for (int16_t p = 1; p <= 129; ++p)
        EXPECT_TRUE(shipped.exists(pictureFileName(p))) << p << " " << pictureFileName(p).toStdString();
    EXPECT_TRUE(shipped.exists(QStringLiteral("nopic.gif")));
}

TEST_F(InstrumentCatalogue, MissingPictureFallsBackAndSaysSo)
{
    QTemporaryDir dir;
    // The files are empty, since their presence is what decides the choice. The lambda returns
    // nothing because ASSERT needs a void function.
    const auto touch = [&](const char *name) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("piano.jpg");
    touch("nopic.gif");
    PictureChoice c = choosePicture(dir.path(), 1);
    EXPECT_EQ(c.path, dir.filePath("piano.jpg"));
    EXPECT_TRUE(c.missingMessage.isEmpty());

    c = choosePicture(dir.path(), 90); // no picture of its own: no message
    EXPECT_EQ(c.path, dir.filePath("nopic.gif"));
    EXPECT_TRUE(c.missingMessage.isEmpty());

    // Program 41 does have a picture of its own, which is not in the folder, so the message names
    // that file while the path falls back to nopic.gif.
    c = choosePicture(dir.path(), 41);
    EXPECT_EQ(c.path, dir.filePath("nopic.gif"));
    EXPECT_EQ(c.missingMessage, "The picture file 'violin.jpg' is missing.");

    QFile::remove(dir.filePath("nopic.gif"));
    c = choosePicture(dir.path(), 41);
    // With the fallback gone too the path is empty, which a caller has to allow for; the message
    // still names the picture first wanted.
    EXPECT_TRUE(c.path.isEmpty());
    EXPECT_EQ(c.missingMessage, "The picture file 'violin.jpg' is missing.");
}

// Values go in from slot 1 on, and slot 0 and the slots left over stay at -1. The list must have
// fewer values than there are slots.
InstrumentSlots slotsOf(std::initializer_list<int16_t> values)
{
    InstrumentSlots s{};
    s.fill(-1);
    size_t i = 1;
    for (int16_t v : values)
        s[i++] = v;
    return s;
}

TEST_F(InstrumentCatalogue, InstrumentsChosenMelodyOnly)
{
    const InstrumentsChosenTexts t =
        instrumentsChosenTexts(slotsOf({1}), true, chosenRecordingStopped, false);
    EXPECT_FALSE(t.severalTracks);
    EXPECT_EQ(t.heading, "Instrument Chosen: ");
    EXPECT_EQ(t.chosen[1], "Piano.");
    EXPECT_TRUE(t.chosenShown[1]);
    EXPECT_FALSE(t.chosenShown[4]);
    EXPECT_FALSE(t.subHeadingShown[4]);
    EXPECT_EQ(t.rhythmSubHeading, "Rhythm Instrument(s): ");
    EXPECT_EQ(t.rhythmWidth, 5505);
    // The value is optional: here it is set to false, which differs from the unset one for another
    // program's tune.
    EXPECT_EQ(t.notRecordedShown, std::optional<bool>(false));
}

TEST_F(InstrumentCatalogue, InstrumentsChosenMelodyWithRhythm)
{
    // The rhythm sounds are in slots 4 and 6. The empty slot 5 between them is passed over, and
    // the rest are joined by commas with a full stop. Melody with rhythm does not count as several
    // tracks.
    const InstrumentsChosenTexts t =
        instrumentsChosenTexts(slotsOf({1, -1, -1, 36, -1, 42}), true, chosenTuneOpened, false);
    EXPECT_FALSE(t.severalTracks);
    EXPECT_TRUE(t.subHeadingShown[4]);
    EXPECT_TRUE(t.chosenShown[4]);
    EXPECT_EQ(t.chosen[4], rhythmSoundNames[36] + ", " + rhythmSoundNames[42] + ".");
}

TEST_F(InstrumentCatalogue, InstrumentsChosenSeveralTracks)
{
    // Both -1 and 0 read as \"None.\". The sound in slot 3 is enough to make this several tracks,
    // and then all four rows are shown, including those without an instrument.
    const InstrumentsChosenTexts t =
        instrumentsChosenTexts(slotsOf({-1, 0, 35}), true, chosenTracksChanged, false);
    EXPECT_TRUE(t.severalTracks);
    EXPECT_EQ(t.heading, "Instruments Chosen: ");
    EXPECT_EQ(t.rhythmSubHeading, "(Rhythm) ");
    EXPECT_EQ(t.rhythmWidth, 4605);
    EXPECT_EQ(t.chosen[1], "None.");
    EXPECT_EQ(t.chosen[2], "None.");
    EXPECT_EQ(t.chosen[3], "Picked Bass.");
    EXPECT_EQ(t.chosen[4], "None.");
    for (size_t row = 1; row <= 4; ++row) {
        EXPECT_TRUE(t.chosenShown[row]);
        EXPECT_TRUE(t.subHeadingShown[row]);
    }
    // A drum kit on a melodic track reads as such.
    EXPECT_EQ(instrumentsChosenTexts(slotsOf({1, 129}), true, 2, false).chosen[2], "Drum Kit.");
}

TEST_F(InstrumentCatalogue, InstrumentsChosenOfAnotherProgramsTune)
{
    const InstrumentsChosenTexts t =
        instrumentsChosenTexts(slotsOf({1, 2, 3}), false, chosenRecordingStarts, true);
    EXPECT_TRUE(t.unknownTune);
    EXPECT_EQ(t.heading, "Instruments Chosen: ");
    EXPECT_EQ(t.chosen[1], "Unknown (tune not created in this program)");
    // This checks that the optional holds no value at all; one holding false would fail.
    EXPECT_FALSE(t.notRecordedShown);
}

TEST_F(InstrumentCatalogue, NotRecordedNoteOnlyWhenARecordingStartsBesideTheBacking)
{
    // The note needs both a recording that starts and the last argument true. Each of the two
    // calls below changes one of these and gets false.
    EXPECT_EQ(instrumentsChosenTexts(slotsOf({1}), true, chosenRecordingStarts, true).notRecordedShown,
              std::optional<bool>(true));
    EXPECT_EQ(instrumentsChosenTexts(slotsOf({1}), true, chosenRecordingStarts, false).notRecordedShown,
              std::optional<bool>(false));
    EXPECT_EQ(instrumentsChosenTexts(slotsOf({1}), true, chosenRecordingStopped, true).notRecordedShown,
              std::optional<bool>(false));
}

TEST(InstrumentListKeys, CharactersLetThrough)
{
    struct Case {
        char16_t c;
        bool type;
        bool name;
        bool rate;
    };
    // The type filter stops at E where the name filter goes on to F, and the rate filter takes
    // digits and N in either case. The fraction ¼ counts as a number in Unicode but must not pass
    // as a digit.
    const Case cases[] = {
        {u'0', true, true, true},    {u'9', true, true, true},         {u'B', true, true, false},
        {u'e', true, true, false},   {u'F', false, true, false},       {u'f', false, true, false},
        {u'G', false, false, false}, {u'N', false, false, true},       {u'n', false, false, true},
        {u' ', false, false, false}, {u'\u00bc', false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(QChar(c.c)).toStdString());
        EXPECT_EQ(instrumentTypeKeyPasses(QChar(c.c)), c.type);
        EXPECT_EQ(instrumentNameKeyPasses(QChar(c.c)), c.name);
        EXPECT_EQ(playRateKeyPasses(QChar(c.c)), c.rate);
    }
}

TEST(InstrumentListKeys, SearchByFirstCharacterMovesOnAndWraps)
{
    const QStringList items{"1 Pianos", "2 Orchestral", "A Pipes", "a lower", "B Synth"};
    // The search starts at the row after the one given, so -1 means from the top. Case is ignored:
    // from row 2, \"A\" finds \"a lower\" in row 3, and from row 3 it wraps round to row 2.
    EXPECT_EQ(nextEntryStartingWith(items, -1, u'1'), 0);
    EXPECT_EQ(nextEntryStartingWith(items, 0, u'a'), 2);
    EXPECT_EQ(nextEntryStartingWith(items, 2, u'A'), 3);
    EXPECT_EQ(nextEntryStartingWith(items, 3, u'a'), 2); // wraps round
    EXPECT_EQ(nextEntryStartingWith(items, 4, u'F'), -1);
    EXPECT_EQ(nextEntryStartingWith({}, -1, u'1'), -1);

    const QStringList rates = playRateItems();
    EXPECT_EQ(nextEntryStartingWith(rates, -1, u'n'), normalSpeedItem);
    // The first rate that starts with 2 is in row 13; the fraction after the digit does not matter
    // to the search.
    EXPECT_EQ(nextEntryStartingWith(rates, -1, u'2'), 13); // "2¾ times faster"
}

} // namespace
