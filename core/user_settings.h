#pragma once
// The user's identity and display options as the windows share them, the
// colour texts of the settings, and the plain rules about users. Reading
// and writing the settings themselves is platform/settings_writers.h.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace kanolu {

// Colour numbers: red + 256 x green + 65536 x blue.
using Colour = int32_t;

inline constexpr Colour colourFromRgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// Who is using the program. userName is "General User" without personal
// settings; settingsUser is his number or "General User"; userFolder is
// dataFolder followed by userName; dataFolder ends with a separator.
extern QString userName;
extern QString settingsUser;
extern QString userFolder;
extern QString dataFolder;

// The user's section: "Settings" followed by settingsUser.
QString userSettingsSection();

// Display options (the on-screen keyboard, the recording/playback and the
// timekeeping sections). Numbers and colours are 0 until start-up reads them.
extern bool showKeyboard;
extern int16_t numberOfOctaves; // 1..6
extern bool showKeyboardShortcuts;
extern bool showWhiteNoteValues;
extern bool showBlackNoteValues;
extern int16_t keySize; // 0 small, 1 medium, 2 large
extern bool showOctaveChange;
extern bool showRecordingButtons;
extern bool enablePlaySpeedChange;
extern bool showPlayProgress;
extern bool showTimeKeepButtons;

// Section colours and the colour of a lit beat light.
extern Colour instrumentSecColour;
extern Colour recordingSecColour;
extern Colour keyboardSecColour;
extern Colour timeKeepSecColour;
extern Colour mainBackgroundColour;
extern bool coloursChanged; // a colour differs from its default
extern Colour highlightColour;

// The colour of a stored colour text: up to six hexadecimal digits (either
// case), blue pair first, missing leading digits taken as "0"; "" is black.
// Nothing for any other text, so the caller keeps the colour it had.
std::optional<Colour> hexToColour(const QString &text);

// The red, green and blue amounts (0..255) of a colour; false, with the
// amounts untouched, for a value outside 0..0xFFFFFF.
bool colourToHex(Colour colour, int16_t &red, int16_t &green, int16_t &blue);

// The stored form of a colour: upper-case hexadecimal without leading
// zeros ("A08040"; black is "0").
QString colourText(Colour colour);

// Picks the lit beat lights' colour so that it stands out from the
// timekeeping and keyboard sections: light yellow, else light cyan, else
// light red.
void chooseHighlightColour();

// The "Users" section as a list: each (value name, value) pair of the
// section becomes an entry (user's name, number), listed by number.
struct UserEntry {
    QString name;
    int number = 0;
    bool operator==(const UserEntry &) const = default;
};
struct UserNames {
    std::vector<UserEntry> users;
    int16_t firstFreeNumber = 1; // the lowest user number from 1 that no user has
};
UserNames userNamesFromValues(const std::vector<std::pair<QString, QString>> &usersValues);

// True when the name is "General User" or one of the listed names,
// ignoring case (blanks are not trimmed).
bool userNameExists(const QString &name, const QStringList &listedNames);

// A user's name becomes the name of his tunes folder, so only one plain
// folder name is accepted. On false, *why (when given) says what is wrong.
inline constexpr int maxUserNameLength = 64;
bool isValidUserName(const QString &name, QString *why = nullptr);

} // namespace kanolu
