#include "core/queued_playback.h"

#include "core/channel_messages.h"
#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "core/numbers.h"

#include <QObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

namespace kanolu
{

float msPerTick = 10.0f;
int32_t firstFileTrack = 1;

namespace
{

constexpr int noteOffFirst = 128;
constexpr int noteOnFirst = 144;
constexpr int noteOnLast = 159;
constexpr int metaStatus = 255;
// A note that sounds across the start point is struck again this hard.
constexpr int restartVelocity = 80;

// Bumped by every queueing that begins: a queueing that finds it changed
// after events ran knows another one has taken the queue over.
uint64_t queueGeneration = 0;
int queueingDepth = 0;

std::function<void(bool)> &pointerHandler()
{
    static std::function<void(bool)> handler;
    return handler;
}

std::function<void()> &editorStopHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::map<int16_t, std::function<void()>> &queueEmptyHandlers()
{
    static std::map<int16_t, std::function<void()>> handlers;
    return handlers;
}

std::map<int16_t, std::function<void()>> &tuneEndHandlers()
{
    static std::map<int16_t, std::function<void()>> handlers;
    return handlers;
}

// Marks one queueing as running for isQueueing() and the busy pointer.
class QueueingScope
{
public:
    explicit QueueingScope(bool showPointer) : m_showPointer(showPointer)
    {
        if (queueingDepth++ == 0 && m_showPointer && pointerHandler())
            pointerHandler()(true);
    }
    ~QueueingScope()
    {
        if (--queueingDepth == 0 && m_showPointer && pointerHandler())
            pointerHandler()(false);
    }
    QueueingScope(const QueueingScope &) = delete;
    QueueingScope &operator=(const QueueingScope &) = delete;

private:
    bool m_showPointer;
};

// Tells whether a queueing still owns the output after pending events ran.
// A Stop pressed meanwhile prepares or stops the queue and closes the
// output; another player begins a queueing of its own. Either way the
// tune half queued here must not be started.
class QueueOwnership
{
public:
    QueueOwnership() : m_generation(++queueGeneration), m_wasOpen(MIDIOutput1().outputState() > 0) {}

    // Lets pending events run; false when the queue was taken over meanwhile.
    bool processEventsAndKeep()
    {
        MidiOutput &out = MIDIOutput1();
        const int queuedBefore = out.queuedMessageCount();
        processPendingEvents();
        if (m_generation != queueGeneration)
            return false;
        if (m_wasOpen && out.outputState() == 0)
            return false;
        // Nothing is sent before startQueue, so fewer messages means the
        // queue was emptied under us.
        return out.queuedMessageCount() >= queuedBefore;
    }

private:
    uint64_t m_generation;
    bool m_wasOpen;
};

// Whole milliseconds of a queue time, kept within what the queue holds.
int queueTimeOf(double ms)
{
    if (!(ms > 0))
        return 0;
    if (ms >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    // A tick that lies on a whole millisecond must not drop to the one
    // before it through rounding in the tempo arithmetic.
    return static_cast<int>(std::floor(ms + 1e-6));
}

bool isRelease(const TrackEvent &m)
{
    if (m.status >= noteOnFirst && m.status <= noteOnLast)
        return m.data2 == 0;
    return m.status >= noteOffFirst && m.status < noteOnFirst;
}

// A line's time in the queue's milliseconds.
int64_t lineMs(const TrackEvent &m)
{
    return roundHalfEven(static_cast<double>(m.time) * 1000.0);
}

// A note-on or a release: its channel and note number as one index, so a
// release ends only the note of its own channel.
constexpr int noteKeyCount = 16 * 128;
std::optional<int> noteKey(const TrackEvent &m)
{
    if (m.status < noteOffFirst || m.status > noteOnLast || m.data1 < 0 || m.data1 > 127)
        return std::nullopt;
    return (m.status & 0x0F) * 128 + m.data1;
}

// The notes that sound at the start point and go on after it: struck
// before it, not released before or at it, and released after it. Each
// comes as the note-on that strikes it again, in the order they were
// struck. A release with nothing sounding - a stray one, or the one the
// tune writer adds after a short last note - strikes nothing, and a note
// never released is not struck again, or it would sound on for ever.
// Reads the lines a second time: only a start past the beginning needs it,
// and playing from the beginning then pays nothing for it.
std::vector<TrackEvent> notesToStrikeAgain(const QStringList &lines, int32_t startMs)
{
    // The line that struck each note still sounding, or -1.
    std::vector<qsizetype> struckBy(noteKeyCount, -1);
    std::vector<bool> releasedLater(noteKeyCount, false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<TrackEvent> line = parseTrackEvent(lines[i]);
        if (!line)
            continue;
        const TrackEvent &m = *line;
        const int64_t ms = lineMs(m);
        const std::optional<int> key = noteKey(m);
        if (!key)
            continue;
        qsizetype &struck = struckBy[static_cast<size_t>(*key)];
        if (ms < startMs) {
            struck = isRelease(m) ? -1 : i;
            continue;
        }
        if (struck < 0 || releasedLater[static_cast<size_t>(*key)])
            continue;
        // Released at the start point, or struck there by its own line:
        // nothing is left to strike again.
        if (ms == startMs)
            struck = -1;
        else if (isRelease(m))
            releasedLater[static_cast<size_t>(*key)] = true;
    }

    std::vector<std::pair<qsizetype, TrackEvent>> strikes;
    for (int key = 0; key < noteKeyCount; ++key) {
        if (!releasedLater[static_cast<size_t>(key)])
            continue;
        TrackEvent e;
        e.status = noteOnFirst + key / 128;
        e.data1 = key % 128;
        e.data2 = restartVelocity;
        strikes.push_back({struckBy[static_cast<size_t>(key)], e});
    }
    std::sort(strikes.begin(), strikes.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<TrackEvent> result;
    result.reserve(strikes.size());
    for (const auto &[at, e] : strikes)
        result.push_back(e);
    return result;
}

void restartOutput()
{
    MidiOutput &out = MIDIOutput1();
    // Every player opens the device the user set up before it queues, so
    // the device now selected is that one; a closed output stays closed.
    const bool wasOpen = out.outputState() > 0;
    const int device = out.outputDevice();
    resetMidiOutput();
    if (wasOpen)
        openMidiOutputDevice(static_cast<int16_t>(device));
}

// A mark that sends nothing and reports the tune's end: with the metronome
// or the backing in the same queue, the queue itself never runs empty.
// An empty tune gets none: its queue runs empty as soon as it starts.
void queueTuneEnd(int timeMs)
{
    MidiOutput &out = MIDIOutput1();
    if (out.queuedMessageCount() > 0)
        out.queueMessage(timeMs, tuneEndTag, metaStatus, 0, 0);
}

void dispatchQueueEmpty(int16_t screen)
{
    auto &handlers = queueEmptyHandlers();
    if (const auto found = handlers.find(screen); found != handlers.end() && found->second) {
        // A copy: the handler may remove itself or register another.
        const std::function<void()> handler = found->second;
        handler();
        return;
    }
    switch (screen) {
    case screenMain:
    case screenTrackVolumes:
        return;
    case screenEditor:
        stopEditorPlayback();
        return;
    default:
        restartOutput();
        return;
    }
}

} // namespace

bool queueTune(const TrackLists &lists, int16_t speedChange, const InstrumentSlots &insts, int32_t startMs,
               const TrackSwitches &on)
{
    connectQueueEmptyDispatch();
    QueueingScope scope(true);
    QueueOwnership ownership;
    // Handlers that run while we queue may change or close the window the
    // lists belong to; the tune as it stood when Play was pressed plays.
    const TrackLists tune = lists;
    const InstrumentSlots instruments = insts;

    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setSpeedChange(speedChange);
    out.setMessageTag(tuneTag);
    int endTime = 0;
    qsizetype lineCount = 0;
    for (int t = 1; t <= 4; ++t)
        lineCount += tune[t].size();
    // Program changes, notes struck again at the start and the end mark
    // come on top of the lines; a few more than that cost nothing.
    out.reserveQueue(static_cast<int>(std::min<qsizetype>(lineCount + 256, std::numeric_limits<int>::max())));

    for (int t = 1; t <= 4; ++t) {
        const QStringList &lines = tune[t];
        if (t <= 3 && !lines.isEmpty() && instruments[t] >= 1 && instruments[t] <= 128) {
            out.setMessageTime(0);
            sendProgramChange(channelForTrack(instruments[t], static_cast<int16_t>(t)), instruments[t],
                              programChangeQueued);
        }
        if (!on[t])
            continue;

        // What the lines before the start point leave in force - the
        // sustain pedal held down, a pitch bend, a program changed - is
        // sent at the start, in the order it was set, so the tune sounds
        // from there as it does when played through.
        std::map<std::pair<int, int>, std::pair<qsizetype, TrackEvent>> inForce;
        bool inForceSent = startMs <= 0;
        qsizetype index = 0;
        for (const QString &line : lines) {
            const auto m = parseTrackEvent(line);
            ++index;
            if (!m)
                continue;
            const int64_t ms = lineMs(*m);
            if (ms < startMs) {
                if (const std::optional<std::pair<int, int>> key = lastingSettingKey(m->status, m->data1))
                    inForce[*key] = {index, *m};
                continue;
            }
            if (!inForceSent) {
                inForceSent = true;
                std::vector<std::pair<qsizetype, TrackEvent>> settings;
                for (const auto &[key, setting] : inForce)
                    settings.push_back(setting);
                std::sort(settings.begin(), settings.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
                for (const auto &[at, e] : settings)
                    out.queueMessage(0, tuneTag, e.status, e.data1, e.data2);
                // Struck under those settings, and before a line of the
                // start point itself can strike or release them.
                for (const TrackEvent &e : notesToStrikeAgain(lines, startMs))
                    out.queueMessage(0, tuneTag, e.status, e.data1, e.data2);
            }
            const int time =
                static_cast<int>(std::min<int64_t>(ms - startMs, std::numeric_limits<int>::max()));
            out.queueMessage(time, tuneTag, m->status, m->data1, m->data2);
            endTime = std::max(endTime, time);
        }
    }
    queueTuneEnd(endTime);
    // Events run once, for the whole tune: a window closed or another Play
    // meanwhile is seen here, while a long tune still starts at once.
    return ownership.processEventsAndKeep();
}

bool queueMidiFile(int16_t speedChange)
{
    MidiFile &file = Midifile1();
    if (file.fileName().isEmpty())
        return false;
    connectQueueEmptyDispatch();
    QueueingScope scope(false);
    QueueOwnership ownership;
    if (!ownership.processEventsAndKeep() || file.fileName().isEmpty())
        return false;

    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setSpeedChange(speedChange);

    const SmfFile &contents = file.contents();
    firstFileTrack = contents.tracks.size() == 1 ? 1 : 2;
    const double endMs = soundingLengthMs(contents);

    const std::vector<SmfTimedEvent> playOrder = eventsInPlayOrder(contents);
    // Gathered first and queued at once: the sending thread takes the
    // queue's lock too, and would otherwise contend for it on every event.
    MidiQueueBatch batch;
    batch.reserve(playOrder.size());
    // The end mark as well.
    out.reserveQueue(
        static_cast<int>(std::min<size_t>(playOrder.size() + 1, std::numeric_limits<int>::max())));
    // In play order, so that events at one tick keep the order of their
    // tracks (the queue sends equal times in the order queued).
    for (const SmfTimedEvent &timed : playOrder) {
        const SmfTrack &track = contents.tracks[timed.track];
        const SmfEvent &e = track.events[timed.index];
        // Meta events sound nothing; queued, a marker after the last note
        // (the tempo track's end) would hold the playback on in silence.
        if (e.isMeta() || e.status < noteOffFirst)
            continue;
        const int time = queueTimeOf(timed.ms);
        if (e.isSysEx()) {
            const std::string_view payload = track.payload(e);
            // A message split over several events (or an escape) cannot
            // be told whole: only complete ones go out.
            if (e.status != smfSysExStatus || payload.empty() || payload.back() != '\xF7')
                continue;
            QByteArray sysEx(1, static_cast<char>(smfSysExStatus));
            sysEx.append(payload.data(), static_cast<qsizetype>(payload.size()));
            // The same resets the live input holds back: they would undo
            // the sounds our own tunes and the metronome have set.
            if (isBlockedSysEx(sysEx))
                continue;
            batch.add(time, tuneTag, makeMidiMessage(smfSysExStatus, 0, 0, sysEx));
            continue;
        }
        batch.add(time, tuneTag, e.status, e.data1, e.data2);
    }
    out.queueMessages(batch);
    queueTuneEnd(queueTimeOf(endMs));
    tuneLen = endMs / 1000.0;
    return true;
}

bool isQueueing()
{
    return queueingDepth > 0;
}

void outputQueueEmpty()
{
    // The queue now being filled was prepared after this event was raised.
    if (isQueueing())
        return;
    static bool dispatching = false;
    static bool pending = false;
    if (dispatching) {
        pending = true;
        return;
    }
    dispatching = true;
    do {
        pending = false;
        dispatchQueueEmpty(currentScreen);
    } while (pending);
    dispatching = false;
}

void setQueueEmptyHandler(int16_t screen, std::function<void()> handler)
{
    if (handler)
        queueEmptyHandlers()[screen] = std::move(handler);
    else
        queueEmptyHandlers().erase(screen);
}

void stopEditorPlayback()
{
    if (const std::function<void()> handler = editorStopHandler())
        handler();
}

void setEditorStopPlaybackHandler(std::function<void()> handler)
{
    editorStopHandler() = std::move(handler);
}

void onMidiOutputQueueEmpty()
{
    outputQueueEmpty();
}

void connectQueueEmptyDispatch()
{
    static bool connected = false;
    if (connected)
        return;
    MidiOutput &out = MIDIOutput1();
    QObject::connect(&out, &MidiOutput::queueEmpty, &out, [] { onMidiOutputQueueEmpty(); });
    QObject::connect(&out, &MidiOutput::tagSent, &out, [](int tag) {
        if (tag == tuneEndTag)
            outputTuneEnded();
    });
    connected = true;
}

void outputTuneEnded()
{
    if (isQueueing())
        return;
    auto &handlers = tuneEndHandlers();
    if (const auto found = handlers.find(currentScreen); found != handlers.end() && found->second) {
        const std::function<void()> handler = found->second;
        handler();
    }
}

void setTuneEndHandler(int16_t screen, std::function<void()> handler)
{
    if (handler)
        tuneEndHandlers()[screen] = std::move(handler);
    else
        tuneEndHandlers().erase(screen);
}

void setQueueingPointerHandler(std::function<void(bool busy)> handler)
{
    pointerHandler() = std::move(handler);
}

} // namespace kanolu
