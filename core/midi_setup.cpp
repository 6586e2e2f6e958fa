/*
 * Holds the shared MIDI device choices, starting with no ports selected.
 */
#include "core/midi_setup.h"

namespace kanolu
{

QString inputName;
QString outputName;
int16_t inputPort = 0;
int16_t outputPort = 0;
bool selectInstInKanolu = true;
bool midiOutputSet = false;

} // namespace kanolu
