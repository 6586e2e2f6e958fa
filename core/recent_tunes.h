#pragma once
// The recent-tune list of the File menu: up to six full paths, newest
// first, stored as the values "RecentTune1" to "RecentTune6" of the user's
// settings section (platform/recent_tune_store.h keeps them there). These
// are the list's rules without the settings.
//
// Paths are compared exactly: Linux file names are case-sensitive and a
// blank is part of a name.
#include "core/settings_keys.h"

#include <QString>
#include <array>
#include <functional>

namespace kanolu
{

inline constexpr int recentTuneMax = keys::recentTuneCount;

// Values 1..6 (index 0 unused); an empty value is a free place.
using RecentTuneValues = std::array<QString, recentTuneMax + 1>;

// Puts the path at the top; the others move down one and the sixth drops
// off. It does not look for the path in the list (callers add only a path
// that is not listed).
void pushRecentTune(RecentTuneValues &values, const QString &fullPath);

// Moves a listed path to the top, the ones above it moving down one (the
// last equal place wins). Returns the place it was found at, 0 when it is
// not listed (nothing changes then).
int raiseRecentTune(RecentTuneValues &values, const QString &fullPath);

// One item of the menu.
struct RecentTuneItem {
    QString path;   // the stored value, opened as it stands
    QString folder; // without a trailing separator
    QString name;   // the file's name with its extension
    QString caption;
    // The caption had to be cut short to keep to its room: the window
    // shows the whole path another way.
    bool shortened = false;
};

// The menu's items in order, the stored list's gaps closed up. Item i's
// caption is four blanks, "&", the digit i, two blanks and the name without
// its extension, with the folder and a separator before it when the folder
// is not the user's own. Empty when nothing is stored.
struct RecentTuneMenu {
    std::array<RecentTuneItem, recentTuneMax + 1> items; // 1..count
    int count = 0;
};

// How wide a caption is as the menu draws it (given without the access
// key's "&"), and the most it may take, so that the menu keeps to the
// screen.
struct RecentTuneRoom {
    std::function<int(const QString &caption)> measure;
    int room = 0;
};

// A caption wider than its room is cut in the middle, "\u2026" marking the
// place: first the folder's middle; when the name alone is too wide, the
// folder goes whole and the name loses its middle, keeping its start and
// its end, which is where tunes of one series most often differ.
RecentTuneMenu recentTuneMenu(const RecentTuneValues &values, const QString &userFolder,
                              const RecentTuneRoom &fit = {});

// The caption of the lone disabled item of an empty list.
QString noRecentTunesCaption();

} // namespace kanolu
