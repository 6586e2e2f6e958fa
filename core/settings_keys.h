#pragma once
// Every settings section, value name and default of the program, in one
// place. Nothing else spells a key.
//
// Forms of value: a flag is "1" (on) or "0" (off) and is on only for
// exactly "1" (so an empty default means off); a number is decimal text; a
// colour is the colour number (red + 256 x green + 65536 x blue) as
// upper-case hexadecimal without leading zeros, read back padded to six
// digits, blue pair first; a text is stored unchanged.
#include <QString>

namespace kanolu::keys {

// A value name with the default read when the settings hold none.
struct Value {
    const char *name;
    const char *defaultValue;
};

// Sections.
inline constexpr char midiSetupSection[] = "MIDI Setup";
inline constexpr char generalSection[] = "General";
// One value per user: the name is the user's number (decimal, from 1), the
// value the user's name.
inline constexpr char usersSection[] = "Users";
// A user's section is this followed by the user's number or by generalUser.
inline constexpr char settingsSectionPrefix[] = "Settings";
// The user without personal settings, and the name of his tunes folder.
inline constexpr char generalUser[] = "General User";

// "MIDI Setup"
inline constexpr Value inputName{"InputName", ""};
inline constexpr Value inputPort{"InputPort", ""};   // input list position + 1; 0 none
inline constexpr Value outputName{"OutputName", ""}; // empty: no output set up
inline constexpr Value outputPort{"OutputPort", ""}; // output list position + 1; 1 the system mapper
inline constexpr Value selectInstInKanolu{"SelectInstInKanolu", "1"};

// "General"
// The folder holding one tune folder per user. Its default is the folder
// dataFolderDefault inside the program folder, ending with a separator.
inline constexpr char dataFolder[] = "DataFolder";
inline constexpr char dataFolderDefault[] = "tunes";
inline constexpr Value personalSettings{"PersonalSettings", ""};

// The options section: the user's section when it holds any value, else
// the "General User" section.
inline constexpr Value showKeyboard{"ShowKeyboard", "1"};
inline constexpr Value numberOfOctaves{"NumberOfOctaves", "3"}; // 1..6
inline constexpr Value showKeyboardShortcuts{"ShowKeyboardShortcuts", "1"};
inline constexpr Value showWhiteNoteValues{"ShowWhiteNoteValues", ""};
inline constexpr Value showBlackNoteValues{"ShowBlackNoteValues", ""};
inline constexpr Value keySize{"KeySize", "1"}; // 0 small, 1 medium, 2 large
inline constexpr Value showOctaveChange{"ShowOctaveChange", ""};
inline constexpr Value showRecordingButtons{"ShowRecordingButtons", ""};
inline constexpr Value enablePlaySpeedChange{"EnablePlaySpeedChange", ""};
inline constexpr Value showPlayProgress{"ShowPlayProgress", ""};
inline constexpr Value showTimeKeepButtons{"ShowTimeKeepButtons", ""};
inline constexpr Value instrumentSecColour{"InstrumentSecColour", "A08040"};
inline constexpr Value recordingSecColour{"RecordingSecColour", "FF80C0"};
inline constexpr Value keyboardSecColour{"KeyboardSecColour", "8080FF"};
inline constexpr Value timeKeepSecColour{"TimeKeepSecColour", "60C060"};
inline constexpr Value mainBackgroundColour{"MainBackgroundColour", "C08080"};
inline constexpr Value editHintShown{"EditHintShown", ""};
inline constexpr Value trackHintShown{"TrackHintShown", ""};

// Always the user's own section.
inline constexpr Value timesUsed{"TimesUsed", "0"}; // at most 1000
inline constexpr Value showHints{"ShowHints", "1"};
inline constexpr Value nextHintID{"NextHintID", "1"}; // 1..7, 8 none left
inline constexpr Value lastHintAt{"LastHintAt", "0"};
// "RecentTune1" .. "RecentTune6", newest first; default empty.
inline constexpr char recentTunePrefix[] = "RecentTune";
inline constexpr int recentTuneCount = 6;
inline constexpr Value editNotesShown{"EditNotesShown", "0"};
inline constexpr Value moveStartEndUses{"MoveStartEndUses", "0"}; // 7: no more tips
inline constexpr Value showDetailedEditInstrucs{"ShowDetailedEditInstrucs", "1"};

// The flag texts.
inline constexpr char flagOn[] = "1";
inline constexpr char flagOff[] = "0";
inline constexpr const char *flagText(bool on)
{
    return on ? flagOn : flagOff;
}

// The section of a user: "Settings" followed by his number or "General User".
inline QString userSection(const QString &settingsUser)
{
    return QLatin1String(settingsSectionPrefix) + settingsUser;
}

// The value name of recent tune n (1..6).
inline QString recentTuneKey(int n)
{
    return QLatin1String(recentTunePrefix) + QString::number(n);
}

} // namespace kanolu::keys
