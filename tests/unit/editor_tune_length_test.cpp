// Rounding notes to a grid, the space the user may add, and where copied
// or moved notes land.
#include "editor/model/tune_length.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(EditorLineUp, RoundsToTheNearestGridLineHalvesGoingUp)
{
    struct Case {
        float start, end, interval, newStart, newEnd;
    };
    const Case cases[] = {
        {1.1f, 1.2f, 0.5f, 1.0f, 1.5f},     // both ends meet: one interval long
        {0.2f, 0.74f, 0.5f, 0.0f, 0.5f},    // start rounds down to 0
        {0.25f, 0.9f, 0.5f, 0.5f, 1.0f},    // a half goes up
        {2.0f, 2.5f, 0.5f, 2.0f, 2.5f},     // already on the grid
        {0.02f, 0.05f, 0.25f, 0.0f, 0.25f}, // a short note at the start keeps a length
        {3.13f, 3.61f, 0.125f, 3.125f, 3.625f},
    };
    for (const Case &c : cases) {
        const NoteSpan s = lineUpNote(c.start, c.end, c.interval);
        EXPECT_FLOAT_EQ(s.start, c.newStart) << c.start;
        EXPECT_FLOAT_EQ(s.end, c.newEnd) << c.end;
    }
}

TEST(EditorLineUp, EveryResultLiesOnTheGrid)
{
    // A beat grid of a quarter beat at 100 beats a minute, whose interval
    // a float cannot hold exactly.
    const float interval = 60.0f / (100 * 4);
    for (int i = 0; i < 2000; ++i) {
        const float t = static_cast<float>(i) * 0.0137f;
        const float r = lineUpTime(t, interval);
        const double steps = r / static_cast<double>(interval);
        EXPECT_NEAR(steps, std::round(steps), 1e-4) << t;
        EXPECT_LE(std::fabs(r - t), interval / 2 + 1e-5f) << t;
    }
}

TEST(EditorSpace, OffersWholeUnitsThatFitBeforeTheLimit)
{
    struct Case {
        float editLength;
        bool beatMode;
        int beatRate;
        float playFactor;
        const char *unit;
        int32_t largest;
    };
    const Case cases[] = {
        {10.2f, false, 0, 1.0f, "Seconds", 289}, // 289.8 s left: whole seconds only
        {10.2f, true, 120, 1.0f, "Beats", 579},  // 579.6 beats left
        {10.2f, false, 0, 2.0f, "Seconds", 144}, // playback seconds at double speed
        {10.0f, false, 0, 0.5f, "Seconds", 580}, // and at half speed
        {299.6f, false, 0, 1.0f, "Seconds", 0},  // not a whole second left
        {299.0f, false, 0, 1.0f, "Seconds", 1},  // exactly one
        {300.0f, true, 60, 1.0f, "Beats", 0},
    };
    for (const Case &c : cases) {
        const SpaceOffer o = spaceOffer(c.editLength, 300, c.beatMode, c.beatRate, c.playFactor);
        EXPECT_EQ(o.unit, QLatin1String(c.unit)) << c.editLength;
        EXPECT_EQ(o.largest, c.largest) << c.editLength << " " << c.playFactor;
        // The most that can be asked for never passes the limit.
        EXPECT_LE(c.editLength + o.secondsFor(o.largest), 300.0f + 1e-3f);
    }
}

TEST(EditorSpace, AnswersBecomeTuneSeconds)
{
    const SpaceOffer beats = spaceOffer(10.2f, 300, true, 120, 2.0f);
    EXPECT_FLOAT_EQ(beats.secondsFor(4), 2.0f); // beats ignore the playback speed
    const SpaceOffer secs = spaceOffer(10.2f, 300, false, 0, 2.0f);
    EXPECT_FLOAT_EQ(secs.secondsFor(2.5), 5.0f);
    EXPECT_EQ(spacePrompt(secs, QStringLiteral("to the end of the tune")),
              QStringLiteral("Please type how many Seconds you would like to add to the end of the tune.\n"
                             "(Value should be between 1 and 144):"));
}

TEST(EditorSpace, ReadsOnlyNumbersInRange)
{
    EXPECT_EQ(parseSpaceAmount(QStringLiteral("2.5"), 10), 2.5);
    EXPECT_EQ(parseSpaceAmount(QStringLiteral(" 10 "), 10), 10.0);
    EXPECT_EQ(parseSpaceAmount(QStringLiteral("1"), 10), 1.0);
    for (const char *bad : {"abc", "0.5", "11", "", "2,5", "-3", "nan", "inf"})
        EXPECT_FALSE(parseSpaceAmount(QLatin1String(bad), 10).has_value()) << bad;
    EXPECT_TRUE(isEmptyAnswer(QStringLiteral("   ")));
    EXPECT_FALSE(isEmptyAnswer(QStringLiteral(" x ")));
}

TEST(EditorCopyOrMove, NotesThatFitNeedNoRoom)
{
    const std::vector<NoteToPlace> notes{{2, 1.5f, 2.0f}, {1, 1.0f, 1.5f}, {3, 1.2f, 1.4f}};
    const CopyPlan plan = planCopyOrMove(notes, 8.5f, 10.2f, 300);
    EXPECT_TRUE(plan.anyNote);
    EXPECT_FLOAT_EQ(plan.needed, 9.7f);
    EXPECT_FALSE(plan.passesLimit);
    EXPECT_FLOAT_EQ(plan.extendTo, 10.2f);
    ASSERT_EQ(plan.placed.size(), 3u);
    EXPECT_EQ(plan.placed[0].index, 2); // in the order given
    EXPECT_FLOAT_EQ(plan.placed[0].start, 9.0f);
    EXPECT_FLOAT_EQ(plan.placed[0].end, 9.5f);
    EXPECT_FLOAT_EQ(plan.placed[1].start, 8.5f);
}

TEST(EditorCopyOrMove, TheTuneGrowsToHoldTheNotesWithAMargin)
{
    const std::vector<NoteToPlace> notes{{1, 1.0f, 2.0f}};
    const CopyPlan plan = planCopyOrMove(notes, 9.5f, 10.2f, 300);
    EXPECT_FLOAT_EQ(plan.needed, 10.7f);
    EXPECT_FALSE(plan.passesLimit);
    EXPECT_FLOAT_EQ(plan.extendTo, 10.7f);
}

TEST(EditorCopyOrMove, PastTheLimitOnlyTheNotesThatFitArePlaced)
{
    const std::vector<NoteToPlace> notes{{1, 0.0f, 1.0f}, {2, 2.0f, 3.0f}, {3, 4.0f, 5.0f}};
    const CopyPlan plan = planCopyOrMove(notes, 296.0f, 296.2f, 300);
    EXPECT_TRUE(plan.passesLimit);
    ASSERT_EQ(plan.placed.size(), 2u);
    EXPECT_EQ(plan.placed[1].index, 2);
    EXPECT_FLOAT_EQ(plan.placed[1].end, 299.0f);
    // Room for the notes placed, and never past the limit.
    EXPECT_FLOAT_EQ(plan.extendTo, 299.2f);
    const CopyPlan tight = planCopyOrMove({{1, 0.0f, 1.0f}, {2, 1.0f, 9.0f}}, 299.0f, 299.1f, 300);
    ASSERT_EQ(tight.placed.size(), 1u);
    EXPECT_FLOAT_EQ(tight.extendTo, 300.0f);
}

TEST(EditorCopyOrMove, NoNotesPlaceNothing)
{
    const CopyPlan plan = planCopyOrMove({}, 5, 10.2f, 300);
    EXPECT_FALSE(plan.anyNote);
    EXPECT_TRUE(plan.placed.empty());
    EXPECT_FLOAT_EQ(plan.extendTo, 10.2f);
}

TEST(EditorLineUpDialog, TimeSpacingsFollowThePlaybackSpeed)
{
    struct Case {
        float factor;
        std::array<const char *, 4> spacings;
        int recommended;
    };
    const Case cases[] = {
        {1.0f / 6, {"0.2", "0.5", "1", "2"}, 1},   {0.3f, {"0.1", "0.2", "0.5", "1"}, 1},
        {0.5f, {"0.1", "0.2", "0.5", "1"}, 1},     {0.75f, {"0.05", "0.1", "0.2", "0.5"}, 1},
        {1.0f, {"0.05", "0.1", "0.2", "0.5"}, 1},  {3.0f, {"0.05", "0.1", "0.2", "0.25"}, 0},
        {6.0f, {"0.05", "0.1", "0.2", "0.25"}, 0},
    };
    for (const Case &c : cases) {
        const LineUpChoices choices = lineUpTimeChoices(c.factor);
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(choices.spacings[i], QLatin1String(c.spacings[i])) << c.factor;
        EXPECT_EQ(choices.recommended, c.recommended) << c.factor;
    }
}
