#include "core/tune_file_writer.h"

#include "core/channel_messages.h"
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

// The file's tick (1/100 s) of a line; a time before the start counts as 0.
int64_t tickOf(const TrackEvent &e)
{
    return std::max<int64_t>(0, roundHalfEven(e.seconds * 100.0));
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
    std::optional<TrackEvent> lastNote;
    for (const QString &line : list) {
        const std::optional<TrackEvent> v = parseTrackEvent(line);
        if (!v)
            continue; // nothing the file could carry
        const int64_t tick = tickOf(*v);
        last = tick;
        if (isNoteMessage(v->status))
            lastNote = *v;
        if (v->kind == kindNoteOn)
            lastOn = tick;
        // Only channel messages have a plain place in a file. Leaving out
        // anything else keeps the times of the lines after it.
        if (!isChannelMessage(v->status))
            continue;
        // Lists are kept in time order; should one not be, its event goes
        // out at the time reached rather than shifting every later one.
        const int64_t delta = std::max<int64_t>(0, tick - previous);
        previous = std::max(previous, tick);
        mf.setEventDelta(static_cast<int>(std::min<int64_t>(delta, INT32_MAX)));
        mf.setEventStatus(v->status);
        mf.setEventData1(dataByte(v->data1));
        mf.setEventData2(dataByte(v->data2));
        if (!mf.writeEvent())
            return false;
    }

    // The file track must not end before the last note has sounded for
    // its instrument's shortest length.
    if (track <= 3 && instrument > 0 && lastNote && lastNoteReleased(list)) {
        const int64_t on = lastOn.value_or(last);
        const int length = defaultNoteLength(instrument);
        if (last - on < length) {
            // Never past the latest time a tune of ours holds, or the tune
            // would open again only to be played.
            const int64_t release = std::min<int64_t>(on + length, roundHalfEven(latestTuneSecs * 100.0));
            mf.setEventDelta(static_cast<int>(std::max<int64_t>(0, release - previous)));
            mf.setEventStatus(lastNote->status);
            mf.setEventData1(dataByte(lastNote->data1));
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
    // The last two lines, passing over settings after them: a pedal let go
    // or a controller moved as the last note ends is played after its
    // release and would otherwise hide how the note ended.
    qsizetype end = list.size();
    while (end > 0) {
        const std::optional<TrackEvent> e = parseTrackEvent(list[end - 1]);
        if (!e || !isSettingMessage(e->status))
            break;
        --end;
    }
    if (end < 2)
        return false;
    const std::optional<TrackEvent> before = parseTrackEvent(list[end - 2]);
    const std::optional<TrackEvent> after = parseTrackEvent(list[end - 1]);
    // Only notes are released; a pedal let go has the same shape.
    if (!before || !after || before->status != after->status || !isNoteMessage(before->status))
        return false;
    const int noteBefore = before->data1;
    const int noteAfter = after->data1;
    const int velocityBefore = before->data2;
    const int velocityAfter = after->data2;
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
