#include "core/tune_file_reader.h"

#include "core/channel_messages.h"
#include "core/live_notes.h"
#include "core/numbers.h"
#include "core/program_title.h"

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

const char *const trackNames[] = {"", "Melody", "Accompaniment", "Bass", "Rhythm"};

// Why the lists cannot keep, as they stand, everything of the file that a
// save would have to write back (its notes and other channel messages);
// empty when they can. A save writes back only what the lists hold, so
// such a file is played, never rewritten.
QString whatTheListsLose(const SmfFile &file, const OpenedTune &tune, const std::vector<TrackReadNotes> &read)
{
    const auto holdsMessages = [](const SmfTrack &track) {
        return std::any_of(track.events.begin(), track.events.end(),
                           [](const SmfEvent &e) { return isChannelMessage(e.status) || e.isSysEx(); });
    };
    if (file.tracks.size() == 1)
        return holdsMessages(file.tracks.front())
                   ? QStringLiteral("all of its music is in one track, with the tune's settings")
                   : QString();
    for (const SmfTrack &track : file.tracks)
        for (const SmfEvent &e : track.events)
            if (e.isSysEx())
                return QStringLiteral(
                    "it holds a system-exclusive message, which the four tracks cannot keep");
    if (holdsMessages(file.tracks.front()))
        return QStringLiteral("its first track, which holds the tune's settings, holds music too");

    for (const TrackReadNotes &r : read)
        if (r.droppedChannel >= 0)
            return QStringLiteral("it has notes on channel %1, which none of the four tracks plays on")
                .arg(r.droppedChannel + 1);
    for (int list = 1; list <= 4; ++list) {
        const int channel =
            channelForTrack(tune.insts[static_cast<size_t>(list)], static_cast<int16_t>(list));
        float previous = 0;
        bool inOrder = true;
        for (const QString &line : tune.lists[list]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            if (!e)
                continue;
            inOrder = inOrder && e->time >= previous;
            previous = std::max(previous, e->time);
            if (isNote(classifyMessage(e->status, e->data1, e->data2)) && (e->status & 0x0F) != channel)
                return QStringLiteral("its %1 track, which plays on channel %2, has notes on channel %3")
                    .arg(QLatin1String(trackNames[list]))
                    .arg(channel + 1)
                    .arg((e->status & 0x0F) + 1);
        }
        if (inOrder)
            continue;
        const auto naming = std::count_if(read.begin(), read.end(),
                                          [list](const TrackReadNotes &r) { return r.list == list; });
        if (naming > 1)
            return QStringLiteral("two of its tracks both hold the %1 track")
                .arg(QLatin1String(trackNames[list]));
        return QStringLiteral("the events of its %1 track are not in time order")
            .arg(QLatin1String(trackNames[list]));
    }
    for (const TrackReadNotes &r : read)
        if (r.messagesKept != r.messagesRead)
            return QStringLiteral("some of its events are not in a track the four tracks can keep");
    return {};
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

// Reads the channel messages of one file track into the track lists, in
// file order. A track's lines wait here until the list they go to is
// known: from its "Track=" text, or else from the channel of its first
// note.
class TrackReader
{
public:
    TrackReader(OpenedTune &tune, TrackReadNotes &read) : m_tune(tune), m_read(read) {}

    // A "Track=" text: the lines from here on go to that list; those
    // before it go to the list named before, if any.
    void nameList(int list)
    {
        if (m_list != 0 && list != m_list)
            putLines();
        m_list = list;
    }

    // One channel message, at its time in the tune. A program change
    // before any other message and at time 0 may be the instrument.
    void take(double seconds, int status, int data1, int data2)
    {
        ++m_read.messagesRead;
        const int kind = classifyMessage(status, data1, data2);
        if (kind == kindProgramChange) {
            m_lastProgram = data1 + 1;
            if (m_atStart && seconds > 0)
                m_atStart = false;
        } else {
            m_atStart = false;
        }
        if (isNote(kind) && !placeNote(status & 0x0F, kind, data1))
            return;
        // Controllers, pitch bend and pressure stay in their place among
        // the notes, as they were played.
        m_lines.append(formatTrackEvent(seconds, kind, status, data1, data2));
        if (m_atStart)
            m_starting = m_lines.size();
    }

    // After the track's last event.
    void finish()
    {
        if (m_list >= 1 && m_list <= 3)
            takeInstrument();
        putLines();
        m_read.list = m_list;
    }

private:
    // Works out the list from the first note when no text named one.
    // False when the note is dropped for want of a list.
    bool placeNote(int channel, int kind, int note)
    {
        if (m_firstChannel < 0)
            m_firstChannel = channel;
        if (m_list == 0)
            m_list = listForChannel(channel);
        if (m_list == 0) {
            if (m_read.droppedChannel < 0)
                m_read.droppedChannel = channel;
            return false;
        }
        if (kind == kindNoteOn && channel == 9 && m_list == 4)
            addRhythmSound(static_cast<int16_t>(note), m_tune.insts);
        return true;
    }

    // The melodic list's instrument: the last program of the track, or
    // the rhythm kit for a track whose notes start on channel 10. The
    // program changes at the very start on the channel a save writes the
    // instrument on are the instrument, not lines, or a save would write
    // them twice; the last of them is the program the notes start on.
    void takeInstrument()
    {
        int16_t &instrument = m_tune.insts[static_cast<size_t>(m_list)];
        instrument = static_cast<int16_t>(m_firstChannel == 9 ? 129 : m_lastProgram);
        const int channel = m_list - 1;
        int startProgram = 0;
        QStringList kept;
        for (qsizetype k = 0; k < m_lines.size(); ++k) {
            const std::optional<TrackEvent> e = k < m_starting ? parseTrackEvent(m_lines[k]) : std::nullopt;
            if (e && (e->status & 0x0F) == channel) {
                startProgram = e->data1 + 1;
                ++m_read.messagesKept;
            } else {
                kept.append(m_lines[k]);
            }
        }
        m_lines = kept;
        if (startProgram > 0 && m_firstChannel != 9)
            instrument = static_cast<int16_t>(startProgram);
    }

    // Hands the waiting lines to the list known. What follows is no longer
    // the start of a list's track.
    void putLines()
    {
        if (m_list == 0)
            return;
        m_tune.lists[m_list].append(m_lines);
        m_read.messagesKept += static_cast<int>(m_lines.size());
        m_lines.clear();
        m_starting = 0;
        m_atStart = false;
    }

    OpenedTune &m_tune;
    TrackReadNotes &m_read;
    int m_list = 0;          // none yet
    int m_firstChannel = -1; // none yet
    int m_lastProgram = 0;
    QStringList m_lines;
    // The first m_starting lines are program changes at the very start of
    // the track, before anything else of it: the instrument, as our tunes
    // write it.
    qsizetype m_starting = 0;
    bool m_atStart = true;
};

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

bool readTuneTrack(MidiFile &file, int fileTrack, OpenedTune &tune, QString &error, TrackReadNotes *notes)
{
    TrackReadNotes ignored;
    TrackReadNotes &read = notes ? *notes : ignored;
    read = TrackReadNotes{};
    if (file.fileName().isEmpty())
        return true;
    const QString trackKey = QStringLiteral("Track=");
    // Timed through every tempo change, as playback and the tune's length
    // are, so the editor shows and saves each note where it is heard.
    const std::vector<double> eventMs = file.eventTimesMs(fileTrack);
    TrackReader reader(tune, read);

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
            reader.nameList(*named);
            continue;
        }
        const int status = file.eventStatus();
        if (!isChannelMessage(status))
            continue;
        reader.take(eventMs[static_cast<size_t>(i - 1)] / 1000.0, status, file.eventData1(),
                    file.eventData2());
    }
    reader.finish();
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
        std::vector<TrackReadNotes> read(static_cast<size_t>(file.fileTrackCount()));
        for (int t = 2; t <= file.fileTrackCount(); ++t) {
            if (!readTuneTrack(file, t, tune, why, &read[static_cast<size_t>(t - 1)]))
                return fail(why);
        }
        const QString lost = whatTheListsLose(file.contents(), tune, read);
        if (!lost.isEmpty())
            keepPlayOnly(tune, lost);
        else if (!timesFitOurTunes(tune))
            keepPlayOnly(tune, QStringLiteral("some of its music lies later than 9999.99 seconds, the latest "
                                              "time a %1 tune can hold")
                                   .arg(QLatin1String(programTitle)));
    }
    return true;
}

} // namespace kanolu
