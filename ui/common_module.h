#pragma once
// Values the message box and the input box share with their callers. Each
// box keeps its own copy while it is open, so these only record the latest
// request and the latest answer.
#include <QString>
#include <cstdint>

namespace kanolu
{

// The message, also the input box's prompt.
extern QString msgText;
// The button style as passed: button set in the low three bits, plus 256
// (second button is the default) or 512 (third button is the default).
extern int16_t msgButtons;
// The caption of either box.
extern QString msgTitle;
// The optional short line under the message.
extern QString msgButtonText;
// The answer of the last message box closed: 1 OK, 2 Cancel, 6 Yes, 7 No.
extern int16_t msgResult;
// The text the input box starts with.
extern QString inputDefault;
// The answer of the last input box closed: the typed text, or empty.
extern QString inputResult;

} // namespace kanolu
