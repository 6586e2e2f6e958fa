#pragma once
// The options of a user who plays the screen keyboard, for the window
// tests and the benchmarks that press its keys.
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/user_settings.h"
#include "platform/display.h"

namespace kanolu::testing
{

// Output port 1 with no input; the screen keyboard shown with three
// octaves of medium keys, as wide as this screen allows.
inline void keyboardUserOptions()
{
    outputPort = 1;
    inputPort = 0;
    showKeyboard = true;
    numberOfOctaves = 3;
    keySize = 1;
    maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());
}

} // namespace kanolu::testing
