/*
 * Holds the options the windows share and the rules for colours and user names. The functions here
 * touch no settings storage: the caller passes in the texts or pairs it has read and stores what
 * comes back. Colour texts and colour numbers convert both ways, while the highlight colour is
 * derived from two section colours and so has to be chosen after those are set. The user functions
 * list the known users, find a free number and judge a new name.
 */
#include "core/user_settings.h"

#include "core/settings_keys.h"

#include <QSet>
#include <algorithm>

namespace kanolu {

QString userName;
QString settingsUser;
QString userFolder;
QString dataFolder;

bool showKeyboard = false;
int16_t numberOfOctaves = 0;
bool showKeyboardShortcuts = false;
bool showWhiteNoteValues = false;
bool showBlackNoteValues = false;
int16_t keySize = 0;
bool showOctaveChange = false;
bool showRecordingButtons = false;
bool enablePlaySpeedChange = false;
bool showPlayProgress = false;
bool showTimeKeepButtons = false;

Colour instrumentSecColour = 0;
Colour recordingSecColour = 0;
Colour keyboardSecColour = 0;
Colour timeKeepSecColour = 0;
Colour mainBackgroundColour = 0;
bool coloursChanged = false;
Colour highlightColour = 0;

QString userSettingsSection()
{
    return keys::userSection(settingsUser);
}

std::optional<Colour> hexToColour(const QString &text)
{
    constexpr qsizetype digits = 6;
    if (text.size() > digits)
        return std::nullopt;
    // Padding to six digits leaves the value unchanged, so "FF" becomes "0000FF", which is 255 and
    // pure red.
    const QString padded = QString(digits - text.size(), QLatin1Char('0')) + text;
    Colour colour = 0;
    for (QChar c : padded) {
        const char16_t u = c.unicode();
        int digit = 0;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        else if (u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else
            return std::nullopt;
        colour = colour * 16 + digit;
    }
    // The digits read blue, green, red, which is the colour number itself.
    return colour;
}

// Despite its name it yields numbers, not text. Red sits in the lowest byte: 0xA08040 gives red
// 64, green 128 and blue 160.
bool colourToHex(Colour colour, int16_t &red, int16_t &green, int16_t &blue)
{
    if (colour < 0 || colour > 0xFFFFFF)
        return false;
    red = static_cast<int16_t>(colour & 0xFF);
    green = static_cast<int16_t>((colour >> 8) & 0xFF);
    blue = static_cast<int16_t>((colour >> 16) & 0xFF);
    return true;
}

QString colourText(Colour colour)
{
    // The unsigned cast keeps a minus sign out of the text. A negative colour becomes eight
    // digits, which hexToColour refuses.
    return QString::number(static_cast<uint32_t>(colour), 16).toUpper();
}

void chooseHighlightColour()
{
    const Colour lightYellow = colourFromRgb(255, 255, 128);
    const Colour lightCyan = colourFromRgb(128, 255, 255);
    const Colour lightRed = colourFromRgb(255, 128, 128);
    // Only an exact match counts as a clash. Two sections can rule out at most two of the three
    // candidates, so light red needs no test of its own.
    const auto clashes = [](Colour c) { return c == timeKeepSecColour || c == keyboardSecColour; };
    if (!clashes(lightYellow))
        highlightColour = lightYellow;
    else if (!clashes(lightCyan))
        highlightColour = lightCyan;
    else
        highlightColour = lightRed;
}

UserNames userNamesFromValues(const std::vector<std::pair<QString, QString>> &usersValues)
{
    UserNames result;
    QSet<int> taken;
    for (const auto &[number, name] : usersValues) {
        bool ok = false;
        const int n = number.trimmed().toInt(&ok);
        // A value whose name is no user number cannot be chosen as a user:
        // listing it would give it a number that belongs to nobody.
        if (!ok || n < 1)
            continue;
        result.users.push_back({name, n});
        taken.insert(n);
    }
    // The settings file gives its values in text order (1, 10, 11, 2);
    // users are listed as they were created, by number.
    std::stable_sort(result.users.begin(), result.users.end(),
                     [](const UserEntry &a, const UserEntry &b) { return a.number < b.number; });
    int16_t n = 1;
    // With numbers 1, 2 and 4 in use this stops at 3. The limit keeps the 16-bit counter from
    // overflowing.
    while (taken.contains(n) && n < INT16_MAX)
        ++n;
    result.firstFreeNumber = n;
    return result;
}

bool userNameExists(const QString &name, const QStringList &listedNames)
{
    const QString lower = name.toLower();
    // The general user's name is reserved even when the list does not contain it.
    if (lower == QString::fromLatin1(keys::generalUser).toLower())
        return true;
    for (const QString &listed : listedNames)
        if (listed.toLower() == lower)
            return true;
    return false;
}

bool isValidUserName(const QString &name, QString *why)
{
    // Lets each check below store its reason and return false in one step; a name that passes
    // leaves *why untouched.
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    // The trimmed copy serves just the blank and dot checks, so " .. " is refused too. The later
    // checks look at the name as typed, outer blanks included.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("Please type a name for the user."));
    if (trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return refuse(QStringLiteral("A user name cannot be \".\" or \"..\"."));
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return refuse(QStringLiteral("A user name cannot contain \"/\" or \"\\\"."));
    // Counting code points makes a character outside the 16-bit range count once, not as two
    // halves. The byte limit is still needed, since 64 characters of four UTF-8 bytes each come to
    // 256.
    const QList<uint> codePoints = name.toUcs4();
    for (uint c : codePoints)
        if (QChar::category(c) == QChar::Other_Control)
            return refuse(QStringLiteral("A user name cannot contain control characters."));
    if (codePoints.size() > maxUserNameLength)
        return refuse(
            QStringLiteral("A user name can be at most %1 characters long.").arg(maxUserNameLength));
    // The folder name also has to fit the file system's limit of 255 bytes.
    if (name.toUtf8().size() > 255)
        return refuse(QStringLiteral("This name is too long to be used as a folder name."));
    return true;
}

} // namespace kanolu
