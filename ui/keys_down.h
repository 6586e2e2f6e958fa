#pragma once
// Which keys are down anywhere in the program, and which press began each
// one's hold. A window that opens while a key is held (a note played, the
// key that chose a menu command) can then tell the repeats of that key from
// a press the user gives it afresh.
#include <QtGlobal>

#include <cstdint>

class QKeyEvent;

namespace kanolu
{

// A place in the order of the program's key presses: a later press has a
// greater mark.
using PressMark = quint64;

// The mark of the latest press so far.
PressMark latestKeyPress();

// True when the event's key went down after mark: its press, or a repeat
// of that press. A key held since before mark, or whose press went to
// another program, reads false until it is let go and pressed again.
bool pressedAfter(const QKeyEvent &event, PressMark mark);

// Keys are told apart by scan code, as X11 names them, so that a held
// key's release-and-press pairs match whatever Shift did meanwhile; where
// the system gives no scan code, by the key itself.
uint32_t keyIdOf(const QKeyEvent &event);
// The moment X11 gave the event, which pairs a repeat's release with its
// press; 0 where the key has no scan code (nothing to pair by).
uint64_t keyMomentOf(const QKeyEvent &event);

// The program's key releases go elsewhere from now on (no window of it has
// the focus any more): no key is known to be down.
void forgetKeysDown();

} // namespace kanolu
