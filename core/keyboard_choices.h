#pragma once
// Which key sizes and numbers of octaves the on-screen keyboard may have on
// a screen: small keys only without letters or note names and on a screen
// narrower than 18000 twips, and no more octaves than fit at the size's
// smallest key width (three at most with letters or note names, and never
// fewer than one).
#include <array>
#include <cstdint>

namespace kanolu
{

inline constexpr double smallKeysScreenLimit = 18000;

bool smallKeysOffered(bool lettersOrNames, double screenWidthTwips);

int16_t maxOctaves(int16_t keySize, bool lettersOrNames, int32_t maxKeyboardWidth,
                   const std::array<int16_t, 3> &minKeyWidths);

struct KeyboardChoice {
    int16_t keySize = 1;
    int16_t numberOfOctaves = 3;
    bool operator==(const KeyboardChoice &) const = default;
};

// The nearest offered choice: small keys become medium where they are not
// offered, and too many octaves (or fewer than one) become the most (or one).
KeyboardChoice limitKeyboardChoice(KeyboardChoice choice, bool lettersOrNames, double screenWidthTwips,
                                   int32_t maxKeyboardWidth, const std::array<int16_t, 3> &minKeyWidths);

} // namespace kanolu
