#pragma once
// The program's title: the caption of its windows and of its message boxes.

namespace kanolu
{

inline constexpr char programTitle[] = "Kanolu Music";

} // namespace kanolu
