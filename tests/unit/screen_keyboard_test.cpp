// The on-screen keyboard's rules: PC keys to keys, key sizes on a given
// screen, where keys and note names go, the octave caption, and the notes
// presses started.
#include "core/screen_keyboard.h"

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

KeyboardOptions options(int16_t octaves, int16_t size, int32_t maxWidth = 15000)
{
    KeyboardOptions o;
    o.numberOfOctaves = octaves;
    o.keySize = size;
    o.maxKeyboardWidth = maxWidth;
    return o;
}

} // namespace

TEST(ScreenKeyboard, VirtualKeyCodes)
{
    EXPECT_EQ(keyCodeToSemitone(220), 0);
    EXPECT_EQ(keyCodeToSemitone(90), 2);
    EXPECT_EQ(keyCodeToSemitone(188), 14);
    EXPECT_EQ(keyCodeToSemitone(48), 34);
    EXPECT_EQ(keyCodeToSemitone(219), 36);
    EXPECT_EQ(keyCodeToSemitone(68), -1); // D plays nothing
    EXPECT_EQ(keyCodeToSemitone(0), -1);
    // Every key's letter and code name the same key.
    for (int16_t n = 0; n < pcKeyCount; ++n)
        EXPECT_EQ(semitoneForCharacter(keyShortcutLetters[n]), n) << n;
}

TEST(ScreenKeyboard, KeyEventsMatchTheCharacterOnTheKey)
{
    struct Case {
        const char16_t *text;
        int qtKey;
        int16_t expected;
    };
    const Case cases[] = {
        {u"z", Qt::Key_Z, 2},
        {u"Z", Qt::Key_Z, 2}, // shift or caps lock
        {u"\\", Qt::Key_Backslash, 0},
        {u"[", Qt::Key_BracketLeft, 36},
        {u",", Qt::Key_Comma, 14},
        {u"q", Qt::Key_Q, 19},
        {u"y", Qt::Key_Y, 28},   // a German layout's Y plays what is written on it
        {u"\x1a", Qt::Key_Z, 2}, // Ctrl+Z types a control character
        {u"", Qt::Key_Z, 2},     // no text at all
        {u"d", Qt::Key_D, -1},
        {u"\u00fc", Qt::Key_Udiaeresis, -1}, // its code is 220 but it is not the backslash key
        // Shift makes another character of the same key.
        {u"!", Qt::Key_Exclam, 18},
        {u"<", Qt::Key_Less, 14},
        {u"?", Qt::Key_Question, 17},
        {u"{", Qt::Key_BraceLeft, 36},
        {u"|", Qt::Key_Bar, 0},
        {u"\u00a3", Qt::Key_sterling, 22},
        {u"@", Qt::Key_At, -1}, // a key of its own on a UK keyboard
        {u"", Qt::Key_F4, -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(semitoneForKeyEvent(QString::fromUtf16(c.text), c.qtKey), c.expected)
            << QString::fromUtf16(c.text).toStdString();
    // The keypad's digits and comma are keys of their own, with no note.
    EXPECT_EQ(semitoneForKeyEvent(QStringLiteral("5"), Qt::Key_5, true), -1);
    EXPECT_EQ(semitoneForKeyEvent(QStringLiteral(","), Qt::Key_Comma, true), -1);
}

TEST(ScreenKeyboard, HeldKeysToldFromRepeats)
{
    HeldKeys keys;
    EXPECT_TRUE(keys.press(24, 1000, false));
    // X11's repeats: a release and a press of one moment, flagged or not.
    EXPECT_FALSE(keys.release(24, 1500, true));
    EXPECT_FALSE(keys.press(24, 1500, true));
    EXPECT_TRUE(keys.release(24, 1533, false));
    EXPECT_FALSE(keys.press(24, 1533, false));
    EXPECT_TRUE(keys.isHeld(24));
    // A press while held (another system's repeat) is no new press.
    EXPECT_FALSE(keys.press(24, 1566, false));
    EXPECT_TRUE(keys.release(24, 1600, false));
    EXPECT_FALSE(keys.isHeld(24));
    // A new press a moment later is one.
    EXPECT_TRUE(keys.press(24, 1650, false));
    EXPECT_TRUE(keys.release(24, 1700, false));

    // A key whose press went elsewhere: its repeats and release are nothing.
    EXPECT_FALSE(keys.release(27, 2000, false));
    EXPECT_FALSE(keys.press(27, 2000, false));
    EXPECT_FALSE(keys.press(27, 2033, true));

    // Without timestamps only the flags and the held state count.
    keys.forgetAll();
    EXPECT_TRUE(keys.press(10, 0, false));
    EXPECT_TRUE(keys.release(10, 0, false));
    EXPECT_TRUE(keys.press(10, 0, false));
}

TEST(ScreenKeyboard, OctaveKeys)
{
    EXPECT_EQ(octaveStepForKeyEvent(QStringLiteral("+"), Qt::Key_Plus), 1);
    EXPECT_EQ(octaveStepForKeyEvent(QStringLiteral("="), Qt::Key_Equal), 1);
    EXPECT_EQ(octaveStepForKeyEvent(QString(), Qt::Key_Plus), 1);
    EXPECT_EQ(octaveStepForKeyEvent(QStringLiteral("-"), Qt::Key_Minus), -1);
    EXPECT_EQ(octaveStepForKeyEvent(QStringLiteral("_"), Qt::Key_Underscore), -1);
    EXPECT_EQ(octaveStepForKeyEvent(QStringLiteral("z"), Qt::Key_Z), 0);
}

TEST(ScreenKeyboard, OctaveShiftStaysWithinFourOctaves)
{
    int16_t shift = 0;
    for (int i = 0; i < 5; ++i)
        shift = steppedOctaveShift(shift, true);
    EXPECT_EQ(shift, 4);
    for (int i = 0; i < 9; ++i)
        shift = steppedOctaveShift(shift, false);
    EXPECT_EQ(shift, -4);
}

TEST(ScreenKeyboard, OctaveCaption)
{
    EXPECT_EQ(octaveShiftCaption(0), QStringLiteral("normal)"));
    EXPECT_EQ(octaveShiftCaption(1), QStringLiteral("normal +1 octave)"));
    EXPECT_EQ(octaveShiftCaption(4), QStringLiteral("normal +4 octaves)"));
    EXPECT_EQ(octaveShiftCaption(-1), QStringLiteral("normal -1 octave)"));
    EXPECT_EQ(octaveShiftCaption(-3), QStringLiteral("normal -3 octaves)"));
}

TEST(ScreenKeyboard, WhiteKeysOnA1024PixelScreenAt96Dpi)
{
    // 1024 pixels at 15 twips a pixel.
    const int32_t maxWidth = maxKeyboardWidthFor(1024 * 1440.0 / 96);
    EXPECT_EQ(maxWidth, 15000);
    KeyboardOptions o; // three octaves of medium keys, as a new user has them
    o.maxKeyboardWidth = maxWidth;
    const KeyboardLayout k = layoutKeyboard(o, {});
    EXPECT_EQ(k.whiteKeyWidth, 525);
    EXPECT_EQ(k.sizes.whiteKeyHeight, 2100);
    EXPECT_EQ(k.sizes.blackKeyHeight, 1350);
    EXPECT_EQ(k.sizes.blackKeyWidth, 285);
    EXPECT_EQ(k.keysWidth, 11550);
}

TEST(ScreenKeyboard, KeysShrinkBySteps)
{
    const KeyboardLayout k = layoutKeyboard(options(6, 2), {});
    EXPECT_EQ(k.whiteKeyWidth, 345); // 43 keys of 345 = 14835
    EXPECT_EQ(k.sizes.whiteKeyHeight, 1260);
    EXPECT_EQ(k.sizes.blackKeyHeight, 810);
    EXPECT_EQ(k.sizes.blackKeyWidth, 210);
    EXPECT_EQ(k.fontPoints, 12); // still by the chosen size
    EXPECT_EQ(fitWhiteKeyWidth(645, 6, 14834), 330);
    // A screen far too narrow still leaves keys a pixel wide.
    EXPECT_EQ(fitWhiteKeyWidth(525, 3, 0), 15);
}

TEST(ScreenKeyboard, HeightTableBoundaries)
{
    EXPECT_EQ(keySizesFor(435, 450, 555).whiteKeyHeight, 1260);
    EXPECT_EQ(keySizesFor(450, 450, 555).whiteKeyHeight, 2100);
    EXPECT_EQ(keySizesFor(540, 450, 555).whiteKeyHeight, 2100);
    EXPECT_EQ(keySizesFor(555, 450, 555).whiteKeyHeight, 2490);
    EXPECT_EQ(keyFontPoints(0), 8);
    EXPECT_EQ(keyFontPoints(1), 10);
}

TEST(ScreenKeyboard, KeyPlacesAndLetters)
{
    const KeyboardLayout k = layoutKeyboard(options(4, 1, 20000), {});
    // C, C sharp, D: the black key is centred on the boundary.
    EXPECT_EQ(k.keys[0].left, 0);
    EXPECT_FALSE(k.keys[0].black);
    EXPECT_TRUE(k.keys[1].black);
    EXPECT_DOUBLE_EQ(k.keys[1].left, 525 - 142.5);
    EXPECT_EQ(k.keys[2].left, 525);
    EXPECT_EQ(k.keys[5].left, 3 * 525); // F follows E directly
    EXPECT_EQ(k.keys[0].caption, QStringLiteral("\r\r\r\r\\"));
    EXPECT_EQ(k.keys[36].caption, QStringLiteral("\r\r\r\r["));
    EXPECT_TRUE(k.keys[37].caption.isEmpty());
    EXPECT_TRUE(k.keys[48].visible);
    EXPECT_FALSE(k.keys[49].visible);
    EXPECT_EQ(k.keysWidth, 29 * 525);

    KeyboardOptions o = options(1, 1);
    o.showKeyboardShortcuts = false;
    const KeyboardLayout one = layoutKeyboard(o, {});
    EXPECT_TRUE(one.keys[12].visible);
    EXPECT_FALSE(one.keys[13].visible);
    EXPECT_TRUE(one.keys[0].caption.isEmpty());
}

TEST(ScreenKeyboard, SectionWidth)
{
    // Three octaves: 90 + 11550 + 90, then stretched by the 45 twips that
    // are left to the Timekeeping section's edge.
    KeyboardOptions o = options(3, 1);
    const KeyboardLayout k = layoutKeyboard(o, {});
    EXPECT_EQ(k.keyboardWidth, 11775);
    EXPECT_EQ(k.detailWidth, 11730 - 90 - 15);

    // One octave: the octave line is wider than the keys.
    o = options(1, 1);
    EXPECT_EQ(layoutKeyboard(o, {}).keyboardWidth, 90 + 4200 + 90);
    o.showOctaveChange = true;
    const KeyboardLayout withLine = layoutKeyboard(o, {});
    EXPECT_EQ(withLine.keyboardWidth, 90 + 1020 + 5445 + 30);
    EXPECT_TRUE(withLine.octaveChangeVisible);

    // Far from the Timekeeping edge: no stretching.
    KeyboardFrameMetrics frames;
    frames.keepingTimeRight = 20000;
    EXPECT_EQ(layoutKeyboard(options(3, 1), frames).keyboardWidth, 11730);
}

TEST(ScreenKeyboard, NoteNames)
{
    KeyboardOptions o = options(3, 1);
    KeyboardLayout k = layoutKeyboard(o, {});
    EXPECT_FALSE(k.noteValuesVisible);
    EXPECT_EQ(k.detailHeight, 360 + 2100 + 15);
    EXPECT_EQ(k.keyboardHeight, 240 + 360 + 2100 + 30);

    o.showWhiteNoteValues = true;
    k = layoutKeyboard(o, {});
    EXPECT_TRUE(k.noteValuesVisible);
    EXPECT_EQ(k.noteValuesTop, 360 + 2100 + 45);
    EXPECT_EQ(k.noteValuesHeight, 255);
    EXPECT_EQ(k.names[2].caption, QStringLiteral("D"));
    EXPECT_EQ(k.names[2].left, 525);
    EXPECT_FALSE(k.names[1].visible);
    EXPECT_EQ(k.keyboardHeight, 240 + k.noteValuesTop + 255 + 60);

    o.showBlackNoteValues = true;
    k = layoutKeyboard(o, {});
    EXPECT_EQ(k.noteValuesHeight, 735);
    EXPECT_TRUE(k.names[1].visible);
    EXPECT_EQ(k.names[1].caption, QStringLiteral("C#\r\nDb"));
    EXPECT_EQ(k.names[1].top, 255);
    EXPECT_DOUBLE_EQ(k.names[1].left, 525 - 142.5);

    o.keySize = 2;
    k = layoutKeyboard(o, {});
    EXPECT_EQ(k.noteValuesHeight, 480);
    EXPECT_EQ(k.names[1].top, 0);
    EXPECT_TRUE(k.names[1].inFront);

    // Black names need the white ones.
    o.showWhiteNoteValues = false;
    k = layoutKeyboard(o, {});
    EXPECT_FALSE(k.noteValuesVisible);
}

TEST(ScreenKeyboard, SectionSitsAtTheBottomOfShortScreens)
{
    KeyboardFrameMetrics frames;
    frames.windowInnerHeight = 8000;
    frames.screenHeight = 8999;
    const KeyboardLayout low = layoutKeyboard(options(3, 1), frames);
    EXPECT_EQ(low.keyboardTop, 8000 - low.keyboardHeight - 15);
    frames.screenHeight = 9000;
    EXPECT_EQ(layoutKeyboard(options(3, 1), frames).keyboardTop, 4185 + 90);
}

TEST(ScreenKeyboard, ReleaseSilencesTheNoteThePressStarted)
{
    StartedNotes notes;
    using Source = StartedNotes::Source;
    EXPECT_FALSE(notes.start(Source::PcKey, 2, {2, 0}));
    // The mouse on the same key is a press of its own.
    EXPECT_FALSE(notes.start(Source::Mouse, 2, {14, 0}));
    EXPECT_EQ(notes.finish(Source::PcKey, 2), (StartedNote{2, 0}));
    EXPECT_FALSE(notes.finish(Source::PcKey, 2)); // released once only
    EXPECT_EQ(notes.finish(Source::Mouse, 2), (StartedNote{14, 0}));

    // A press whose release never came: the same note again is nothing new,
    // another note hands back the one left sounding.
    notes.start(Source::PcKey, 5, {5, 1});
    EXPECT_FALSE(notes.start(Source::PcKey, 5, {5, 1}));
    EXPECT_EQ(notes.start(Source::PcKey, 5, {17, 1}), (StartedNote{5, 1}));

    notes.start(Source::Mouse, 40, {40, 0});
    const auto pc = notes.takePcKeyNotes();
    EXPECT_EQ(pc[5], (StartedNote{17, 1}));
    EXPECT_FALSE(notes.finish(Source::PcKey, 5));
    EXPECT_TRUE(notes.finish(Source::Mouse, 40));  // the mouse's notes stay
    EXPECT_FALSE(notes.finish(Source::Mouse, 99)); // no such key
}
