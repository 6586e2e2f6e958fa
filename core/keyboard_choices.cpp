/*
 * Settles which keyboard sizes fit, by arithmetic alone and with no stored state.
 * limitKeyboardChoice corrects the key size first and then asks maxOctaves for the limit at that
 * size, since a change from small to medium keys can lower the number of octaves that fit.
 */
#include "core/keyboard_choices.h"

#include <algorithm>

namespace kanolu
{

bool smallKeysOffered(bool lettersOrNames, double screenWidthTwips)
{
    return !lettersOrNames && screenWidthTwips < smallKeysScreenLimit;
}

int16_t maxOctaves(int16_t keySize, bool lettersOrNames, int32_t maxKeyboardWidth,
                   const std::array<int16_t, 3> &minKeyWidths)
{
    // Clamped because the size indexes minKeyWidths.
    const int size = std::clamp<int>(keySize, 0, 2);
    const int32_t width = std::max<int32_t>(1, minKeyWidths[static_cast<size_t>(size)]);
    // Seven key widths make an octave: 9000 / (7 * 300) gives 4, the fraction dropped.
    int32_t n = maxKeyboardWidth / (7 * width);
    n = std::min<int32_t>(n, lettersOrNames ? 3 : 6);
    // A screen too narrow for one octave still gets one: a keyboard of no
    // keys cannot be played or chosen.
    return static_cast<int16_t>(std::max<int32_t>(n, 1));
}

KeyboardChoice limitKeyboardChoice(KeyboardChoice choice, bool lettersOrNames, double screenWidthTwips,
                                   int32_t maxKeyboardWidth, const std::array<int16_t, 3> &minKeyWidths)
{
    choice.keySize = static_cast<int16_t>(std::clamp<int>(choice.keySize, 0, 2));
    if (choice.keySize == 0 && !smallKeysOffered(lettersOrNames, screenWidthTwips))
        choice.keySize = 1;
    const int16_t most = maxOctaves(choice.keySize, lettersOrNames, maxKeyboardWidth, minKeyWidths);
    choice.numberOfOctaves = static_cast<int16_t>(std::clamp<int>(choice.numberOfOctaves, 1, most));
    return choice;
}

} // namespace kanolu
