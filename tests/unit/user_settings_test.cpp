/*
 * Checks how settings kept as text become colours, user lists and section names, and which user
 * names are accepted. Several tests walk a table of cases, handing each to one function and
 * comparing the result. The highlight and section tests work through globals such as
 * timeKeepSecColour and settingsUser, so they set them before the call and clear them afterwards
 * for the tests that follow.
 */
#include "core/settings_keys.h"
#include "core/user_settings.h"

#include <gtest/gtest.h>

using namespace kanolu;

// The text is hexadecimal with blue in the highest byte: A08040 is blue A0 = 160, green 80 = 128
// and red 40 = 64. Short text fills from the red end, so FF alone is full red.
TEST(ColourText, ReadsBlueGreenRed)
{
    struct Case {
        const char *text;
        // An empty optional means unreadable text, which must stay distinct from 0, the black that
        // both empty text and "0" give.
        std::optional<Colour> colour;
    };
    const Case cases[] = {
        {"A08040", colourFromRgb(64, 128, 160)},
        {"a08040", colourFromRgb(64, 128, 160)}, // either case gives the same colour
        {"C08080", colourFromRgb(128, 128, 192)},
        {"FF", colourFromRgb(255, 0, 0)},
        {"8000", colourFromRgb(0, 128, 0)},
        {"", 0},
        {"0", 0},
        {"FFFFFF", 0xFFFFFF},
        // Not a colour: the caller keeps the colour it had.
        {"GG0000", std::nullopt},
        {"1234567", std::nullopt},
        {" A0", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexToColour(c.text), c.colour) << c.text;
}

TEST(ColourText, AmountsAndStoredFormRoundTrip)
{
    int16_t red = -1, green = -1, blue = -1;
    ASSERT_TRUE(colourToHex(colourFromRgb(64, 128, 160), red, green, blue));
    EXPECT_EQ(red, 64);
    EXPECT_EQ(green, 128);
    EXPECT_EQ(blue, 160);
    ASSERT_TRUE(colourToHex(0, red, green, blue));
    EXPECT_EQ(red + green + blue, 0);
    // One past FFFFFF, the largest colour, and one below 0 are refused; the amounts must still add
    // up to 0 afterwards.
    EXPECT_FALSE(colourToHex(0x1000000, red, green, blue));
    EXPECT_FALSE(colourToHex(-1, red, green, blue));
    EXPECT_EQ(red + green + blue, 0);

    // Stored upper case without leading zeros; each default reads back to itself.
    EXPECT_EQ(colourText(colourFromRgb(64, 128, 160)), "A08040");
    EXPECT_EQ(colourText(colourFromRgb(255, 0, 0)), "FF");
    EXPECT_EQ(colourText(0), "0");
    for (const keys::Value &v : {keys::instrumentSecColour, keys::recordingSecColour, keys::keyboardSecColour,
                                 keys::timeKeepSecColour, keys::mainBackgroundColour})
        EXPECT_EQ(colourText(hexToColour(v.defaultValue).value()), v.defaultValue);
}

TEST(HighlightColour, AvoidsTheTimekeepingAndKeyboardColours)
{
    // The choices are tried in this order and the first one not in use wins. Two colours in use
    // can rule out at most two of the three, so one is left.
    const Colour lightYellow = colourFromRgb(255, 255, 128);
    const Colour lightCyan = colourFromRgb(128, 255, 255);
    const Colour lightRed = colourFromRgb(255, 128, 128);
    struct Case {
        Colour timeKeep;
        Colour keyboard;
        Colour highlight;
    };
    const Case cases[] = {
        {*hexToColour("60C060"), *hexToColour("8080FF"), lightYellow},
        {lightYellow, 0, lightCyan},
        {0, lightYellow, lightCyan},
        {lightYellow, lightCyan, lightRed},
        {lightCyan, lightYellow, lightRed},
    };
    for (const Case &c : cases) {
        timeKeepSecColour = c.timeKeep;
        keyboardSecColour = c.keyboard;
        chooseHighlightColour();
        EXPECT_EQ(highlightColour, c.highlight);
    }
    timeKeepSecColour = keyboardSecColour = highlightColour = 0;
}

TEST(UserNames, ListsUsersAndFindsTheFirstFreeNumber)
{
    // Each pair is a number as text and the user's name. 1, 2 and 4 are taken, so the gap at 3
    // comes before 5.
    UserNames names = userNamesFromValues({{"1", "Anna"}, {"2", "Ben"}, {"4", "Dora"}});
    EXPECT_EQ(names.users, (std::vector<UserEntry>{{"Anna", 1}, {"Ben", 2}, {"Dora", 4}}));
    EXPECT_EQ(names.firstFreeNumber, 3);

    names = userNamesFromValues({});
    EXPECT_TRUE(names.users.empty());
    EXPECT_EQ(names.firstFreeNumber, 1);

    names = userNamesFromValues({{"2", "Ben"}, {"3", "Cleo"}});
    EXPECT_EQ(names.firstFreeNumber, 1);

    // A damaged entry whose name is no user number is left out.
    names = userNamesFromValues({{"1", "Anna"}, {"x", "Stray"}, {"0", "Zero"}, {"2", "Ben"}});
    EXPECT_EQ(names.users, (std::vector<UserEntry>{{"Anna", 1}, {"Ben", 2}}));
    EXPECT_EQ(names.firstFreeNumber, 3);
}

TEST(UserNames, ExistsIgnoresCaseButNotBlanks)
{
    const QStringList listed = {"Anna", "Ben"};
    // The general user counts as taken though the list does not hold it, even when the list is
    // empty.
    EXPECT_TRUE(userNameExists("general user", listed));
    EXPECT_TRUE(userNameExists("GENERAL User", {}));
    EXPECT_TRUE(userNameExists("anna", listed));
    EXPECT_TRUE(userNameExists("BEN", listed));
    EXPECT_FALSE(userNameExists("Anna ", listed));
    EXPECT_FALSE(userNameExists("Cleo", listed));
}

TEST(UserNames, OnlyOnePlainFolderNameIsValid)
{
    struct Case {
        QString name;
        bool valid;
    };
    const Case cases[] = {
        {"Anna", true},
        {"Anna Maria", true},
        {"José", true},
        {"O'Neil-2", true},
        {QString(64, 'x'), true},
        {QString(65, 'x'), false},
        {"", false},
        {"   ", false},
        {".", false},
        {"..", false},
        {" .. ", false},
        {"...", true},
        {"a/b", false},
        {"a\\b", false},
        {"/", false},
        {"tab\there", false},
        {"line\nbreak", false},
        {QString("nul") + QChar(0) + "x", false},
        {QString("del") + QChar(0x7F), false},
    };
    for (const Case &c : cases) {
        // The reason must be filled exactly when the name is refused; a fresh string for each case
        // keeps an earlier reason out.
        QString why;
        EXPECT_EQ(isValidUserName(c.name, &why), c.valid) << c.name.toStdString();
        EXPECT_EQ(why.isEmpty(), c.valid) << c.name.toStdString();
    }
    // Characters, not UTF-16 units, are counted; the folder name must also
    // fit the file system's 255 bytes.
    const QString note = QString::fromUcs4(U"\U0001F3B5"); // 4 bytes in UTF-8
    // 63 of these take 252 bytes and pass, though they are 126 UTF-16 units; 64 are within the
    // character limit but take 256 bytes.
    EXPECT_TRUE(isValidUserName(note.repeated(63)));
    EXPECT_FALSE(isValidUserName(note.repeated(64)));
    EXPECT_TRUE(isValidUserName(QString(64, QChar(0x00E9)))); // 128 bytes
}

TEST(SettingsKeys, UserSectionAndRecentTunes)
{
    EXPECT_EQ(keys::userSection("3"), "Settings3");
    EXPECT_EQ(keys::userSection("General User"), "SettingsGeneral User");
    settingsUser = "7";
    EXPECT_EQ(userSettingsSection(), "Settings7");
    settingsUser.clear();
    EXPECT_EQ(keys::recentTuneKey(6), "RecentTune6");
}
