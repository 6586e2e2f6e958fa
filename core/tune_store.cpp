/*
 * Holds the shared tune values and turns the text lines of a track into numbers and back. Reading
 * tries a fast path that accepts plain digits and hands any other line to a slower, more tolerant
 * one, so both must agree on the lines the fast one takes. Sorting, comparing and measuring a
 * track all rest on that reading. A track's end is taken from its last readable line, so its lines
 * have to be in time order before it is measured.
 */
#include "core/tune_store.h"

#include "core/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>
#include <vector>

namespace kanolu {

TrackLists lstTrackTimes;
InstrumentSlots trackInst{};
std::array<int16_t, 7> rhythmSlotIndex{};
std::array<int16_t, 7> rhythmChoices{};
int16_t tuneState = stateEmpty;
double tuneLen = 0;
int16_t playRate = 0;
int16_t tuneBeatRate = 0;
int16_t curTrack = 1;
int16_t curChannel = 0;
int16_t currentScreen = screenStartUp;
int16_t helpTopic = 100;

// The six choices 1..6 map to slots 4..9, so choice 1 gives slot 4 and choice 6 gives slot 9.
// Slots are left at 0, which addRhythmSound does not count as free.
void initInstrumentArrays()
{
    for (int n = 1; n <= 6; ++n)
        rhythmSlotIndex[n] = static_cast<int16_t>(n + 3);
    rhythmChoices.fill(0);
    trackInst.fill(0);
}

void addRhythmSound(int16_t note, InstrumentSlots &instSlots)
{
    // Starts at 4 because the slots below it belong to tracks 1-3. Only a negative slot is taken;
    // a 0 is passed over. When no slot is free the note is dropped without any sign to the caller.
    for (size_t i = 4; i < instSlots.size(); ++i) {
        if (instSlots[i] == note)
            return;
        if (instSlots[i] < 0) {
            instSlots[i] = note;
            return;
        }
    }
}

namespace {

// A time field as the program writes it, digits with at most one point,
// read without copying it into a string; nothing for any other, which the
// general path reads. Every line of a track is read on a sort or a play.
std::optional<double> plainSeconds(QStringView time)
{
    // Bounds the stack buffer below, so the length has to be checked before a character is copied.
    // A longer field is not an error, it just goes to the general path.
    constexpr qsizetype longest = 48;
    if (time.size() > longest)
        return std::nullopt;
    char text[longest];
    bool digit = false;
    bool point = false;
    for (qsizetype i = 0; i < time.size(); ++i) {
        const char16_t c = time[i].unicode();
        if (c >= u'0' && c <= u'9')
            digit = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return std::nullopt;
        text[i] = static_cast<char>(c);
    }
    // Turns away an empty field and a lone point, which hold no number.
    if (!digit)
        return std::nullopt;
    double seconds = 0;
    // The number must use up the whole field; stopping short of its end means the text was not
    // plain after all.
    if (std::from_chars(text, text + time.size(), seconds).ptr != text + time.size())
        return std::nullopt;
    return seconds;
}

// A line as the program writes it ("0012.34|1|144,60,99": a plain time,
// then whole numbers), read without the string copies of the general path
// below; what it reads is what that path makes of such a line.
std::optional<TrackEvent> parsePlainTrackEvent(const QString &line)
{
    constexpr qsizetype longest = 48;
    const qsizetype size = line.size();
    if (size > longest)
        return std::nullopt;
    const QStringView time = trackEventTimeText(line);
    if (time.size() == size)
        return std::nullopt;
    const std::optional<double> seconds = plainSeconds(time);
    if (!seconds)
        return std::nullopt;
    char text[longest];
    const QChar *chars = line.constData();
    // Characters keep the index they have in the line, and the part of the buffer under the time
    // field stays unset. For "0012.34|1|144,60,99" the time takes 7 characters, so reading starts
    // at index 8.
    for (qsizetype i = time.size() + 1; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c > 0x7F)
            return std::nullopt;
        text[i] = static_cast<char>(c);
    }
    const char *const end = text + size;
    const char *p = text + time.size() + 1;
    // The kind, then exactly three data values: plain whole numbers each.
    int values[4];
    // The kind ends at a bar, the next two values at a comma and the last at the end of the line.
    // Anything extra after the third data value therefore lands in the last number and fails its
    // digit check.
    for (int i = 0; i < 4; ++i) {
        const char separator = i == 0 ? '|' : ',';
        const char *stop = i < 3 ? std::find(p, end, separator) : end;
        if (stop == end && i < 3)
            return std::nullopt;
        // Nine digits at most, 999999999, fit a 32-bit int, so the conversion below cannot
        // overflow and its result needs no check. A sign also sends the line to the general path.
        if (stop == p || stop - p > 9)
            return std::nullopt;
        for (const char *q = p; q < stop; ++q)
            if (*q < '0' || *q > '9')
                return std::nullopt;
        std::from_chars(p, stop, values[i]);
        p = stop + 1;
    }
    TrackEvent e;
    e.seconds = *seconds;
    e.time = static_cast<float>(*seconds);
    e.kind = values[0];
    e.status = values[1];
    e.data1 = values[2];
    e.data2 = values[3];
    return e;
}

} // namespace

// An empty result from the fast path means only that the line is not plain; the line is refused
// only when the general path below cannot split it either. Further fields or values beyond those
// needed are ignored there.
std::optional<TrackEvent> parseTrackEvent(const QString &line)
{
    if (auto plain = parsePlainTrackEvent(line))
        return plain;
    const QStringView time = trackEventTimeText(line);
    // The time text is as long as the line only when there is no bar, so past this point skipping
    // one character beyond it stays inside the line.
    if (time.size() == line.size())
        return std::nullopt;
    const QStringList fields = line.sliced(time.size() + 1).split(QLatin1Char('|'));
    if (fields.size() < 2)
        return std::nullopt;
    const QStringList values = fields[1].split(QLatin1Char(','));
    if (values.size() < 3)
        return std::nullopt;
    const auto whole = [](const QString &text) { return static_cast<int>(roundHalfEven(leadingNumber(text))); };
    TrackEvent e;
    e.seconds = trackEventSeconds(line);
    e.time = static_cast<float>(e.seconds);
    e.kind = whole(fields[0]);
    e.status = whole(values[0]);
    e.data1 = whole(values[1]);
    e.data2 = whole(values[2]);
    return e;
}

double trackEventSeconds(QStringView line)
{
    const QStringView time = trackEventTimeText(line);
    if (const std::optional<double> plain = plainSeconds(time))
        return *plain;
    return leadingNumber(time.toString());
}

bool trackLineBefore(QStringView a, QStringView b)
{
    return trackEventSeconds(a) < trackEventSeconds(b);
}

void sortTrackEventLines(QStringList &lines)
{
    // Each time is read once and kept with its line's index, so the comparisons of the sort do not
    // parse text again.
    std::vector<std::pair<double, qsizetype>> keys;
    keys.reserve(static_cast<size_t>(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i)
        keys.emplace_back(trackEventSeconds(lines[i]), i);
    // The sort has to be stable: a release and a pedal message at 12.34 must come out in the order
    // they went in.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList sorted;
    sorted.reserve(lines.size());
    for (const auto &key : keys)
        sorted.append(lines[key.second]);
    lines = std::move(sorted);
}

QString formatTrackEvent(double seconds, int kind, int status, int data1, int data2)
{
    return formatFixed(seconds, 4, 2) + QLatin1Char('|') + QString::number(kind) + QLatin1Char('|') +
           QString::number(status) + QLatin1Char(',') + QString::number(data1) + QLatin1Char(',') +
           QString::number(data2);
}

QString formatTrackEvent(const TrackEvent &e)
{
    return formatTrackEvent(e.seconds, e.kind, e.status, e.data1, e.data2);
}

int classifyMessage(int status, int /*data1*/, int data2)
{
    // The low four bits carry the channel and are masked off, so 147 (0x93) counts as a note-on
    // just as 144 does.
    const int type = status & 0xF0;
    if (type == 0x90)
        return data2 > 0 ? kindNoteOn : kindNoteOff;
    if (type == 0x80)
        return kindNoteOff;
    if (type == 0xC0)
        return kindProgramChange;
    return kindOther;
}

int16_t defaultNoteLength(int instrument)
{
    switch (instrument) {
    case 45: case 49: case 51: case 55: case 92: case 93: case 94: case 96: case 100:
    case 106: case 107: case 113: case 126: case 127: case 128: case 129:
        return 50;
    case 9: case 12: case 16: case 48: case 50: case 52: case 89: case 90: case 97:
    case 101: case 104: case 108: case 115:
        return 100;
    case 10: case 11: case 98: case 99: case 103: case 105: case 123:
        return 150;
    case 15: case 47: case 120:
        return 200;
    case 102:
        return 250;
    default:
        return 20;
    }
}

double trackEndTime(const TrackLists &lists, int track, int instrument, double length)
{
    // Written as a negation so that a length that is not a number also counts as empty.
    if (!(length > 0))
        return 0;
    double last = 0;
    double lastOn = 0;
    // Unreadable lines are skipped. The last readable one wins even if an earlier line has a later
    // time, which is why the order of the list matters.
    for (const QString &line : lists[track]) {
        const std::optional<TrackEvent> e = parseTrackEvent(line);
        if (!e)
            continue;
        last = e->seconds;
        if (e->kind == kindNoteOn)
            lastOn = e->seconds;
    }
    if (track == 4 || instrument <= 0)
        return last;
    // With instrument 48, a last note-on at 10.00 and a last event at 10.30, the length of 100
    // hundredths moves the end to 11.00.
    return std::max(last, lastOn + defaultNoteLength(instrument) / 100.0);
}

QString formatMinSec(double seconds, bool whole)
{
    int64_t minutes = wholePart(seconds / 60.0);
    float rest = static_cast<float>(seconds - 60.0 * static_cast<double>(minutes));
    // Narrowing to float can round a remainder just under 60 up to 60, which would read "60 sec";
    // it is carried into the minutes instead.
    if (rest >= 60.0f) {
        rest = 0;
        ++minutes;
    }
    QString text;
    if (seconds < 20 && !whole)
        text = formatFixed(rest, 1, 1) + QStringLiteral(" sec");
    else
        text = QString::number(wholePart(rest)) + QStringLiteral(" sec");
    if (minutes > 0)
        text = QString::number(minutes) + QStringLiteral(" min ") + text;
    return text;
}

// The sign of the step is lost here, so the caller decides whether to divide or multiply. Steps 4
// and -4 both give 2.0, and playingSeconds turns 60 s into 30 s for the first and 120 s for the
// second.
double playFactor(int step)
{
    return 1.0 + 0.25 * std::abs(step);
}

} // namespace kanolu
