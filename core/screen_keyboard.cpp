/*
 * Maps key events to piano keys and octave steps, computes the geometry of the drawn keyboard, and
 * remembers which keys are down and which notes they started. Most of it is plain functions over
 * small tables indexed by semitone; layoutKeyboard combines the sizing helpers into one result
 * that the caller applies. HeldKeys and StartedNotes are the parts with memory: the first sifts
 * repeats from real presses, the second pairs a release with the note its press began. Neither
 * calls the other, so the caller has to join them.
 */
#include "core/screen_keyboard.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace kanolu
{

// The position in this table is the key number, so the order is the mapping: the backslash plays
// key 0 and "1" plays key 18. virtualKeyCodes must keep the same order.
const std::array<QChar, pcKeyCount> keyShortcutLetters{
    u'\\', u'A', u'Z', u'S', u'X', u'C', u'F', u'V', u'G', u'B', u'H', u'N', u'M',
    u'K',  u',', u'L', u'.', u'/', u'1', u'Q', u'2', u'W', u'3', u'E', u'R', u'5',
    u'T',  u'6', u'Y', u'U', u'8', u'I', u'9', u'O', u'0', u'P', u'['};

namespace
{

// Windows virtual-key codes of the same keys, key by key.
constexpr std::array<int16_t, pcKeyCount> virtualKeyCodes{
    220, 65, 90, 83, 88, 67, 70, 86, 71, 66, 72, 78, 77, 75, 188, 76, 190, 191, 49,
    81,  50, 87, 51, 69, 82, 53, 84, 54, 89, 85, 56, 73, 57, 79,  48, 80,  219};

// Qt::Key values of printable ASCII keys are their upper-case characters.
QChar characterOfQtKey(int qtKey)
{
    // Space and the codes from 0x7F up give a null character, which callers take as "no
    // character".
    if (qtKey > 0x20 && qtKey < 0x7F)
        return QChar(qtKey);
    return {};
}

// The character of a key without Shift, for the shifted characters that
// stand on the same key on both UK and US keyboards. "@", '"' and "#" are
// left out: each is the shifted character of a key on one of them and a
// key of its own on the other.
QChar unshifted(QChar c)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 12> pairs{{{u'!', u'1'},
                                                                          {u'\u00a3', u'3'},
                                                                          {u'%', u'5'},
                                                                          {u'^', u'6'},
                                                                          {u'*', u'8'},
                                                                          {u'(', u'9'},
                                                                          {u')', u'0'},
                                                                          {u'<', u','},
                                                                          {u'>', u'.'},
                                                                          {u'?', u'/'},
                                                                          {u'{', u'['},
                                                                          {u'|', u'\\'}}};
    for (const auto &[shifted, plain] : pairs)
        if (c == QChar(shifted))
            return QChar(plain);
    return c;
}

int16_t octaveStepForCharacter(QChar c)
{
    if (c == u'+' || c == u'=')
        return 1;
    if (c == u'-' || c == u'_')
        return -1;
    return 0;
}

// The octave in which the white keys repeat: C D E F G A B.
constexpr std::array<bool, 12> blackInOctave{false, true,  false, true,  false, false,
                                             true,  false, true,  false, true,  false};
const std::array<const char *, 12> noteNames{"C",        "C#\r\nDb", "D",        "D#\r\nEb", "E",        "F",
                                             "F#\r\nGb", "G",        "G#\r\nAb", "A",        "A#\r\nBb", "B"};

constexpr double blackNameWidth = 285;
constexpr double blackNameHeight = 465;
constexpr double whiteNameHeight = 255;

} // namespace

int16_t keyCodeToSemitone(int16_t keyCode)
{
    for (int16_t n = 0; n < pcKeyCount; ++n)
        if (virtualKeyCodes[n] == keyCode)
            return n;
    return -1;
}

int16_t semitoneForCharacter(QChar c)
{
    const QChar upper = c.toUpper();
    for (int16_t n = 0; n < pcKeyCount; ++n)
        if (keyShortcutLetters[n] == upper)
            return n;
    return -1;
}

int16_t semitoneForKeyEvent(const QString &text, int qtKey, bool keypad)
{
    // Keypad digits type the same characters as the number row, so without this test keypad 1
    // would play key 18.
    if (keypad)
        return -1;
    if (text.size() == 1) {
        const int16_t s = semitoneForCharacter(unshifted(text.at(0)));
        if (s >= 0)
            return s;
    }
    // Reached when the text is empty, longer than one character or no key's character. Ctrl+C, for
    // instance, types a control character, but its key code is still "C" and plays key 5.
    const QChar c = characterOfQtKey(qtKey);
    return c.isNull() ? int16_t(-1) : semitoneForCharacter(unshifted(c));
}

int16_t octaveStepForKeyEvent(const QString &text, int qtKey)
{
    // There is no keypad test here, unlike in semitoneForKeyEvent, since the keypad's plus and
    // minus are meant to step the octave too.
    if (text.size() == 1) {
        const int16_t step = octaveStepForCharacter(text.at(0));
        if (step != 0)
            return step;
    }
    const QChar c = characterOfQtKey(qtKey);
    return c.isNull() ? int16_t(0) : octaveStepForCharacter(c);
}

int16_t steppedOctaveShift(int16_t shift, bool goingUp)
{
    // At +4 going up, or -4 going down, neither branch applies and the shift comes back unchanged.
    if (goingUp && shift <= maxOctaveShift - 1)
        return static_cast<int16_t>(shift + 1);
    if (!goingUp && shift >= -(maxOctaveShift - 1))
        return static_cast<int16_t>(shift - 1);
    return shift;
}

QString octaveShiftCaption(int16_t shift)
{
    if (shift == 0)
        return QStringLiteral("normal)");
    const int size = shift < 0 ? -shift : shift;
    return QStringLiteral("normal %1%2 %3)")
        .arg(shift > 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(size)
        .arg(size == 1 ? QStringLiteral("octave") : QStringLiteral("octaves"));
}

bool isBlackKey(int16_t key)
{
    // The sign is tested first because the remainder of a negative key would be a negative index.
    return key >= 0 && blackInOctave[key % 12];
}

QString keyNoteName(int16_t key)
{
    if (key < 0)
        return {};
    return QString::fromLatin1(noteNames[key % 12]);
}

int32_t maxKeyboardWidthFor(double screenWidthTwips)
{
    return static_cast<int32_t>(std::lround(screenWidthTwips - 360));
}

int16_t fitWhiteKeyWidth(int16_t startWidth, int16_t octaves, int32_t maxWidth)
{
    // The extra white key is the top C: 3 octaves have 22 white keys.
    const int32_t whiteKeys = 7 * octaves + 1;
    int32_t width = startWidth;
    // From 525 with 22 keys and room for 11000, 510 needs 11220 and is still too wide, and 495
    // needs 10890 and fits. Start widths should be multiples of 15, as the defaults are, for the
    // loop to end at 15 exactly.
    while (width > 15 && width * whiteKeys > maxWidth)
        width -= 15;
    return static_cast<int16_t>(width);
}

KeySizes keySizesFor(int16_t whiteKeyWidth, int16_t mediumMinWidth, int16_t largeMinWidth)
{
    // The fitted width decides, not the key size asked for: large keys narrowed to 540 get the
    // medium heights under the default limits.
    if (whiteKeyWidth < mediumMinWidth)
        return {1260, 810, 210};
    if (whiteKeyWidth < largeMinWidth)
        return {2100, 1350, 285};
    return {2490, 1605, 330};
}

int keyFontPoints(int16_t keySize)
{
    switch (keySize) {
    case 0:
        return 8;
    case 2:
        return 12;
    default:
        return 10;
    }
}

KeyboardLayout layoutKeyboard(const KeyboardOptions &options, const KeyboardFrameMetrics &frames)
{
    KeyboardLayout k;
    // Both clamps protect array indexes: six octaves make topKey 72, the last entry of keys and
    // names, and size picks one of three start widths.
    const int16_t octaves = static_cast<int16_t>(qBound(1, int(options.numberOfOctaves), 6));
    const int16_t size = static_cast<int16_t>(qBound(0, int(options.keySize), 2));
    const int16_t topKey = static_cast<int16_t>(12 * octaves);

    k.whiteKeyWidth = fitWhiteKeyWidth(options.startKeyWidths[size], octaves, options.maxKeyboardWidth);
    k.sizes = keySizesFor(k.whiteKeyWidth, options.minKeyWidths[1], options.minKeyWidths[2]);
    // The text size follows the chosen key size even when the keys had to be narrowed.
    k.fontPoints = keyFontPoints(size);

    // Keys: white keys side by side, each black key centred on the
    // boundary of the white keys either side of it.
    double x = 0;
    for (int16_t n = 0; n <= topKey; ++n) {
        KeyPlace &key = k.keys[n];
        key.visible = true;
        key.black = isBlackKey(n);
        if (key.black) {
            key.width = k.sizes.blackKeyWidth;
            key.height = k.sizes.blackKeyHeight;
            // x moves on only after a white key, so here it is the boundary itself. With white
            // keys of 525 and black ones of 285, C# starts at 525 - 142.5 = 382.5.
            key.left = x - k.sizes.blackKeyWidth / 2.0;
        } else {
            key.width = k.whiteKeyWidth;
            key.height = k.sizes.whiteKeyHeight;
            key.left = x;
            x += k.whiteKeyWidth;
        }
        if (options.showKeyboardShortcuts && n < pcKeyCount)
            key.caption = QStringLiteral("\r\r\r\r") + keyShortcutLetters[n];
    }
    // The top key is a C and therefore white, so its right edge is the right edge of the whole
    // row.
    k.keysWidth = k.keys[topKey].left + k.whiteKeyWidth;
    k.keysHeight = k.sizes.whiteKeyHeight;

    // Kept in whole twips as a 16-bit number would hold it.
    double sectionWidth = std::nearbyint(frames.detailLeft + frames.keysLeft + k.keysWidth + 90);
    // The octave controls can need more room than a short keyboard. With the default frames they
    // ask for 6585, while one octave of 525-wide keys needs only 4380.
    k.octaveChangeVisible = options.showOctaveChange;
    if (options.showOctaveChange)
        sectionWidth = std::max(sectionWidth, std::nearbyint(frames.detailLeft + frames.octaveChangeLeft +
                                                             frames.octaveChangeWidth + 30));
    k.keyboardWidth = sectionWidth;
    // Line the section's right edge up with the Timekeeping section above
    // it when they nearly meet.
    const double gap = frames.keepingTimeRight - (frames.keyboardLeft + k.keyboardWidth);
    // With the default frames and 22 keys of 525, the section is 11730 wide and ends 45 short, so
    // it grows to 11775. A gap of 300 or more, or an overlap, is left alone.
    if (gap > 0 && gap < 300)
        k.keyboardWidth += gap;
    // Taken from sectionWidth, so the detail frame does not grow with the alignment above.
    k.detailWidth = sectionWidth - frames.detailLeft - 15;

    k.noteValuesWidth = k.keysWidth;
    k.noteValuesVisible = options.showWhiteNoteValues;
    if (options.showWhiteNoteValues) {
        k.noteValuesTop = frames.keysTop + k.keysHeight + 45;
        // nx walks the white keys as x did above, which centres a black name on the same boundary
        // as its key.
        double nx = 0;
        for (int16_t n = 0; n <= topKey; ++n) {
            NoteNamePlace &name = k.names[n];
            name.caption = keyNoteName(n);
            if (!isBlackKey(n)) {
                name.visible = true;
                name.left = nx;
                name.top = 0;
                name.width = k.keys[n].width;
                name.height = whiteNameHeight;
                nx += name.width;
            } else if (options.showBlackNoteValues) {
                name.visible = true;
                name.black = true;
                name.left = nx - blackNameWidth / 2;
                name.width = blackNameWidth;
                name.height = blackNameHeight;
                // Large keys put the black names in the same row as the white ones, so they must
                // be in front; the other sizes put them in a row below.
                name.inFront = size == 2;
                name.top = size == 2 ? 0 : whiteNameHeight;
            } else {
                // The caption was filled in for every key above, so a hidden black name has to be
                // emptied again.
                name.caption.clear();
            }
        }
        if (!options.showBlackNoteValues)
            k.noteValuesHeight = whiteNameHeight;
        else
            k.noteValuesHeight = size == 2 ? 480 : 735;
        // The frame heights build on noteValuesTop and noteValuesHeight, so both must be set by
        // now.
        k.detailHeight = k.noteValuesTop + k.noteValuesHeight + 30;
        k.keyboardHeight = frames.detailTop + k.noteValuesTop + k.noteValuesHeight + 60;
    } else {
        k.detailHeight = frames.keysTop + k.keysHeight + 15;
        k.keyboardHeight = frames.detailTop + frames.keysTop + k.keysHeight + 30;
    }

    // A screen under 9000 twips high sets the section 15 above the window's bottom edge, which
    // needs the finished keyboardHeight; a taller one sets it 90 below the recording section.
    if (frames.screenHeight < 9000)
        k.keyboardTop = frames.windowInnerHeight - k.keyboardHeight - 15;
    else
        k.keyboardTop = frames.recordingBottom + 90;
    return k;
}

HeldKeys::Key *HeldKeys::find(uint32_t key)
{
    for (Key &k : m_keys)
        if (k.key == key)
            return &k;
    return nullptr;
}

const HeldKeys::Key *HeldKeys::find(uint32_t key) const
{
    for (const Key &k : m_keys)
        if (k.key == key)
            return &k;
    return nullptr;
}

HeldKeys::Key &HeldKeys::entry(uint32_t key)
{
    if (Key *k = find(key))
        return *k;
    // Entries outlive the release, because the next press needs their releasedAt. The returned
    // reference holds only until another key is added, as the vector may move its contents.
    m_keys.push_back({key, false, 0});
    return m_keys.back();
}

bool HeldKeys::press(uint32_t key, uint64_t timestamp, bool autoRepeat)
{
    Key &k = entry(key);
    // A repeat of a key whose press went elsewhere (the focus came here
    // while it was held) is no press either.
    if (autoRepeat || k.held) {
        return false;
    }
    // A press at 100, a release at 600 and a press at 600 end with the key held and the last press
    // reported as false. Timestamp 0 is excluded because releasedAt uses it for "no release seen".
    if (timestamp != 0 && k.releasedAt == timestamp) {
        // The second half of a repeat: the key never went up.
        k.held = true;
        return false;
    }
    k.held = true;
    return true;
}

bool HeldKeys::release(uint32_t key, uint64_t timestamp, bool autoRepeat)
{
    // A flagged release leaves the entry untouched, releasedAt included.
    if (autoRepeat)
        return false;
    Key &k = entry(key);
    const bool wasHeld = k.held;
    k.held = false;
    // Stored even if the key was not held, so that an unflagged repeat arriving after forgetAll
    // still has its press recognised as the second half of a pair.
    k.releasedAt = timestamp;
    return wasHeld;
}

bool HeldKeys::isHeld(uint32_t key) const
{
    const Key *k = find(key);
    return k && k->held;
}

void HeldKeys::forgetAll()
{
    m_keys.clear();
}

std::optional<StartedNote> StartedNotes::start(Source source, int16_t key, StartedNote note)
{
    if (key < 0 || key >= screenKeyCount)
        return std::nullopt;
    // Each source has its own slot per key, so the mouse and a PC key can hold the same key
    // without overwriting each other's note.
    auto &slot = (source == Source::PcKey ? m_pcKey : m_mouse)[key];
    std::optional<StartedNote> earlier = slot;
    slot = note;
    // The same note again is not handed back, since silencing it would cut off the note this press
    // starts.
    if (earlier && *earlier == note)
        return std::nullopt;
    return earlier;
}

std::optional<StartedNote> StartedNotes::finish(Source source, int16_t key)
{
    if (key < 0 || key >= screenKeyCount)
        return std::nullopt;
    auto &slot = (source == Source::PcKey ? m_pcKey : m_mouse)[key];
    std::optional<StartedNote> note = slot;
    // Emptied at once, so a second release of the key returns nothing.
    slot.reset();
    return note;
}

std::array<std::optional<StartedNote>, screenKeyCount> StartedNotes::takePcKeyNotes()
{
    // Copied before the reset; the index in the returned array is the key number, and mouse notes
    // stay remembered.
    auto notes = m_pcKey;
    m_pcKey = {};
    return notes;
}

void StartedNotes::clear()
{
    // Nothing is returned here, so notes still sounding must be silenced by other means.
    m_pcKey = {};
    m_mouse = {};
}

} // namespace kanolu
