#pragma once
// Writers of the display options and the reader of the user list, over the
// settings store. Each writer returns false when a value could not be
// stored, so the caller can say so instead of carrying on as if saved.
#include "core/user_settings.h"

#include <QString>

namespace kanolu {

// The seven keyboard options, into the given section (the user's section).
bool saveKeyboardSettings(const QString &section);
// The three recording and playback options, into the user's section.
bool saveRecordingSettings();
// The timekeeping option, into the user's section.
bool saveTimeKeepSetting();

// The users of the "Users" section and the lowest free user number.
UserNames fillUserNames();

} // namespace kanolu
