#pragma once
// The on-screen keyboard's plain rules: which PC key plays which key, how
// wide the keys may be on a given screen and where every key and note name
// goes, the octave caption, and the notes that presses started.
//
// Keys are numbered from 0 at the lowest C upwards by semitone; the PC
// keyboard plays keys 0 to 36, the mouse any key up to the top C
// (12 x octaves). Sizes are twips.
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kanolu
{

inline constexpr int16_t pcKeyCount = 37;     // keys 0..36 have a PC key
inline constexpr int16_t screenKeyCount = 73; // six octaves and a top C
inline constexpr int16_t lowestKeyNote = 48;  // the note of key 0 at octave shift 0
inline constexpr int16_t maxOctaveShift = 4;

// The character written on each PC-playable key, as on a UK keyboard.
extern const std::array<QChar, pcKeyCount> keyShortcutLetters;

// The key a Windows virtual-key code plays (the keyboard set-up dialog's
// preview speaks in these codes): 0..36, or -1.
int16_t keyCodeToSemitone(int16_t keyCode);

// The key the character on a PC key plays (letters either case): 0..36, or -1.
int16_t semitoneForCharacter(QChar c);

// The key a key event plays: the key, not the character Shift makes of it,
// decides. The character it types is read as the unshifted one of its key
// (Shift+1 types "!" on the "1" key); when that is no key's character (a
// dead key, Ctrl held) the key's own code (a Qt::Key) is tried as a
// character. Keys of the numeric keypad play nothing. 0..36, or -1.
int16_t semitoneForKeyEvent(const QString &text, int qtKey, bool keypad = false);

// +1 for the octave-up keys ("+", "=", keypad plus), -1 for the octave-down
// keys ("-", "_", keypad minus), 0 for any other key.
int16_t octaveStepForKeyEvent(const QString &text, int qtKey);

// Which physical keys are down, told apart from the window system's repeats
// of a held key. X11 marks its repeats unreliably: a held key arrives as
// pairs of a release and a press with one timestamp, flagged as repeats or
// not. A key is named by its scan code (or by what it plays where the
// system gives none), so a release matches its press whatever Shift did
// meanwhile.
class HeldKeys
{
public:
    // True for a new press; false for a repeat of a key held down, or a
    // press that completes a release-and-press pair of one moment.
    bool press(uint32_t key, uint64_t timestamp, bool autoRepeat);
    // True when a key whose press was seen is let go; a release flagged as
    // a repeat keeps the key down.
    bool release(uint32_t key, uint64_t timestamp, bool autoRepeat);
    bool isHeld(uint32_t key) const;
    // The keys' releases go elsewhere from now on (the focus left).
    void forgetAll();

private:
    struct Key {
        uint32_t key = 0;
        bool held = false;
        uint64_t releasedAt = 0; // 0: no release seen
    };
    Key *find(uint32_t key);
    const Key *find(uint32_t key) const;
    Key &entry(uint32_t key);
    std::vector<Key> m_keys; // a few at a time
};

// The shift after one step up or down: it stays within -4..+4.
int16_t steppedOctaveShift(int16_t shift, bool goingUp);

// "normal)", "normal +1 octave)", "normal -3 octaves)" ...
QString octaveShiftCaption(int16_t shift);

// The note-offset (from note 48) that key n sounds at an octave shift.
inline int16_t keyNoteOffset(int16_t key, int16_t shift)
{
    return static_cast<int16_t>(12 * shift + key);
}

bool isBlackKey(int16_t key);
// "C", "D" ... for white keys; "C#" CR LF "Db" ... for black keys.
QString keyNoteName(int16_t key);

// screen width - 360, to the nearest whole twip.
int32_t maxKeyboardWidthFor(double screenWidthTwips);

// The white-key width that fits: startWidth, less 15 at a time, until the
// keyboard's white keys are no wider than maxWidth. The width never goes
// below 15 (a key a pixel wide), so a keyboard that cannot fit still shows.
int16_t fitWhiteKeyWidth(int16_t startWidth, int16_t octaves, int32_t maxWidth);

struct KeySizes {
    int16_t whiteKeyHeight = 0;
    int16_t blackKeyHeight = 0;
    int16_t blackKeyWidth = 0;
};
// The heights and the black width that go with a white width; the limits
// are the medium and large minimum widths (450 and 555).
KeySizes keySizesFor(int16_t whiteKeyWidth, int16_t mediumMinWidth, int16_t largeMinWidth);

// Points of the keys' text by key size (0 small, 1 medium, 2 large).
int keyFontPoints(int16_t keySize);

struct KeyboardOptions {
    int16_t numberOfOctaves = 3; // 1..6
    int16_t keySize = 1;         // 0..2
    bool showKeyboardShortcuts = true;
    bool showWhiteNoteValues = false;
    bool showBlackNoteValues = false;
    bool showOctaveChange = false;
    int32_t maxKeyboardWidth = 0;
    std::array<int16_t, 3> startKeyWidths{315, 525, 645};
    std::array<int16_t, 3> minKeyWidths{255, 450, 555};
};

// Where the frames around the keys stand, as the window holds them.
struct KeyboardFrameMetrics {
    double detailLeft = 90; // fraKeyboardDetail in fraKeyboard
    double detailTop = 240;
    double keysLeft = 0; // fraKeys in fraKeyboardDetail
    double keysTop = 360;
    double octaveChangeLeft = 1020; // fraOctaveChange in fraKeyboardDetail
    double octaveChangeWidth = 5445;
    double keyboardLeft = 90;        // fraKeyboard on the window
    double keepingTimeRight = 11865; // the Timekeeping section's right edge on the window
    double recordingBottom = 4185;   // fraRecording's top + height
    double screenHeight = 11520;
    double windowInnerHeight = 0;
};

struct KeyPlace {
    bool visible = false;
    bool black = false;
    double left = 0;
    double width = 0;
    double height = 0;
    QString caption;
};

struct NoteNamePlace {
    bool visible = false;
    bool black = false;
    bool inFront = false; // over the row of white names
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    QString caption;
};

struct KeyboardLayout {
    int16_t whiteKeyWidth = 0;
    KeySizes sizes;
    int fontPoints = 10;
    std::array<KeyPlace, screenKeyCount> keys;
    std::array<NoteNamePlace, screenKeyCount> names;
    double keysWidth = 0; // fraKeys
    double keysHeight = 0;
    double detailWidth = 0; // fraKeyboardDetail
    double detailHeight = 0;
    bool noteValuesVisible = false; // fraNoteValues
    double noteValuesTop = 0;
    double noteValuesWidth = 0;
    double noteValuesHeight = 0;
    bool octaveChangeVisible = false;
    double keyboardWidth = 0; // fraKeyboard
    double keyboardHeight = 0;
    double keyboardTop = 0;
};

// Everything the rebuild of the keyboard places, from the options and the
// frames around it.
KeyboardLayout layoutKeyboard(const KeyboardOptions &options, const KeyboardFrameMetrics &frames);

// The note each press started, so that its release silences that very
// note even when the octave shift or the track changed while it was held.
struct StartedNote {
    int16_t offset = 0; // from note 48
    int16_t channel = 0;
    bool operator==(const StartedNote &) const = default;
};

class StartedNotes
{
public:
    enum class Source { PcKey, Mouse };

    // Records the note a press of key starts. Returns the note an earlier
    // press of the same key from the same source left sounding, when it
    // differs (its release never came: the caller silences it).
    std::optional<StartedNote> start(Source source, int16_t key, StartedNote note);
    // The note to silence on release, and forgets it; nothing when no
    // press of this key from this source is remembered.
    std::optional<StartedNote> finish(Source source, int16_t key);
    // Forgets every note a PC key started, returning them.
    std::array<std::optional<StartedNote>, screenKeyCount> takePcKeyNotes();
    void clear();

private:
    std::array<std::optional<StartedNote>, screenKeyCount> m_pcKey{};
    std::array<std::optional<StartedNote>, screenKeyCount> m_mouse{};
};

} // namespace kanolu
