#include "core/tune_file_reader.h"

#include "core/live_notes.h"
#include "core/numbers.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace kanolu
{

namespace
{

const QString programMark = QStringLiteral("Kanolu");

bool isTextEvent(const MidiFile &file)
{
    return file.eventStatus() == smfMetaStatus && file.eventData1() == metaText;
}

// The whole number at the start of the text after `key` (its first
// occurrence). Nothing when it does not fit in 16 bits, so a stored value
// that no tune can have is never wrapped round into one that it can.
std::optional<int> numberAfter(const QString &text, const QString &key)
{
    const qsizetype at = text.indexOf(key);
    const double value = leadingNumber(text.mid(at + key.size()));
    if (!(value > -32768.5 && value < 32767.5))
        return std::nullopt;
    return static_cast<int>(roundHalfEven(value));
}

// The track list a channel stands for in a file track without a "Track="
// text: the channels the program's tracks play on. 0 for any other.
int listForChannel(int channel)
{
    switch (channel) {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 9:
        return 4;
    default:
        return 0;
    }
}

// Blanks only, as the texts are written with them.
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == QLatin1Char(' '))
        ++first;
    while (last > first && text[last - 1] == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isNote(int kind)
{
    return kind == kindNoteOn || kind == kindNoteOff;
}

// True when the lists hold every note event of the file, each on the
// channel its track is written on again, and each list in time order (two
// file tracks naming one list would pair one track's releases with the
// other's notes).
bool listsHoldEveryNote(const SmfFile &file, const OpenedTune &tune)
{
    size_t inFile = 0;
    for (const SmfTrack &track : file.tracks)
        for (const SmfEvent &e : track.events)
            if (isNote(classifyMessage(e.status, e.data1, e.data2)))
                ++inFile;
    size_t inLists = 0;
    for (int list = 1; list <= 4; ++list) {
        const int channel =
            channelForTrack(tune.insts[static_cast<size_t>(list)], static_cast<int16_t>(list));
        float previous = 0;
        for (const QString &line : tune.lists[list]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            if (!e || !isNote(classifyMessage(e->status, e->data1, e->data2)))
                continue;
            if ((e->status & 0x0F) != channel || e->time < previous)
                return false;
            previous = e->time;
            ++inLists;
        }
    }
    return inLists == inFile;
}

// True when no time of the tune lies past the latest a tune of our own
// holds. The length counts too: a note never released lasts to it, and
// is saved released there.
bool timesFitOurTunes(const OpenedTune &tune)
{
    if (roundHalfEven(tune.tuneLen * 100.0) > roundHalfEven(latestTuneSecs * 100.0))
        return false;
    for (int list = 1; list <= 4; ++list)
        for (const QString &line : tune.lists[list])
            if (trackEventSeconds(line) > latestTuneSecs)
                return false;
    return true;
}

// Opens the tune as another program's: played, never edited or saved over.
void keepPlayOnly(OpenedTune &tune, const QString &reason)
{
    tune.playOnlyReason = reason;
    tune.header.isKanoluTune = false;
    tune.lists = TrackLists{};
    tune.insts = OpenedTune::noInstruments();
}

} // namespace

std::optional<float> fileMsPerTick(const MidiFile &file, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<float> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    double ms = 0;
    if (file.fileDivisionType() == 0) {
        if (file.fileTicksPerQuarter() <= 0)
            return fail(QStringLiteral("The file's time division is 0."));
        // A tempo of 0 would stop time: playback ignores it, and so does
        // the measure.
        const double tempo = file.fileTempo() > 0 ? file.fileTempo() : double(smfDefaultTempo);
        ms = tempo / 1000.0 / file.fileTicksPerQuarter();
    } else {
        int frames = file.fileFramesPerSecond();
        if (frames < 0)
            frames += 256;
        // The same rate playback and the tune's length go by.
        const double ticksPerSecond = smpteFramesPerSecond(frames) * file.fileTicksPerFrame();
        if (ticksPerSecond <= 0)
            return fail(QStringLiteral("The file's time division is 0."));
        ms = 1000.0 / ticksPerSecond;
    }
    return static_cast<float>(ms);
}

TuneHeaderTexts readTuneHeader(MidiFile &file)
{
    TuneHeaderTexts header;
    if (file.fileName().isEmpty() || file.fileTrackCount() < 1)
        return header;
    const QString programKey = QStringLiteral("Program=");
    const QString playRateKey = programMark + QStringLiteral("PlayRate=");
    const QString beatRateKey = programMark + QStringLiteral("BeatRate=");
    QString programWord;
    std::optional<int> playRateValue = 0;
    std::optional<int> beatRateValue = 0;

    file.setFileTrack(1);
    const int count = file.fileEventCount();
    for (int i = 1; i <= count; ++i) {
        file.setFileEventIndex(i);
        if (!isTextEvent(file))
            continue;
        const QString text = file.eventText();
        const qsizetype program = text.indexOf(programKey);
        if (program >= 0)
            programWord = trimBlanks(text.mid(program + programKey.size()));
        if (text.contains(playRateKey))
            playRateValue = numberAfter(text, playRateKey);
        if (text.contains(beatRateKey))
            beatRateValue = numberAfter(text, beatRateKey);
    }
    header.isKanoluTune = programWord == programMark;
    if (playRateValue && *playRateValue >= -20 && *playRateValue <= 20)
        header.playRate = static_cast<int16_t>(*playRateValue);
    if (beatRateValue && *beatRateValue >= 20 && *beatRateValue <= 240)
        header.beatRate = static_cast<int16_t>(*beatRateValue);
    return header;
}

void computeTuneLength(const MidiFile &file, OpenedTune &tune)
{
    if (file.fileName().isEmpty())
        return;
    tune.firstFileTrack = file.fileTrackCount() == 1 ? 1 : 2;
    tune.tuneLen = soundingLengthMs(file.contents()) / 1000.0;
}

bool readTuneTrack(MidiFile &file, int fileTrack, OpenedTune &tune, QString &error)
{
    if (file.fileName().isEmpty())
        return true;
    const QString trackKey = QStringLiteral("Track=");
    // Timed through every tempo change, as playback and the tune's length
    // are, so the editor shows and saves each note where it is heard.
    const std::vector<double> eventMs = file.eventTimesMs(fileTrack);
    int list = 0;          // none yet
    int firstChannel = -1; // none yet
    int lastProgram = 0;

    file.setFileTrack(fileTrack);
    const int count = file.fileEventCount();
    for (int i = 1; i <= count; ++i) {
        file.setFileEventIndex(i);
        if (isTextEvent(file) && file.eventText().contains(trackKey)) {
            const std::optional<int> named = numberAfter(file.eventText(), trackKey);
            if (!named || *named < 1 || *named > 4) {
                error = QStringLiteral("File track %1 names a tune track (\"%2\") other than 1 to 4.")
                            .arg(fileTrack)
                            .arg(file.eventText());
                return false;
            }
            list = *named;
            continue;
        }
        const int status = file.eventStatus();
        const int kind = classifyMessage(status, file.eventData1(), file.eventData2());
        if (kind == kindNoteOn || kind == kindNoteOff) {
            const int channel = status & 0x0F;
            if (firstChannel < 0)
                firstChannel = channel;
            if (list == 0)
                list = listForChannel(channel);
            if (list == 0)
                continue; // dropped until a list is known
            const double seconds = eventMs[static_cast<size_t>(i - 1)] / 1000.0;
            tune.lists[list].append(
                formatTrackEvent(seconds, kind, status, file.eventData1(), file.eventData2()));
            if (kind == kindNoteOn && channel == 9 && list == 4)
                addRhythmSound(static_cast<int16_t>(file.eventData1()), tune.insts);
        } else if (kind == kindProgramChange) {
            lastProgram = file.eventData1() + 1;
        }
    }
    if (list >= 1 && list <= 3)
        tune.insts[static_cast<size_t>(list)] = static_cast<int16_t>(firstChannel == 9 ? 129 : lastProgram);
    return true;
}

bool readTuneFile(MidiFile &file, const QString &fullFileName, OpenedTune &tune, QString &error)
{
    tune = OpenedTune{};
    file.closeFile();
    file.clearFile();
    file.setFileName(fullFileName);
    auto fail = [&file, &error](const QString &reason) {
        error = reason;
        file.closeFile();
        return false;
    };
    if (!file.readFile())
        return fail(file.errorText());
    return readLoadedTune(file, tune, error);
}

bool readLoadedTune(MidiFile &file, OpenedTune &tune, QString &error)
{
    tune = OpenedTune{};
    auto fail = [&file, &error](const QString &reason) {
        error = reason;
        file.closeFile();
        return false;
    };
    if (file.fileTrackCount() < 1)
        return fail(QStringLiteral("The file holds no tracks."));
    QString why;
    const std::optional<float> ms = fileMsPerTick(file, &why);
    if (!ms)
        return fail(why);
    tune.msPerTick = *ms;
    tune.header = readTuneHeader(file);
    computeTuneLength(file, tune);
    if (!std::isfinite(tune.tuneLen))
        return fail(QStringLiteral("The file's length is out of range."));
    if (tune.header.isKanoluTune) {
        for (int t = 2; t <= file.fileTrackCount(); ++t) {
            if (!readTuneTrack(file, t, tune, why))
                return fail(why);
        }
        // A save writes back only what the lists hold: a file whose notes
        // they do not all hold as they stand is played, never rewritten.
        if (!listsHoldEveryNote(file.contents(), tune)) {
            tune.playOnlyReason =
                QStringLiteral("Some of its notes are not where the four tracks can keep them as they stand.");
            tune.header.isKanoluTune = false;
            tune.lists = TrackLists{};
            tune.insts = OpenedTune::noInstruments();
        }
    }
    if (tune.header.isKanoluTune && !timesFitOurTunes(tune))
        keepPlayOnly(tune,
                     QStringLiteral("Some of its notes lie later than the program's own tunes can hold."));
    return true;
}

} // namespace kanolu
