#include "core/tune_file_writer.h"

#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/numbers.h"
#include "core/user_settings.h"

#include <algorithm>
#include <optional>

namespace kanolu
{

namespace
{

const QString programMark = QStringLiteral("Kanolu");

struct LineValues {
    int64_t tick = 0;
    bool noteOnKind = false;
    int status = 0;
    int data1 = 0;
    bool hasData2 = false;
    int data2 = 0;
};

int64_t ticksOf(const QString &timeText)
{
    return roundHalfEven(leadingNumber(timeText) * 100.0);
}

int wholeValue(const QString &text)
{
    return static_cast<int>(roundHalfEven(leadingNumber(text)));
}

// A line the file can use has a time, a kind and at least a status and a
// first data value; the program writes all three values on every line.
std::optional<LineValues> readLine(const QString &line)
{
    const QStringList fields = line.split(QLatin1Char('|'));
    if (fields.size() < 3)
        return std::nullopt;
    const QStringList values = fields[2].split(QLatin1Char(','));
    if (values.size() < 2)
        return std::nullopt;
    LineValues v;
    v.tick = std::max<int64_t>(0, ticksOf(fields[0]));
    v.noteOnKind = fields[1].trimmed() == QLatin1String("1");
    v.status = wholeValue(values[0]);
    v.data1 = wholeValue(values[1]);
    v.hasData2 = values.size() >= 3;
    v.data2 = v.hasData2 ? wholeValue(values[2]) : 0;
    return v;
}

int dataByte(int value)
{
    return std::clamp(value, 0, 127);
}

bool writeTuneTrack(MidiFile &mf, const QStringList &list, int track, int instrument)
{
    mf.newTrack();
    mf.setEventDelta(0);
    mf.setEventStatus(smfMetaStatus);
    mf.setEventData1(metaText);
    mf.setEventText(programMark + QStringLiteral("Track=") + QString::number(track));
    if (!mf.writeEvent())
        return false;
    if (list.isEmpty())
        return true;

    if (track <= 3 && instrument >= 1 && instrument <= 128) {
        mf.setEventDelta(0);
        mf.setEventStatus(0xC0 +
                          channelForTrack(static_cast<int16_t>(instrument), static_cast<int16_t>(track)));
        mf.setEventData1(instrument - 1);
        if (!mf.writeEvent())
            return false;
    }

    int64_t previous = 0;
    std::optional<int64_t> lastOn;
    int64_t last = 0;
    LineValues lastLine;
    for (const QString &line : list) {
        const std::optional<LineValues> v = readLine(line);
        if (!v)
            continue; // nothing the file could carry
        last = v->tick;
        lastLine = *v;
        if (v->noteOnKind)
            lastOn = v->tick;
        // Only channel messages have a plain place in a file. Leaving out
        // anything else keeps the times of the lines after it.
        if (v->status < 0x80 || v->status > 0xEF)
            continue;
        // Lists are kept in time order; should one not be, its event goes
        // out at the time reached rather than shifting every later one.
        const int64_t delta = std::max<int64_t>(0, v->tick - previous);
        previous = std::max(previous, v->tick);
        mf.setEventDelta(static_cast<int>(std::min<int64_t>(delta, INT32_MAX)));
        mf.setEventStatus(v->status);
        mf.setEventData1(dataByte(v->data1));
        // A line without a second data value leaves the last one in force.
        if (v->hasData2)
            mf.setEventData2(dataByte(v->data2));
        if (!mf.writeEvent())
            return false;
    }

    // The file track must not end before the last note has sounded for
    // its instrument's shortest length.
    if (track <= 3 && instrument > 0 && lastNoteReleased(list) && lastLine.status >= 0x80 &&
        lastLine.status <= 0xEF) {
        const int64_t on = lastOn.value_or(last);
        const int length = defaultNoteLength(instrument);
        if (last - on < length) {
            mf.setEventDelta(static_cast<int>(std::max<int64_t>(0, on + length - previous)));
            mf.setEventStatus(lastLine.status);
            mf.setEventData1(dataByte(lastLine.data1));
            mf.setEventData2(0);
            if (!mf.writeEvent())
                return false;
        }
    }
    return true;
}

std::vector<uint8_t> buildTuneFile(const TrackLists &lists, const InstrumentSlots &insts,
                                   const TuneFileValues &values, QString &error)
{
    MidiFile mf;
    mf.setFileName(QStringLiteral("tune.mid"));
    mf.createFile();
    mf.clearFile();
    mf.setFileFormat(1);
    mf.setFileDivisionType(1);
    mf.setFileFramesPerSecond(25);
    mf.setFileTicksPerFrame(4);
    mf.setFileTrack(1);

    auto meta = [&mf](int type, const QString &text = {}) {
        mf.setEventDelta(0);
        mf.setEventStatus(smfMetaStatus);
        mf.setEventData1(type);
        mf.setEventText(text);
        return mf.writeEvent();
    };
    mf.setFileTempo(1000000);
    mf.setTimeSigNumerator(6);
    mf.setTimeSigDenominator(3);
    mf.setTimeSigClocks(24);
    mf.setTimeSig32nds(8);
    const int beatRate = values.beatRate >= 20 && values.beatRate <= 240 ? values.beatRate : 0;
    bool ok = meta(metaTempo) && meta(metaTimeSignature) &&
              meta(metaText, QStringLiteral("Program=") + programMark);
    if (ok && values.writePlayRate)
        ok = meta(metaText, programMark + QStringLiteral("PlayRate=") + QString::number(values.playRate));
    if (ok)
        ok = meta(metaText, programMark + QStringLiteral("BeatRate=") + QString::number(beatRate));
    for (int n = 1; ok && n <= 4; ++n)
        ok = writeTuneTrack(mf, lists[n], n, insts[static_cast<size_t>(n)]);

    std::vector<uint8_t> bytes = ok ? mf.fileBytes() : std::vector<uint8_t>{};
    if (bytes.empty())
        error = mf.errorText();
    return bytes;
}

} // namespace

bool lastNoteReleased(const QStringList &list)
{
    if (list.size() < 2)
        return false;
    auto values = [](const QString &line) {
        const QStringList fields = line.split(QLatin1Char('|'));
        return fields.size() < 3 ? QStringList() : fields[2].split(QLatin1Char(','));
    };
    const QStringList before = values(list[list.size() - 2]);
    const QStringList after = values(list[list.size() - 1]);
    if (before.size() < 3 || after.size() < 3)
        return false;
    if (wholeValue(before[0]) != wholeValue(after[0]))
        return false;
    const int noteBefore = wholeValue(before[1]);
    const int noteAfter = wholeValue(after[1]);
    const int velocityBefore = wholeValue(before[2]);
    const int velocityAfter = wholeValue(after[2]);
    if (noteBefore == noteAfter)
        return velocityBefore != 0 && velocityAfter == 0;
    return velocityBefore == 0 && velocityAfter == 0;
}

std::vector<uint8_t> tuneFileBytes(const TrackLists &lists, const InstrumentSlots &insts,
                                   const TuneFileValues &values)
{
    QString error;
    return buildTuneFile(lists, insts, values, error);
}

TuneSaveResult saveTuneFile(const QString &fileName, const TrackLists &lists, const InstrumentSlots &insts,
                            const TuneFileValues &values)
{
    const QString prefix = QStringLiteral("Unable to save tune: ");
    if (fileIsReadOnly(fileName))
        return {false, prefix + QStringLiteral("the file '") + fileName + QStringLiteral("' is read-only."),
                true};
    QString reason;
    const std::vector<uint8_t> bytes = buildTuneFile(lists, insts, values, reason);
    if (bytes.empty())
        return {false, prefix + reason};
    if (!writeFileReplacing(fileName, bytes.data(), bytes.size(), &reason))
        return {false, prefix + reason};
    return {true, {}};
}

TuneSaveResult saveTuneFile(const QString &fileName, const TrackLists &lists, const InstrumentSlots &insts)
{
    if (tuneBeatRate < 20 || tuneBeatRate > 240)
        tuneBeatRate = 0;
    return saveTuneFile(fileName, lists, insts, {playRate, enablePlaySpeedChange, tuneBeatRate});
}

} // namespace kanolu
