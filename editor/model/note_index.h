#pragma once
// A note's index in its track (1 up), and how many notes a track may hold.
#include <cstdint>

namespace kanolu
{

// Wide enough for every note of any file the reader takes in (at most
// 64 MiB, a few bytes a note).
using NoteIndex = int32_t;

// The most notes the editor holds in one track. A track takes two
// rectangles' worth of memory per note and is searched note by note, so a
// track beyond this is refused when the editor opens rather than leaving
// the window unable to answer.
inline constexpr NoteIndex maxTrackNotes = 1'000'000;

} // namespace kanolu
