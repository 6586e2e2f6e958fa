#pragma once
// The MIDI set-up as start-up reads it from the settings ("MIDI Setup") and
// the device set-up dialogs change it. Ports: input 0 = none, n = input
// device n - 1; output 0 = none, 1 = the built-in synthesizer as the
// system's default (device -1), n >= 2 = output device n - 2.
#include <QString>
#include <cstdint>

namespace kanolu
{

extern QString inputName;  // empty: no input chosen
extern QString outputName; // empty: no output set up yet
extern int16_t inputPort;
extern int16_t outputPort;
// Instruments of new tracks are chosen in the program (true) or taken from
// the MIDI keyboard (false).
extern bool selectInstInKanolu;
// An output device has been set up.
extern bool midiOutputSet;

} // namespace kanolu
