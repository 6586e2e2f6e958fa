#pragma once
// The recent-tune list as the user's settings keep it ("RecentTune1" to
// "RecentTune6" in his section, newest first). The rules of the list are
// core/recent_tunes.h; the File menu is rebuilt from it by the main
// window's refreshRecentTunes after every change.
#include "core/recent_tunes.h"

namespace kanolu
{

// The six stored values of the current user (empty where none is stored).
RecentTuneValues storedRecentTunes();

// Puts the tune at the top of the stored list; the sixth drops off.
void addRecentTune(const QString &fullPath);

// Moves a listed tune to the top; an unlisted one changes nothing.
void promoteRecentTune(const QString &fullPath);

} // namespace kanolu
