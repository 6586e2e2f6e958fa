#pragma once
// The program's start: shows the main window, opens the MIDI devices (asking
// for an output the first time), greets the user, works out the user and the
// folders, loads the user's options and completes the main window.

#include <QString>

namespace kanolu
{

class frmMain;

// Runs once. False when the program must end at once (no MIDI output was
// set up); nothing is saved then.
bool Main(frmMain &mainWindow);

// The default tunes folder: "tunes/" beside the program, or in the user's
// data location when the program's folder cannot be written (an installed
// program). Ends with a separator.
QString defaultDataFolder();

} // namespace kanolu
