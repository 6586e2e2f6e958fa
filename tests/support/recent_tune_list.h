#pragma once
// A list of recent tunes written out in a line, for the tests of the list
// and of its store.
#include "core/recent_tunes.h"

#include <initializer_list>

namespace kanolu::testing
{

// The paths in slots 1, 2, ... in order; "" leaves a slot empty.
inline RecentTuneValues recentTuneList(std::initializer_list<const char *> paths)
{
    RecentTuneValues v;
    int i = 1;
    for (const char *p : paths)
        v[static_cast<size_t>(i++)] = QString::fromUtf8(p);
    return v;
}

} // namespace kanolu::testing
