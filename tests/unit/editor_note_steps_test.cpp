// One step of a note edit: start, end, move, pitch and velocity, on the
// time grid and the beat grid, and the limits every step keeps.
#include "editor/model/note_steps.h"
#include "editor/model/scales.h"

#include <QString>

#include <gtest/gtest.h>

#include <random>

using namespace kanolu;

namespace
{

StepGrid timeGrid(float step, float editLength = 10.2f)
{
    StepGrid g;
    g.timeStep = step;
    g.editLength = editLength;
    return g;
}

StepGrid beatGrid(int eighths, int rate, float lastBeatPos, float editLength)
{
    StepGrid g;
    g.beatMode = true;
    g.beatStep = eighths;
    g.beatRate = rate;
    g.lastBeatPos = lastBeatPos;
    g.editLength = editLength;
    return g;
}

} // namespace

TEST(NoteSteps, TimeGridStartAndEndSteps)
{
    // Medium speed at twice the speed: 0.2 tune seconds a step.
    EXPECT_FLOAT_EQ(stepStartTime({1.0f, 2.0f}, false, timeGrid(0.2f)).start, 1.2f);
    EXPECT_FLOAT_EQ(stepStartTime({1.0f, 2.0f}, true, timeGrid(0.1f)).start, 0.9f);
    // The start stops at 0 and short of the end.
    EXPECT_FLOAT_EQ(stepStartTime({0.003f, 1.0f}, true, timeGrid(0.01f)).start, 0.0f);
    EXPECT_FLOAT_EQ(stepStartTime({2.0f, 2.3f}, false, timeGrid(0.5f)).start, 2.25f);
    // The end stops 0.05 s after the start and 0.05 s before the tune's end.
    EXPECT_FLOAT_EQ(stepEndTime({1.0f, 1.08f}, true, timeGrid(0.5f)).end, 1.05f);
    EXPECT_FLOAT_EQ(stepEndTime({9.0f, 9.9f}, false, timeGrid(0.5f)).end, 10.15f);
    EXPECT_FLOAT_EQ(stepEndTime({1.0f, 1.5f}, false, timeGrid(0.1f)).end, 1.6f);
}

TEST(NoteSteps, StepsNeverGoAgainstTheirDirection)
{
    // A note shorter than the least length: moving its start later would
    // put it at end - 0.05, before where it is; shortening its end would
    // put the end at start + 0.05, after where it is.
    const NoteTimes tiny{1.0f, 1.03f};
    for (const StepGrid &g : {timeGrid(0.01f), beatGrid(1, 60, 20.0f, 20.2f)}) {
        const NoteTimes later = stepStartTime(tiny, false, g);
        EXPECT_GE(later.start, tiny.start);
        EXPECT_LT(later.start, later.end);
        const NoteTimes shorter = stepEndTime(tiny, true, g);
        EXPECT_LE(shorter.end, tiny.end);
        EXPECT_GT(shorter.end, shorter.start);
    }
    // A note already past the last end the grid offers is not pulled back.
    EXPECT_FLOAT_EQ(stepEndTime({9.0f, 10.18f}, false, timeGrid(0.01f)).end, 10.18f);
    const std::optional<NoteTimes> moved = moveNoteTimes({9.5f, 10.18f}, false, timeGrid(0.1f));
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->start, 9.5f);
}

TEST(NoteSteps, EndsStayWithinTheRecordingLimit)
{
    // A tune whose editor length passes 300 s still gets no end after it.
    StepGrid g = timeGrid(0.5f, 300.2f);
    EXPECT_FLOAT_EQ(stepEndTime({299.0f, 299.8f}, false, g).end, 300.0f);
    const std::optional<NoteTimes> moved = moveNoteTimes({299.0f, 299.8f}, false, g);
    ASSERT_TRUE(moved);
    EXPECT_FLOAT_EQ(moved->end, 300.0f);
}

TEST(NoteSteps, BeatGridStartSteps)
{
    // 60 beats a minute: an eighth is 0.125 s, beat 1 is time 0.
    const StepGrid slow = beatGrid(1, 60, 10.0f, 10.2f);
    // A start off the grid goes to the eighth before the one nearest to it.
    EXPECT_FLOAT_EQ(stepStartTime({1.26f, 2.0f}, true, slow).start, 1.125f);
    // Later, a note whose start and end lie on one eighth keeps its start
    // and gets the least length.
    const NoteTimes same = stepStartTime({1.26f, 1.30f}, false, slow);
    EXPECT_FLOAT_EQ(same.start, 1.26f);
    EXPECT_FLOAT_EQ(same.end, 1.31f);
    // A spread note's start lands on the next eighth.
    EXPECT_FLOAT_EQ(stepStartTime({1.26f, 2.0f}, false, slow).start, 1.375f);
    // Earlier than beat 1 is beat 1.
    EXPECT_FLOAT_EQ(stepStartTime({0.1f, 2.0f}, true, beatGrid(8, 60, 10.0f, 10.2f)).start, 0.0f);
    // Later than the end's eighth is the end's eighth, and the end follows.
    const NoteTimes pushed = stepStartTime({1.0f, 1.25f}, false, beatGrid(8, 60, 10.0f, 10.2f));
    EXPECT_FLOAT_EQ(pushed.start, 1.25f);
    EXPECT_FLOAT_EQ(pushed.end, 1.30f);
}

TEST(NoteSteps, BeatGridEndStepsNeverEndBeforeTheStart)
{
    // A slow tempo and a start between two eighths: shortening until the
    // end meets the start's eighth leaves the note 0.05 s long at least.
    const StepGrid g = beatGrid(1, 40, 30.0f, 45.2f);
    NoteTimes n{3.45f, 4.6f};
    for (int i = 0; i < 20; ++i) {
        const NoteTimes next = stepEndTime(n, true, g);
        EXPECT_LE(next.end, n.end);
        EXPECT_GE(next.end - next.start, minNoteLength - 1e-5f);
        n = next;
    }
    EXPECT_NEAR(n.end, 3.5f, 1e-5);
    // Later ends stop at the last grid line.
    EXPECT_FLOAT_EQ(stepEndTime({8.0f, 9.0f}, false, beatGrid(8, 60, 10.0f, 10.2f)).end, 9.0f);
    EXPECT_FLOAT_EQ(stepEndTime({8.0f, 8.3f}, false, beatGrid(8, 60, 9.4f, 10.2f)).end, 8.5f);
}

TEST(NoteSteps, BeatGridMovesTakeTheWholeStepOrNone)
{
    const StepGrid g = beatGrid(4, 60, 10.0f, 10.2f);
    // On beat 1 a note cannot move earlier.
    EXPECT_FALSE(moveNoteTimes({0.0f, 0.5f}, true, g));
    const std::optional<NoteTimes> later = moveNoteTimes({1.0f, 1.3f}, false, g);
    ASSERT_TRUE(later);
    EXPECT_FLOAT_EQ(later->start, 1.5f);
    EXPECT_FLOAT_EQ(later->end, 1.8f);
    // Its end would pass the last line.
    EXPECT_FALSE(moveNoteTimes({9.0f, 9.5f}, false, g));
}

TEST(NoteSteps, TimeGridMovesStopAtTheLimits)
{
    const StepGrid g = timeGrid(0.5f);
    const std::optional<NoteTimes> early = moveNoteTimes({0.2f, 0.7f}, true, g);
    ASSERT_TRUE(early);
    EXPECT_FLOAT_EQ(early->start, 0.0f);
    EXPECT_FLOAT_EQ(early->end, 0.5f);
    const std::optional<NoteTimes> late = moveNoteTimes({9.0f, 9.8f}, false, g);
    ASSERT_TRUE(late);
    EXPECT_FLOAT_EQ(late->end, 10.15f);
    EXPECT_FLOAT_EQ(late->start, 10.15f - 0.8f);
}

TEST(NoteSteps, PitchAndVelocityLimits)
{
    struct Case {
        int value;
        bool up;
        int step;
        int pitch;
        int volume;
    };
    const Case cases[] = {
        {120, true, 12, 127, 127}, {60, true, 12, 72, 72},   {5, false, 6, 0, 1},
        {3, false, 5, 0, 1},       {99, true, 10, 109, 109}, {1, false, 1, 0, 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stepPitch(c.value, !c.up, c.step), c.pitch) << c.value;
        EXPECT_EQ(stepVolume(c.value, c.up, c.step), c.volume) << c.value;
    }
    EXPECT_EQ(clampNoteNumber(-3), 0);
    EXPECT_EQ(clampNoteNumber(131), 127);
    EXPECT_EQ(clampNoteNumber(64), 64);
}

TEST(NoteSteps, EveryStepKeepsItsLimits)
{
    // Random notes, grids and steps: whatever a note was, a step keeps
    // times at or above 0, moves only the way asked, ends no later than
    // the tune allows (unless the note already did) and after the start.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> time(0.0f, 12.0f);
    std::uniform_real_distribution<float> length(0.0f, 1.5f);
    std::uniform_int_distribution<int> pick(0, 2);
    const float timeSteps[] = {0.01f, 0.1f, 0.5f, 1.0f};
    const int beatSteps[] = {1, 4, 8};
    const int rates[] = {40, 60, 120, 240};
    for (int i = 0; i < 20000; ++i) {
        const float editLength = 12.2f;
        StepGrid g = i % 2 ? timeGrid(timeSteps[i % 4], editLength)
                           : beatGrid(beatSteps[pick(rng)], rates[i % 4], 0, editLength);
        if (g.beatMode) {
            int16_t b = 0, s = 0;
            getBeatInfo(convertTimeToBeatStr(editLength - 0.01f, g.beatRate), b, s);
            g.lastBeatPos = static_cast<float>(b) + static_cast<float>(s) / 10.0f;
        }
        const float start = time(rng);
        const NoteTimes note{start, std::min(start + 0.001f + length(rng), 12.15f)};
        const bool earlier = (i / 2) % 2 == 0;
        const float limit = std::max(note.end, editLength);

        const NoteTimes st = stepStartTime(note, earlier, g);
        EXPECT_GE(st.start, 0.0f);
        EXPECT_TRUE(earlier ? st.start <= note.start : st.start >= note.start) << i;
        EXPECT_GT(st.end, st.start) << i;
        EXPECT_LE(st.end, limit) << i;

        const NoteTimes en = stepEndTime(note, earlier, g);
        EXPECT_EQ(en.start, note.start);
        EXPECT_TRUE(earlier ? en.end <= note.end : en.end >= note.end) << i;
        EXPECT_GT(en.end, en.start) << i;
        EXPECT_LE(en.end, limit) << i;

        if (const std::optional<NoteTimes> mv = moveNoteTimes(note, earlier, g)) {
            EXPECT_GE(mv->start, 0.0f);
            EXPECT_TRUE(earlier ? mv->start <= note.start : mv->start >= note.start) << i;
            EXPECT_LE(mv->end, limit + 1e-4f) << i;
        }
    }
}
