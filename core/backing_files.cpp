/*
 * Turns types.txt, titles.txt and beats.txt into the category list, the style list and one drum
 * pattern that can be played. Lines come from LineReader, are split into fields, and the number
 * fields go through numberField, which checks the range before narrowing to int16_t.
 * readBackingStyle builds its pattern in a local copy and hands it over only when it is complete.
 * getRhythmDetails wraps that call, puts the default pattern in place after a failure and enters
 * the pattern's notes in the rhythm slots. The pattern helpers share one layout: positions count
 * from 1, so each array has one element more than patternPositions.
 */
#include "core/backing_files.h"

#include "core/numbers.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace kanolu
{

// Starts with every count 0 and no array elements, a state isPlayablePattern refuses, so it has to
// be filled before it can be played.
BackingPattern backingPattern;

namespace
{

// The largest int16_t, so a number accepted up to this limit passes the cast in numberField
// unchanged.
constexpr int maxFileNumber = 32767;

const QString typesFile = QStringLiteral("types.txt");
const QString titlesFile = QStringLiteral("titles.txt");
const QString beatsFile = QStringLiteral("beats.txt");

QString filePath(const QString &folder, const QString &name)
{
    // An empty folder gives the bare name, a path relative to the working directory; a slash in
    // front would point at the root instead.
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

// Reads a text file line by line. The files may come from any editor:
// Windows line ends and a byte-order mark are taken in their stride.
class LineReader
{
public:
    explicit LineReader(const QString &path) : m_file(path) {}

    bool open() { return m_file.open(QIODevice::ReadOnly); }
    QString errorText() const { return m_file.errorString(); }
    int lineNumber() const { return m_lineNumber; }

    // Gives the next line without its line end, or nothing at the end of the file or on a read
    // error. A blank line comes back as an empty string, not as nothing, so the callers' loops
    // skip it and go on.
    std::optional<QString> next()
    {
        if (m_file.atEnd())
            return std::nullopt;
        QByteArray bytes = m_file.readLine();
        if (bytes.isEmpty() && m_file.error() != QFileDevice::NoError)
            return std::nullopt;
        // The file is opened without text translation, so both characters of a Windows line end
        // arrive here. A "\r" left behind would stay in the last field, such as a category name.
        while (bytes.endsWith('\n') || bytes.endsWith('\r'))
            bytes.chop(1);
        QString line = QString::fromUtf8(bytes);
        // The count goes up after the test, so only the first line is checked for the mark, and
        // lineNumber() then gives the number, from 1, of the line just returned.
        if (m_lineNumber++ == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        return line;
    }

private:
    QFile m_file;
    int m_lineNumber = 0;
};

// A number field: blanks around it, a sign, digits and a fraction allowed
// (rounded, halves to even); nothing when it is no number or lies outside
// min..max.
std::optional<int16_t> numberField(const QString &field, int min, int max)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString text = field.trimmed();
    if (!number.match(text).hasMatch())
        return std::nullopt;
    const double value = text.toDouble();
    // Bounds the value before it is rounded, so a long run of digits cannot overflow int64_t.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        return std::nullopt;
    const int64_t whole = roundHalfEven(value);
    // The range is tested after rounding. With 1 to 127, "0.5" becomes 0 and is refused, while
    // "127.4" becomes 127 and passes.
    if (whole < min || whole > max)
        return std::nullopt;
    return static_cast<int16_t>(whole);
}

QString quoted(const QString &text)
{
    return QLatin1Char('"') + text.trimmed() + QLatin1Char('"');
}

// Any line that begins a style, whatever its number or letter case: the
// positions of a style never run on into the next one.
bool isStyleHeader(const QString &line)
{
    return line.trimmed().startsWith(QLatin1String("Style="), Qt::CaseInsensitive);
}

BackingReadResult failure(const QString &detail)
{
    return {false, QString::fromLatin1(backingDefaultsText), detail};
}

} // namespace

int16_t BackingPattern::nextPosition(int16_t p) const
{
    // The last position wraps to 1, and a p outside the pattern is brought back to 1 as well. In a
    // pattern of one position, 1 follows itself.
    if (p < 1 || p >= patternPositions)
        return 1;
    return static_cast<int16_t>(p + 1);
}

int16_t BackingPattern::subBeatsToNext(int16_t p) const
{
    const auto size = static_cast<int>(positionSubBeat.size());
    const int16_t next = nextPosition(p);
    // Tests the real array size, since patternPositions may say more than the arrays hold.
    if (p < 1 || p >= size || next >= size)
        return 1;
    int gap = positionSubBeat[static_cast<size_t>(next)] - positionSubBeat[static_cast<size_t>(p)];
    // Crossing the end adds one pattern length. Positions at 1 and 2 in a pattern of 2 give 1 - 2
    // + 2 = 1; a lone position in a pattern of 16 gives 0 + 16 = 16.
    if (next == 1)
        gap += patternSubBeats;
    return static_cast<int16_t>(std::clamp(gap, 1, 32767));
}

void initialiseRhythmArrays(BackingPattern &pattern)
{
    // patternPositions must be set before the call. The extra element is the unused 0, and a
    // negative count leaves just that one. Earlier contents are lost.
    const auto count = static_cast<size_t>(std::max<int>(pattern.patternPositions, 0)) + 1;
    BackingPattern::PositionSlots empty{};
    empty.fill(-1);
    pattern.positionSubBeat.assign(count, 0);
    pattern.positionNotes.assign(count, empty);
    pattern.positionVelocities.assign(count, BackingPattern::PositionSlots{});
}

BackingPattern defaultBackingPattern()
{
    BackingPattern pattern;
    pattern.patternPositions = 2;
    pattern.patternSubBeats = 2;
    pattern.subBeatsPerBeat = 1;
    // Must come after patternPositions is set and before the writes below, which would otherwise
    // index empty vectors.
    initialiseRhythmArrays(pattern);
    pattern.positionSubBeat[1] = 1;
    pattern.positionNotes[1][1] = 36;
    pattern.positionVelocities[1][1] = 80;
    pattern.positionSubBeat[2] = 2;
    pattern.positionNotes[2][1] = 38;
    pattern.positionVelocities[2][1] = 60;
    return pattern;
}

bool isPlayablePattern(const BackingPattern &pattern)
{
    const int perBeat = pattern.subBeatsPerBeat;
    const int length = pattern.patternSubBeats;
    const int positions = pattern.patternPositions;
    if (perBeat < 1 || perBeat > maxSubBeatsPerBeat)
        return false;
    if (length < perBeat || length > maxPatternBeats * perBeat)
        return false;
    // Sub-beats are whole and strictly rising, so a pattern cannot have more positions than
    // sub-beats.
    if (positions < 1 || positions > length)
        return false;
    const auto size = static_cast<size_t>(positions) + 1;
    // The loop below indexes all three arrays by position, so their sizes have to be settled
    // first.
    if (pattern.positionSubBeat.size() != size || pattern.positionNotes.size() != size ||
        pattern.positionVelocities.size() != size)
        return false;
    // Starting from 0 makes 1 the lowest sub-beat allowed. The comparison is strict, so sub-beats
    // 1, 5, 5 fail at the third position.
    int previous = 0;
    for (size_t p = 1; p < size; ++p) {
        const int subBeat = pattern.positionSubBeat[p];
        if (subBeat <= previous || subBeat > length)
            return false;
        previous = subBeat;
        for (size_t k = 1; k <= maxPositionNotes; ++k) {
            const int note = pattern.positionNotes[p][k];
            // The velocity of an empty slot is not looked at; initialiseRhythmArrays leaves it 0,
            // which would fail the test below.
            if (note == -1)
                continue;
            const int velocity = pattern.positionVelocities[p][k];
            if (note < firstPercussionNote || note > lastPercussionNote || velocity < 1 || velocity > 127)
                return false;
        }
    }
    return true;
}

int16_t backingBeatsPerBar(const BackingPattern &pattern)
{
    // A pattern not yet filled has 0 here, and the division below needs at least 1.
    if (pattern.subBeatsPerBeat < 1)
        return 4;
    const int64_t beats =
        roundHalfEven(static_cast<double>(pattern.patternSubBeats) / pattern.subBeatsPerBeat);
    // At 4 sub-beats to the beat, a length of 24 is 6 beats and gives 3; 16 is 4 beats and gives
    // 4; 10 is 2.5 beats, rounds to 2 and gives 4.
    return beats % 3 == 0 ? 3 : 4;
}

std::vector<BackingListItem> readRhythmCategories(const QString &folder)
{
    std::vector<BackingListItem> items;
    LineReader reader(filePath(folder, typesFile));
    if (!reader.open())
        return items;
    while (const auto line = reader.next()) {
        const QStringList fields = line->split(QLatin1Char('|'));
        if (fields.size() != 2)
            continue;
        const auto number = numberField(fields[0], 0, maxFileNumber);
        if (!number)
            continue;
        // Category 10 named "Rock" is shown as "A  Rock" and keeps 10 as its data.
        items.push_back({QString::number(*number, 16).toUpper() + QStringLiteral("  ") + fields[1], *number});
    }
    return items;
}

std::optional<std::vector<BackingListItem>> getRhythmTitles(int16_t reqdRhythmCategory, const QString &folder)
{
    LineReader reader(filePath(folder, titlesFile));
    if (!reader.open())
        return std::nullopt;
    std::vector<BackingListItem> items;
    while (const auto line = reader.next()) {
        const QStringList fields = line->split(QLatin1Char('|'));
        if (fields.size() != 3)
            continue;
        const auto style = numberField(fields[0], 0, maxFileNumber);
        const auto category = numberField(fields[1], 0, maxFileNumber);
        // Categories are compared as numbers, so "03" in the file matches category 3.
        if (!style || !category || *category != reqdRhythmCategory)
            continue;
        items.push_back({fields[2], *style});
    }
    return items;
}

BackingReadResult readBackingStyle(int16_t style, const QString &folder, BackingPattern &pattern)
{
    LineReader reader(filePath(folder, beatsFile));
    if (!reader.open())
        return failure(QStringLiteral("%1 could not be opened: %2").arg(beatsFile, reader.errorText()));

    // The header must match this text exactly, letter case included, and have four fields. The
    // first such line wins; a later one with the same number is not reached.
    const QString key = QStringLiteral("Style=") + QString::number(style);
    QStringList header;
    while (header.isEmpty()) {
        const auto line = reader.next();
        if (!line)
            return failure(QStringLiteral("%1 holds no style %2.").arg(beatsFile).arg(style));
        const QStringList fields = line->split(QLatin1Char(','));
        if (fields.size() == 4 && fields[0] == key)
            header = fields;
    }
    // Reports the line last read, because the reader is held by reference: the header's line
    // during the header checks, then that of the position at hand.
    const auto where = [&reader](const QString &what) {
        return failure(QStringLiteral("%1 line %2: %3").arg(beatsFile).arg(reader.lineNumber()).arg(what));
    };

    BackingPattern read;
    // The header is checked from right to left because each limit depends on the field after it.
    // With 4 sub-beats to the beat the length may be 4 to 64, and with a length of 16 there may be
    // 1 to 16 positions.
    const auto perBeat = numberField(header[3], 1, maxSubBeatsPerBeat);
    if (!perBeat)
        return where(QStringLiteral("the sub-beats in a beat, %1, are not a whole number from 1 to %2.")
                         .arg(quoted(header[3]), QString::number(maxSubBeatsPerBeat)));
    const int longest = maxPatternBeats * *perBeat;
    const auto length = numberField(header[2], *perBeat, longest);
    if (!length)
        return where(
            QStringLiteral("the pattern length, %1, is not a whole number of sub-beats from %2 to %3.")
                .arg(quoted(header[2]), QString::number(*perBeat), QString::number(longest)));
    const auto positions = numberField(header[1], 1, *length);
    if (!positions)
        return where(QStringLiteral("the number of positions, %1, is not a whole number from 1 to %2.")
                         .arg(quoted(header[1]), QString::number(*length)));
    read.patternPositions = *positions;
    read.patternSubBeats = *length;
    read.subBeatsPerBeat = *perBeat;
    initialiseRhythmArrays(read);

    int16_t p = 1;
    bool anyNote = false;
    while (p <= read.patternPositions) {
        const auto line = reader.next();
        if (!line || isStyleHeader(*line))
            break;
        const QStringList fields = line->split(QLatin1Char(','));
        // Blank lines and others without exactly one comma are skipped and do not count as
        // positions.
        if (fields.size() != 2)
            continue;
        // Each sub-beat must be later than the last: after a position at 5, the next may begin at
        // 6. This keeps the rising order isPlayablePattern asks for.
        const int earliest = p == 1 ? 1 : read.positionSubBeat[static_cast<size_t>(p - 1)] + 1;
        const auto subBeat = numberField(fields[0], earliest, read.patternSubBeats);
        if (!subBeat)
            return where(QStringLiteral("the sub-beat %1 is not a whole number from %2 to %3 (each position "
                                        "comes after the one before it).")
                             .arg(quoted(fields[0]), QString::number(earliest),
                                  QString::number(read.patternSubBeats)));
        read.positionSubBeat[static_cast<size_t>(p)] = *subBeat;
        // A position with nothing after its comma is kept as a silent one, its slots still -1.
        if (!fields[1].trimmed().isEmpty()) {
            const QStringList pairs = fields[1].split(QLatin1Char('|'));
            // Checked before any pair is stored, since slot k + 1 must stay within the array.
            if (pairs.size() > maxPositionNotes)
                return where(QStringLiteral("%1 notes at one position; at most %2 may sound together.")
                                 .arg(pairs.size())
                                 .arg(maxPositionNotes));
            for (qsizetype k = 0; k < pairs.size(); ++k) {
                const QStringList parts = pairs[k].split(QLatin1Char('@'));
                if (parts.size() != 2)
                    return where(
                        QStringLiteral("%1 is not a note, \"@\" and a velocity.").arg(quoted(pairs[k])));
                const auto note = numberField(parts[0], firstPercussionNote, lastPercussionNote);
                if (!note)
                    return where(QStringLiteral("the note %1 is not a percussion note from %2 to %3.")
                                     .arg(quoted(parts[0]), QString::number(firstPercussionNote),
                                          QString::number(lastPercussionNote)));
                const auto velocity = numberField(parts[1], 1, 127);
                if (!velocity)
                    return where(QStringLiteral("the velocity %1 is not a whole number from 1 to 127.")
                                     .arg(quoted(parts[1])));
                read.positionNotes[static_cast<size_t>(p)][static_cast<size_t>(k + 1)] = *note;
                read.positionVelocities[static_cast<size_t>(p)][static_cast<size_t>(k + 1)] = *velocity;
                anyNote = true;
            }
        }
        ++p;
    }

    // p is one past the last position stored. If 8 were announced and the next header follows the
    // fifth, p is 6 and found is 5. The note test comes next, so a pattern with no positions never
    // reaches the resizing; the announced length stays as it is.
    const auto found = static_cast<int16_t>(p - 1);
    if (!anyNote)
        return failure(QStringLiteral("%1: style %2 sounds no note.").arg(beatsFile).arg(style));
    if (found < read.patternPositions) {
        // The positions the file holds are the whole pattern.
        read.patternPositions = found;
        const auto size = static_cast<size_t>(found) + 1;
        read.positionSubBeat.resize(size);
        read.positionNotes.resize(size);
        read.positionVelocities.resize(size);
    }
    // The only write to the caller's pattern, after the last point where reading can fail.
    pattern = std::move(read);
    return {true, {}, {}};
}

BackingReadResult getRhythmDetails(int16_t style, const QString &folder, BackingPattern &pattern,
                                   InstrumentSlots &instSlots)
{
    const auto emptySlots = [&instSlots] {
        for (size_t i = 4; i < instSlots.size(); ++i)
            instSlots[i] = -1;
    };
    emptySlots();
    BackingReadResult result = readBackingStyle(style, folder, pattern);
    if (!result.ok) {
        // What is heard is the default, so the rhythm slots name its sounds.
        pattern = defaultBackingPattern();
        emptySlots();
    }
    // Walks positions and then slots in ascending order, which fixes the order in which the sounds
    // are entered. The pattern is in place by now, whether read or default.
    for (int16_t p = 1; p <= pattern.patternPositions; ++p)
        for (size_t k = 1; k <= maxPositionNotes; ++k)
            if (const int16_t note = pattern.positionNotes[static_cast<size_t>(p)][k]; note >= 0)
                addRhythmSound(note, instSlots);
    return result;
}

} // namespace kanolu
