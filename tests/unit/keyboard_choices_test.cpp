/*
 * Checks which piano keyboard sizes and octave counts may be offered for a given width, and how a
 * stored or damaged choice is brought into that range. The first tests take the octave limit and
 * the small-key rule separately, and the next one checks limitKeyboardChoice(), whose results
 * follow both. The last test goes through applyHintAnswer(), which works on program-wide settings,
 * so it sets each value it relies on first.
 */
#include "core/keyboard_choices.h"
#include "core/session_state.h"
#include "core/startup_hints.h"
#include "core/user_settings.h"

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{
// Minimum key widths for sizes 0, 1 and 2, in the same unit as the maximum widths passed below.
const std::array<int16_t, 3> minWidths{255, 450, 555};
}

TEST(KeyboardChoices, MostOctavesBySizeAndLabels)
{
    struct Case {
        int32_t maxWidth;
        int16_t size;
        bool labels;
        int16_t most;
    };
    // The unlabelled results agree with seven keys to an octave: 11640 / (7 * 450) is 3.69, so
    // size 1 gets 3. With labels, size 0 gets the 3 octaves of size 1 instead of its own 6. At
    // 40000 the widest keys would fit ten times, but the count stops at 6.
    for (const Case &c : std::initializer_list<Case>{{11640, 0, false, 6},
                                                     {11640, 1, false, 3},
                                                     {11640, 2, false, 2},
                                                     {11640, 0, true, 3},
                                                     {11640, 1, true, 3},
                                                     {11640, 2, true, 2},
                                                     {15000, 1, false, 4},
                                                     {40000, 2, false, 6},
                                                     // Not one octave fits: one is still offered.
                                                     {1000, 2, false, 1}})
        EXPECT_EQ(maxOctaves(c.size, c.labels, c.maxWidth, minWidths), c.most)
            << c.maxWidth << " " << c.size << " " << c.labels;
}

TEST(KeyboardChoices, SmallKeysOnlyWithoutLabelsOnANarrowerScreen)
{
    // The limit is exclusive: 17999 still offers small keys, 18000 does not.
    EXPECT_TRUE(smallKeysOffered(false, 17999));
    EXPECT_FALSE(smallKeysOffered(false, 18000));
    EXPECT_FALSE(smallKeysOffered(true, 12000));
}

TEST(KeyboardChoices, AChoiceFallsToTheNearestOffered)
{
    EXPECT_EQ(limitKeyboardChoice({0, 6}, false, 12000, 11640, minWidths), (KeyboardChoice{0, 6}));
    // Labels rule out size 0, so the size moves up to 1 first; the octaves are then limited for
    // that size, from 6 to 3.
    EXPECT_EQ(limitKeyboardChoice({0, 6}, true, 12000, 11640, minWidths), (KeyboardChoice{1, 3}));
    // Here the screen width of 18000 rules out size 0. Two octaves fit at size 1 as well, so the
    // count stays.
    EXPECT_EQ(limitKeyboardChoice({0, 2}, false, 18000, 17640, minWidths), (KeyboardChoice{1, 2}));
    EXPECT_EQ(limitKeyboardChoice({2, 5}, false, 12000, 11640, minWidths), (KeyboardChoice{2, 2}));
    // Damaged values: no size outside 0..2 and never fewer than one octave.
    EXPECT_EQ(limitKeyboardChoice({7, 0}, false, 12000, 11640, minWidths), (KeyboardChoice{2, 1}));
    EXPECT_EQ(limitKeyboardChoice({1, -3}, false, 12000, 11640, minWidths), (KeyboardChoice{1, 1}));
}

TEST(KeyboardChoices, TheKeyboardHintKeepsToWhatFitsWithNames)
{
    showKeyboard = true;
    keySize = 0;
    numberOfOctaves = 6;
    maxKeyboardWidth = 11640;
    minKeyWidths = {255, 450, 555};
    // Answering hint 3 turns the note names on, which makes the stored size 0 with 6 octaves
    // impossible. The settings move to size 1 with 3 octaves, and the return value tells the
    // caller to rebuild the keyboard.
    EXPECT_EQ(applyHintAnswer(3, hintTurnOnNow), HintFollowUp::rebuildKeyboard);
    EXPECT_TRUE(showWhiteNoteValues);
    EXPECT_EQ(keySize, 1);
    EXPECT_EQ(numberOfOctaves, 3);
}
