/*
 * Checks the startup hints and the contact details. The hint tests work on shared options and the
 * nextHintID counter, so a fixture gives each of them the same starting state and puts the old
 * values back. They cover passing over hints already done, when a hint is due, and what an answer
 * changes. The contact tests write small files to a temporary folder, read them into numbered
 * lines and compare those with expected lines, the built-in ones or the finished message.
 */
#include "core/session_state.h"
#include "core/startup_hints.h"
#include "core/user_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

// The options and counters the hints read and change, put back after each test.
class StartupHints : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Values are stored by position, so this order must match flags(); otherwise TearDown puts
        // a value back into the wrong option.
        saved = {showKeyboard,         showWhiteNoteValues,   showBlackNoteValues, showOctaveChange,
                 showRecordingButtons, enablePlaySpeedChange, showPlayProgress,    showTimeKeepButtons,
                 coloursChanged,       editHintShown,         trackHintShown};
        savedNext = nextHintID;
        for (bool *flag : flags())
            *flag = false;
        // Hint 3 has no effect while the keyboard is hidden, so the keyboard starts shown and a
        // test that needs it hidden turns it off.
        showKeyboard = true;
        nextHintID = 1;
    }
    void TearDown() override
    {
        size_t i = 0;
        for (bool *flag : flags())
            *flag = saved[i++];
        nextHintID = savedNext;
    }
    // The single list of addresses used for both clearing and restoring. A new option needs an
    // entry here and in SetUp, with both array sizes raised; a size raised without an entry leaves
    // a null pointer that the loops would dereference.
    static std::array<bool *, 11> flags()
    {
        return {&showKeyboard,         &showWhiteNoteValues,   &showBlackNoteValues, &showOctaveChange,
                &showRecordingButtons, &enablePlaySpeedChange, &showPlayProgress,    &showTimeKeepButtons,
                &coloursChanged,       &editHintShown,         &trackHintShown};
    }
    std::array<bool, 11> saved{};
    int16_t savedNext = 1;
};

// Hint numbers are used directly as indexes, so slot 0 stays false, and an empty list means no
// hint is done.
HintsDone doneOnly(std::initializer_list<int> hints)
{
    HintsDone done{};
    for (int h : hints)
        done[static_cast<size_t>(h)] = true;
    return done;
}

// The name is fixed and WriteOnly truncates, so a second call in the same folder replaces the
// first file. Without the Text flag a "\r\n" reaches the disk as given, and f closes on return,
// before the caller reads the path.
QString writeFile(const QTemporaryDir &dir, const QByteArray &text)
{
    const QString path = dir.filePath(QStringLiteral("author.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return path;
}

// Places count from 1: the first text goes to lines[1], while place 0 and places beyond the list
// stay empty.
ContactLines contactLines(std::initializer_list<const char *> texts)
{
    ContactLines lines;
    size_t i = 1;
    for (const char *t : texts)
        lines[i++] = QString::fromUtf8(t);
    return lines;
}

} // namespace

TEST_F(StartupHints, HintsWhoseFeatureIsOnArePassedInOneRun)
{
    struct Case {
        int16_t next;
        HintsDone done;
        int16_t expected;
    };
    const Case cases[] = {
        {1, doneOnly({}), 1},
        {1, doneOnly({1, 2, 3}), 4},          // recording buttons, colours and note names on
        {2, doneOnly({1}), 2},                // only the hint it stands on counts
        {1, doneOnly({2, 3}), 1},             // a later hint done does not pass an earlier one
        {5, doneOnly({5, 6, 7}), noHintLeft}, // every hint done
        {noHintLeft, doneOnly({1, 2, 3, 4, 5, 6, 7}), noHintLeft},
    };
    for (const Case &c : cases)
        EXPECT_EQ(skipDoneHints(c.next, c.done), c.expected) << c.next;
}

TEST_F(StartupHints, TheSharedOptionsSayWhichHintsAreDone)
{
    EXPECT_EQ(hintsDoneNow(), doneOnly({}));
    showRecordingButtons = true;
    coloursChanged = true;
    showOctaveChange = true; // one of the three keyboard options is enough
    // One of the two playback options is enough for hint 4: enablePlaySpeedChange is still false
    // here.
    showPlayProgress = true;
    showTimeKeepButtons = true;
    editHintShown = true;
    trackHintShown = true;
    EXPECT_EQ(hintsDoneNow(), doneOnly({1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(StartupHints, AHintIsDueFiveRunsAfterTheLastAndTheTrackHintAfterTwo)
{
    struct Case {
        int16_t next, timesUsed, lastHintAt;
        bool due;
    };
    // The runs since the last hint are timesUsed - lastHintAt. For 9 and 5 that is 4: too few for
    // hint 6, which needs 5, but enough for hint 7, which needs 2. In the last row, 32767 + 5
    // would not fit in an int16_t.
    const Case cases[] = {
        {1, 4, 0, false},
        {1, 5, 0, true}, // with the defaults the first hint comes at the sixth start
        {6, 9, 5, false},
        {7, 9, 5, true},
        {7, 6, 5, false},
        {noHintLeft, 1000, 0, false}, // none left
        {0, 1000, 0, false},          // a damaged counter offers nothing
        {1, 32767, 32767, false},     // no overflow at the top of the range
    };
    for (const Case &c : cases)
        EXPECT_EQ(hintIsDue(c.next, c.timesUsed, c.lastHintAt), c.due)
            << c.next << " " << c.timesUsed << " " << c.lastHintAt;
}

TEST_F(StartupHints, TurningOnNowSetsTheHintsOptions)
{
    EXPECT_EQ(applyHintAnswer(1, hintTurnOnNow), HintFollowUp::showRecordingButtons);
    EXPECT_TRUE(showRecordingButtons);
    EXPECT_EQ(applyHintAnswer(2, hintTurnOnNow), HintFollowUp::openColourSetup);
    EXPECT_EQ(applyHintAnswer(3, hintTurnOnNow), HintFollowUp::rebuildKeyboard);
    EXPECT_TRUE(showWhiteNoteValues && showBlackNoteValues && showOctaveChange);
    // This relies on hint 1 having been accepted above: with showRecordingButtons still false, the
    // same answer gives none, as the next test shows.
    EXPECT_EQ(applyHintAnswer(4, hintTurnOnNow), HintFollowUp::showPlaybackOptions);
    EXPECT_TRUE(enablePlaySpeedChange && showPlayProgress);
    EXPECT_EQ(applyHintAnswer(5, hintTurnOnNow), HintFollowUp::showTimeKeepButtons);
    EXPECT_TRUE(showTimeKeepButtons);
    EXPECT_EQ(applyHintAnswer(6, hintTurnOnNow), HintFollowUp::none);
    EXPECT_TRUE(editHintShown);
    EXPECT_EQ(applyHintAnswer(7, hintTurnOnNow), HintFollowUp::none);
    EXPECT_TRUE(trackHintShown);
    EXPECT_EQ(nextHintID, 1); // accepting does not move on: the feature being on does
}

TEST_F(StartupHints, FeaturesThatCannotShowAreLeftOff)
{
    showKeyboard = false;
    EXPECT_EQ(applyHintAnswer(3, hintTurnOnNow), HintFollowUp::none);
    EXPECT_FALSE(showWhiteNoteValues || showBlackNoteValues || showOctaveChange);
    // The playback options live in the recording section.
    EXPECT_EQ(applyHintAnswer(4, hintTurnOnNow), HintFollowUp::none);
    EXPECT_FALSE(enablePlaySpeedChange || showPlayProgress);
}

TEST_F(StartupHints, OnlyDontRemindMovesToTheNextHint)
{
    nextHintID = 3;
    EXPECT_EQ(applyHintAnswer(3, hintRemindLater), HintFollowUp::none);
    EXPECT_EQ(applyHintAnswer(3, 0), HintFollowUp::none);
    EXPECT_EQ(nextHintID, 3);
    EXPECT_EQ(applyHintAnswer(3, hintDontRemind), HintFollowUp::none);
    EXPECT_EQ(nextHintID, 4);
    // Declining moved the counter but switched no option on, so hint 3 still does not count as
    // done.
    EXPECT_EQ(hintsDoneNow(), doneOnly({}));
}

TEST(HintTexts, ExplanationsOfferNoChoiceAndSingleFeaturesSaySo)
{
    for (int16_t hint = 1; hint <= 7; ++hint) {
        const HintText t = hintText(hint);
        EXPECT_FALSE(t.heading.isEmpty()) << hint;
        EXPECT_EQ(t.offersTurnOn, hint <= 5) << hint;
        EXPECT_EQ(t.menuCommand.isEmpty(), hint > 5) << hint;
        EXPECT_EQ(t.singleFeature, hint == 2 || hint == 5) << hint;
    }
    EXPECT_EQ(hintText(2).menuCommand, QStringLiteral("Colours"));
    EXPECT_EQ(hintText(6).details.count(QLatin1Char('\n')), 5);
    EXPECT_EQ(hintText(6).detailsHeight, 2310);
    EXPECT_EQ(hintText(7).detailsHeight, 2550);
    // Numbers outside 1 to 7 give an empty text.
    EXPECT_TRUE(hintText(0).heading.isEmpty());
    EXPECT_TRUE(hintText(noHintLeft).heading.isEmpty());
}

TEST(ContactDetails, NonBlankLinesArePackedFromTheFirstPlaceAndTrimmed)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, "  Kanolu Music  \n\n\t\nThe makers\r\n   \nSomewhere\n");
    // The file has three non-blank lines, which take places 1 to 3. The filled places 4 to 7 show
    // that a short file leaves the rest as they were.
    ContactLines lines = contactLines({"", "", "", "kept 4", "kept 5", "kept 6", "kept 7"});
    readContactDetails(path, lines);
    EXPECT_EQ(lines, contactLines({"Kanolu Music", "The makers", "Somewhere", "kept 4", "kept 5", "kept 6",
                                   "kept 7"}));
}

TEST(ContactDetails, BlankLinesAfterTheSeventhDoNotDiscardTheFile)
{
    QTemporaryDir dir;
    // Seven lines fill the places, and the blank ones after them are not counted as an eighth.
    const QString path = writeFile(dir, "1\n2\n3\n4\n5\n6\nme@example.org\n\n  \n");
    ContactLines lines;
    readContactDetails(path, lines);
    EXPECT_EQ(lines, contactLines({"1", "2", "3", "4", "5", "6", "me@example.org"}));
}

TEST(ContactDetails, AFileThatCannotBeUsedGivesTheProgramsOwnLines)
{
    QTemporaryDir dir;
    const ContactLines builtIn = builtInContactLines();
    // Checks that the built-in lines have content, so that the comparisons below cannot pass on
    // lines left empty.
    EXPECT_FALSE(builtIn[1].isEmpty());
    EXPECT_FALSE(builtIn[7].isEmpty());

    ContactLines lines;
    readContactDetails(dir.filePath(QStringLiteral("missing.txt")), lines);
    EXPECT_EQ(lines, builtIn);

    // An eighth line: not the file the message was made for.
    lines = {};
    readContactDetails(writeFile(dir, "1\n2\n3\n4\n5\n6\n7\n8\n"), lines);
    EXPECT_EQ(lines, builtIn);

    // Far too big to be a contact file.
    lines = {};
    // These 102400 bytes hold no line break, so the line count cannot be what rejects the file.
    readContactDetails(writeFile(dir, QByteArray(100 * 1024, 'x')), lines);
    EXPECT_EQ(lines, builtIn);

    // A folder where the file should be.
    QDir(dir.path()).mkdir(QStringLiteral("author.txt.d"));
    lines = {};
    readContactDetails(dir.filePath(QStringLiteral("author.txt.d")), lines);
    EXPECT_EQ(lines, builtIn);
}

TEST(ContactDetails, TheShippedFileIsRead)
{
    const QString saved = contactFolder;
    // The overload without a path reads from this shared folder, which is put back before the
    // checks. As a failed read gives the built-in lines, differing from them shows the file was
    // used.
    contactFolder = QStringLiteral(KANOLU_SOURCE_DIR "/resources/licence/");
    ContactLines lines;
    readContactDetails(lines);
    contactFolder = saved;
    EXPECT_NE(lines, builtInContactLines());
    EXPECT_FALSE(lines[1].isEmpty());
}

TEST(ContactDetails, TheMessageShowsTheLinesThereAreAndTheEmailLine)
{
    const QString heading = QStringLiteral(
        "Please contact us if you have any suggestions for how we can improve the software.\n\n");
    // Five lines: no gaps, and no e-mail line without an address.
    EXPECT_EQ(contactMessage(contactLines({"a", "b", "c", "d", "e"})), heading + "a\nb\nc\nd\ne");
    // Place 7 is the address: it gets a blank line before it and the "e-mail: " label, unlike
    // places 1 to 6.
    EXPECT_EQ(contactMessage(contactLines({"a", "b", "c", "d", "e", "f", "me@example.org"})),
              heading + "a\nb\nc\nd\ne\nf\n\ne-mail: me@example.org");
    ContactLines gap = contactLines({"a", "b", "c", "d", "e", "f", "me@example.org"});
    // Emptying place 3 makes "d" follow "b" directly, with no blank line between.
    gap[3].clear();
    EXPECT_EQ(contactMessage(gap), heading + "a\nb\nd\ne\nf\n\ne-mail: me@example.org");
}
