#include "core/timekeeping_scheduler.h"

#include "core/backing_files.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_output.h"
#include "core/note_capture.h"
#include "core/numbers.h"
#include "core/session_state.h"
#include "core/tune_store.h"

#include <QObject>
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace kanolu
{

int16_t metroRate = 0;
int16_t backingRate = 0;
double timeKeepStart = 0;
int32_t nextEventMs = 0;
int16_t patternPos = 1;
double lastTuneEventTime = 0;
int16_t lightIndex = 1;
int16_t lastFlashTag = -1;
int16_t litBeatLight = 0;
int16_t recordBacking = 0;
bool backingRecordStarted = false;
int16_t backingStartPos = 0;
double backingStartTimer = 0;

namespace
{

constexpr int noteOnChannel16 = 0x9F;
constexpr int noteOnChannel10 = 0x99;
// Far more than six seconds can ever need; a bound against a caller's
// runaway number of seconds.
constexpr int64_t maxTicksPerCall = 2000;
// The tick count is started again on a first beat before it can overflow.
constexpr int16_t tickCountWrap = 24000;
// Far more positions than six seconds of any pattern hold.
constexpr size_t maxTaggedPositions = 100000;

// Bumped by every start: a queueing that finds it changed after events
// ran knows its run was replaced.
uint64_t runGeneration = 0;

// A tagged backing position in the order queued, which is the order the
// output sends and reports them: the report of a tag is matched to the
// queue time it was given.
struct TaggedPosition {
    int16_t position;
    int32_t timeMs;
};
std::deque<TaggedPosition> &taggedPositions()
{
    static std::deque<TaggedPosition> positions;
    return positions;
}

std::function<void(int16_t)> &beatLightsHandler()
{
    static std::function<void(int16_t)> handler;
    return handler;
}

bool isRate(int rate)
{
    return rate >= minTimeKeepRate && rate <= maxTimeKeepRate;
}

int16_t barBeats()
{
    return beatsPerBar >= 1 ? beatsPerBar : 4;
}

int32_t addMs(int32_t ms, double step)
{
    return static_cast<int32_t>(roundHalfEven(static_cast<double>(ms) + step));
}

void notifyBeatLights()
{
    if (auto &handler = beatLightsHandler()) {
        const std::function<void(int16_t)> copy = handler;
        copy(litBeatLight);
    }
}

void resetRun()
{
    ++runGeneration;
    patternPos = 1;
    nextEventMs = 0;
    lastTuneEventTime = 0;
    lightIndex = 1;
    lastFlashTag = -1;
    taggedPositions().clear();
}

// The queue's time 0 is the moment startQueue runs, not the moment the
// start began: events ran while the first seconds were queued.
void startQueueNow()
{
    const double shift = monotonicSeconds() - timeKeepStart;
    timeKeepStart += shift;
    lastTuneEventTime += shift;
    MIDIOutput1().startQueue();
}

double seconds(int32_t ms)
{
    return static_cast<double>(ms) / 1000.0;
}

// The queue time at which a tick due `realMs` after the queue's start
// sounds then: a tune sharing the queue may have set a speed change, and
// the timekeeping keeps its own rate whatever the tune's speed.
int queueTimeFor(int32_t realMs)
{
    const int speed = MIDIOutput1().speedChange();
    const double ms = std::max(0, realMs);
    const double scaled = speed >= 0 ? ms * (100.0 + speed) / 100.0 : ms * 100.0 / (100.0 - speed);
    return static_cast<int>(std::min<double>(roundHalfEven(scaled), std::numeric_limits<int>::max()));
}

double subBeatSecs()
{
    return 60.0 / backingRate / backingPattern.subBeatsPerBeat;
}

// With the output closed nothing is ever reported: the oldest entries go.
void rememberTaggedPosition(int16_t position, int32_t timeMs)
{
    auto &queued = taggedPositions();
    if (queued.size() >= maxTaggedPositions)
        queued.pop_front();
    queued.push_back({position, timeMs});
}

// When the reported position was sent: the queue time it was given, and
// never later than now (the device clock may run a hair ahead of ours).
double sentTimeOf(int16_t position, double now)
{
    auto &queued = taggedPositions();
    while (!queued.empty() && queued.front().position != position)
        queued.pop_front();
    if (queued.empty())
        return now;
    const double sent = timeKeepStart + seconds(queued.front().timeMs);
    queued.pop_front();
    return std::min(sent, now);
}

} // namespace

void queueMetronomeTicks(float secs, bool continuing)
{
    if (!isRate(metroRate))
        return;
    const double beat = 60.0 / metroRate;
    int64_t n = wholePart(static_cast<double>(secs) / beat + 0.5);
    if (continuing)
        ++n;
    n = std::clamp<int64_t>(n, 0, maxTicksPerCall);

    MidiOutput &out = MIDIOutput1();
    for (int64_t i = 1; i <= n; ++i) {
        const bool firstBeat = (patternPos - 1) % barBeats() == 0;
        out.queueMessage(queueTimeFor(nextEventMs), static_cast<int>(i), noteOnChannel16, metronomeNote,
                         firstBeat ? accentVelocity : beatVelocity);
        lastTuneEventTime = seconds(nextEventMs) + timeKeepStart;
        nextEventMs = addMs(nextEventMs, beat * 1000.0);
        ++patternPos;
        if (patternPos > tickCountWrap && (patternPos - 1) % barBeats() == 0)
            patternPos = 1;
    }
    processPendingEvents();
}

void queueBackingBar()
{
    const BackingPattern &pattern = backingPattern;
    const double sub = subBeatSecs();
    MidiOutput &out = MIDIOutput1();
    for (int16_t p = std::max<int16_t>(patternPos, 1); p <= pattern.patternPositions; ++p) {
        const auto position = static_cast<size_t>(p);
        const auto offset =
            static_cast<int32_t>(wholePart((pattern.positionSubBeat[position] - 1) * 1000.0 * sub));
        const int32_t timeMs = nextEventMs + offset;
        bool tagged = false;
        for (size_t k = 1; k <= maxPositionNotes; ++k) {
            const int16_t note = pattern.positionNotes[position][k];
            if (note < 0)
                continue;
            out.queueMessage(queueTimeFor(timeMs), tagged ? 0 : p, noteOnChannel10, note,
                             pattern.positionVelocities[position][k]);
            if (!tagged)
                rememberTaggedPosition(p, timeMs);
            tagged = true;
            lastTuneEventTime = seconds(timeMs) + timeKeepStart;
        }
        patternPos = static_cast<int16_t>(p + 1);
    }
    patternPos = 1;
    nextEventMs = addMs(nextEventMs, sub * 1000.0 * pattern.patternSubBeats);
    processPendingEvents();
}

void queueBackingBars(float secs, bool continuing)
{
    if (!isRate(backingRate) || !isPlayablePattern(backingPattern))
        return;
    const double bar = subBeatSecs() * backingPattern.patternSubBeats;
    int64_t n = wholePart(static_cast<double>(secs) / bar + 0.5);
    n = std::clamp<int64_t>(n, continuing ? 3 : 1, maxTicksPerCall);

    const uint64_t generation = runGeneration;
    const bool wasOn = backingOn;
    for (int64_t i = 0; i < n; ++i) {
        queueBackingBar();
        // A Stop or another Start ran while events were let through.
        if (generation != runGeneration || (wasOn && !backingOn))
            return;
    }
}

void onMidiOutputTagSent(int32_t tag)
{
    // Tags below 1 are a tune's messages and its end, played beside.
    if (metroOn) {
        if (tag >= 1)
            advanceBeatLights();
        return;
    }
    if (!backingOn)
        return;
    const BackingPattern &pattern = backingPattern;
    if (tag < 1 || tag > pattern.patternPositions || !isRate(backingRate) || !isPlayablePattern(pattern))
        return;
    auto p = static_cast<int16_t>(tag);
    const double now = monotonicSeconds();
    double sent = sentTimeOf(p, now);

    if (recordBacking == 1) {
        // A note played before the rhythm came round has already started
        // the recording: its clock must run on from that note, and the
        // rhythm track starts here. A recording stopped meanwhile stays
        // stopped.
        const bool armed = tuneState == stateArmed;
        if (p == 1 && !backingRecordStarted && (armed || tuneState == stateRecording)) {
            backingRecordStarted = true;
            backingStartPos = 1;
            backingStartTimer = sent;
            if (armed)
                startRecordingClock(sent);
        }
    } else if (recordBacking == 2) {
        if (tuneState == stateRecording && !backingRecordStarted) {
            backingRecordStarted = true;
            // The report may come in after the first note although the
            // position was sent before it: the rhythm track then starts
            // with the first position that sounded in the recording.
            int16_t start = p;
            const double sub = subBeatSecs();
            while (recordStart >= 0 && sent < recordStart) {
                sent += pattern.subBeatsToNext(start) * sub;
                start = pattern.nextPosition(start);
            }
            backingStartPos = start;
            backingStartTimer = sent;
        }
    }

    const int16_t subBeat = pattern.positionSubBeat[static_cast<size_t>(p)];
    if ((subBeat - 1) % pattern.subBeatsPerBeat == 0) {
        lastFlashTag = p;
        lightIndex = static_cast<int16_t>(((subBeat - 1) / pattern.subBeatsPerBeat) % barBeats() + 1);
        advanceBeatLights();
    }
}

void connectTagSentDispatch()
{
    static bool connected = false;
    if (connected)
        return;
    connected = true;
    QObject::connect(&MIDIOutput1(), &MidiOutput::tagSent, [](int tag) { onMidiOutputTagSent(tag); });
}

void advanceBeatLights()
{
    const int16_t beats = barBeats();
    if (lightIndex < 1 || lightIndex > beats)
        lightIndex = 1;
    litBeatLight = lightIndex;
    lightIndex = static_cast<int16_t>(lightIndex >= beats ? 1 : lightIndex + 1);
    notifyBeatLights();
}

void clearBeatLights()
{
    litBeatLight = 0;
    notifyBeatLights();
}

void setBeatLightsHandler(std::function<void(int16_t litLight)> handler)
{
    beatLightsHandler() = std::move(handler);
}

bool startMetronomeQueue(int16_t rate, int16_t beats)
{
    if (!isRate(rate))
        return false;
    connectTagSentDispatch();
    metroOn = true;
    resetRun();
    const uint64_t generation = runGeneration;
    timeKeepStart = monotonicSeconds();
    metroRate = rate;
    tuneBeatRate = rate;
    sendProgramChange(metronomeChannel, metronomeInstrument, programChangeNow);
    beatsPerBar = beats == 3 ? 3 : 4;

    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setSpeedChange(0);
    queueMetronomeTicks(timeKeepAheadSecs, true);
    if (generation != runGeneration || !metroOn)
        return false;
    startQueueNow();
    return true;
}

bool startBackingQueue(int16_t rate)
{
    if (!isRate(rate) || !isPlayablePattern(backingPattern))
        return false;
    connectTagSentDispatch();
    backingOn = true;
    resetRun();
    const uint64_t generation = runGeneration;
    timeKeepStart = monotonicSeconds();
    backingRate = rate;
    tuneBeatRate = rate;
    beatsPerBar = backingBeatsPerBar(backingPattern);

    MidiOutput &out = MIDIOutput1();
    out.prepareQueue();
    out.setSpeedChange(0);
    queueBackingBars(timeKeepAheadSecs, true);
    if (generation != runGeneration || !backingOn)
        return false;
    startQueueNow();
    return true;
}

void startQueueWithTimeKeeping()
{
    MidiOutput &out = MIDIOutput1();
    if (!metroOn && !backingOn) {
        out.startQueue();
        return;
    }
    const uint64_t generation = runGeneration;
    const double now = monotonicSeconds();
    // Where the running timekeeping stands, on its old time base.
    const double nowMs = (now - timeKeepStart) * 1000.0;
    if (metroOn && isRate(metroRate)) {
        // Back from the next tick to be queued to the first one not yet
        // due: its place in the bar and its time are kept.
        const double beat = 60000.0 / metroRate;
        while (nextEventMs - beat >= nowMs) {
            nextEventMs = addMs(nextEventMs, -beat);
            if (patternPos <= 1)
                patternPos = static_cast<int16_t>(patternPos + barBeats());
            --patternPos;
        }
        lightIndex = static_cast<int16_t>((patternPos - 1) % barBeats() + 1);
    } else if (backingOn && isRate(backingRate) && isPlayablePattern(backingPattern)) {
        // Back to the bar that is sounding, then on to its first position
        // not yet due.
        const double sub = subBeatSecs() * 1000.0;
        const double bar = sub * backingPattern.patternSubBeats;
        while (nextEventMs > nowMs)
            nextEventMs = addMs(nextEventMs, -bar);
        patternPos = 1;
        while (patternPos <= backingPattern.patternPositions &&
               nextEventMs + wholePart((backingPattern.positionSubBeat[static_cast<size_t>(patternPos)] - 1) *
                                       sub) <
                   nowMs)
            ++patternPos;
        if (patternPos > backingPattern.patternPositions) {
            patternPos = 1;
            nextEventMs = addMs(nextEventMs, bar);
        }
    }
    // The new queue's time 0 is now.
    nextEventMs = static_cast<int32_t>(roundHalfEven(nextEventMs - nowMs));
    timeKeepStart = now;
    lastTuneEventTime = now;
    taggedPositions().clear();
    if (metroOn)
        queueMetronomeTicks(timeKeepAheadSecs, true);
    else
        queueBackingBars(timeKeepAheadSecs, true);
    // A Stop while the ticks were queued owns the queue now.
    if (generation != runGeneration || (!metroOn && !backingOn) || out.outputState() == 0)
        return;
    startQueueNow();
}

void topUpTimeKeeping()
{
    auto left = static_cast<float>(lastTuneEventTime - monotonicSeconds());
    if (left < 0)
        left = 1; // the queue has fallen behind
    if (!(left > 0 && left < timeKeepAheadSecs))
        return;
    if (metroOn)
        queueMetronomeTicks(timeKeepAheadSecs - left, false);
    else if (backingOn)
        queueBackingBars(timeKeepAheadSecs - left, false);
}

bool continueTimeKeeping()
{
    if (metroOn) {
        queueMetronomeTicks(timeKeepAheadSecs, true);
        return true;
    }
    if (backingOn) {
        queueBackingBars(timeKeepAheadSecs, true);
        return true;
    }
    return false;
}

std::optional<int16_t> timeKeepRateOf(const QString &text)
{
    if (text.trimmed().isEmpty())
        return defaultTimeKeepRate;
    const double value = leadingNumber(text);
    if (!(value >= minTimeKeepRate - 1 && value <= maxTimeKeepRate + 1))
        return std::nullopt;
    const int64_t rate = roundHalfEven(value);
    if (!isRate(static_cast<int>(rate)))
        return std::nullopt;
    return static_cast<int16_t>(rate);
}

int16_t steppedTimeKeepRate(const QString &text, bool goingUp)
{
    if (text.trimmed().isEmpty())
        return defaultTimeKeepRate;
    const double number = leadingNumber(text);
    const double value = std::isfinite(number) ? std::clamp(number, -30000.0, 30000.0) : 0.0;
    const auto current = static_cast<int16_t>(roundHalfEven(value));
    if (goingUp)
        return current > maxTimeKeepRate - 11 ? maxTimeKeepRate : static_cast<int16_t>(current + 10);
    return current < minTimeKeepRate + 11 ? minTimeKeepRate : static_cast<int16_t>(current - 10);
}

} // namespace kanolu
