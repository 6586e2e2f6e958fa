#pragma once
// The mouse pointer as the note editor works it from the keyboard: read
// it, move it, click where it is.
//
// Where the windowing system lets a program move the pointer (X11), the
// real pointer is read and moved. Where it does not (Wayland), the program
// keeps a pointer position of its own over its windows, starting from, and
// following, wherever the real pointer was last seen; a click is then
// delivered to the program's own widget under that position. Either way
// the click arrives later, as a left-button press and release at the
// pointer, once the calling handler returns or lets events run.
#include <cstdint>
#include <optional>

namespace kanolu
{

enum class PointerMode {
    System,     // the system's pointer is read and moved
    OwnPosition // our own position, clicks synthesised onto our widgets
};

// System, except on Wayland.
PointerMode pointerMode();
// Tests choose the mode; nothing restores the platform's choice.
void setPointerModeOverride(std::optional<PointerMode> mode);

// Positions are screen pixels. Every call asks afresh; instances share
// the one pointer.
class cMouse
{
public:
    int32_t X() const;
    void setX(int32_t x);
    int32_t Y() const;
    void setY(int32_t y);
    void MoveTo(int32_t x, int32_t y);
    // A left click at the pointer; the pointer does not move.
    void Click();
};

} // namespace kanolu
