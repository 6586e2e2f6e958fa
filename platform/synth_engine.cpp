#include "platform/synth_engine.h"

#include "core/midi_log.h"
#include "core/midi_queue.h"

#include <QDir>
#include <QFileInfo>

#include <fluidsynth.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include <pthread.h>
#include <sched.h>

namespace kanolu
{

namespace
{
// The engine whose block this thread is rendering, if any: a message it
// sends from the queue is played at once, inside the block.
thread_local const SynthEngine *renderingEngine = nullptr;

// Messages kept until the soundfont loads; notes are dropped, as they
// would have ended before anyone heard them.
constexpr size_t maxSetupMessages = 4096;

// A third of the smallest step of a 16-bit sample: quieter is silence.
constexpr float silenceLevel = 1.0e-5f;
// Blocks in a row below that level, with no voice left, before the sound
// counts as ended: a wave passing through zero is never so quiet so long.
constexpr int quietBlocksToRest = 16;

void quietLog(int, const char *, void *) {}

void silenceFluidLog()
{
    // FluidSynth reports on stderr every audio system it could not reach and
    // every program the soundfont lacks; the engine reports what matters.
    if (qEnvironmentVariableIsSet("KANOLU_SYNTH_LOG"))
        return;
    for (int level = FLUID_PANIC; level <= FLUID_DBG; ++level)
        fluid_set_log_function(level, quietLog, nullptr);
}

bool hasSoundDevices()
{
    const QDir dir(QStringLiteral("/dev/snd"));
    return !dir.entryList({QStringLiteral("pcm*")}, QDir::System).isEmpty();
}

QStringList driverCandidates(fluid_settings_t *settings)
{
    const QByteArray chosen = qgetenv("KANOLU_AUDIO_DRIVER");
    if (!chosen.isEmpty())
        return QString::fromLatin1(chosen).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QStringList available;
    fluid_settings_foreach_option(settings, "audio.driver", &available,
                                  [](void *data, const char *, const char *option) {
                                      static_cast<QStringList *>(data)->append(QString::fromLatin1(option));
                                  });
    QStringList candidates;
    for (const char *name : {"pipewire", "pulseaudio", "alsa"}) {
        const QString driver = QString::fromLatin1(name);
        if (!available.contains(driver))
            continue;
        // Without a sound card the ALSA library prints its failure itself.
        if (driver == QLatin1String("alsa") && !hasSoundDevices())
            continue;
        candidates << driver;
    }
    return candidates;
}
} // namespace

QString defaultSoundfontPath()
{
    const QString chosen = qEnvironmentVariable("KANOLU_SOUNDFONT");
    if (!chosen.isEmpty())
        return chosen;
    return QStringLiteral("/usr/share/sounds/sf2/default-GM.sf2");
}

AudioTap::~AudioTap() = default;

SynthEngine::SynthEngine(SynthOptions options) : m_options(std::move(options))
{
    m_soundfont = m_options.soundfont.isEmpty() ? defaultSoundfontPath() : m_options.soundfont;
    m_inbox.reserve(256);
    m_renderInbox.reserve(256);
    m_interleaved.resize(2 * synthBlockFrames);
}

SynthEngine::~SynthEngine()
{
    detachQueue();
    if (m_loader.joinable())
        m_loader.join();
    if (m_driver)
        delete_fluid_audio_driver(m_driver);
    {
        std::lock_guard lock(m_standInMutex);
        m_quit = true;
    }
    m_standInWake.notify_all();
    if (m_standIn.joinable())
        m_standIn.join();
    if (fluid_synth_t *synth = m_synth.exchange(nullptr))
        delete_fluid_synth(synth);
    if (m_synthSettings)
        delete_fluid_settings(m_synthSettings);
    if (m_driverSettings)
        delete_fluid_settings(m_driverSettings);
}

bool SynthEngine::start(QString &error)
{
    if (m_started)
        return true;
    if (!QFileInfo(m_soundfont).isFile()) {
        error = QStringLiteral("The soundfont %1 was not found.").arg(m_soundfont);
        return false;
    }
    m_started = true;
    m_loader = std::thread([this] { loadAndRun(); });
    return true;
}

void SynthEngine::loadAndRun()
{
    silenceFluidLog();
    // The clock starts first, so the program's time runs while the
    // soundfont loads; the queue waits for the soundfont (see renderBlock).
    QString driverName;
    if (m_options.audio == SynthOptions::Audio::Manual) {
        driverName = QStringLiteral("manual");
    } else if (m_options.audio == SynthOptions::Audio::Auto && openAudioDriver()) {
        std::lock_guard lock(m_stateMutex);
        driverName = m_driverName;
    } else {
        driverName = QStringLiteral("stand-in");
        m_standIn = std::thread([this] { standInLoop(); });
    }
    {
        std::lock_guard lock(m_stateMutex);
        m_driverName = driverName;
    }

    m_synthSettings = new_fluid_settings();
    fluid_settings_setnum(m_synthSettings, "synth.sample-rate", synthSampleRate);
    fluid_settings_setint(m_synthSettings, "synth.reverb.active", m_options.effects ? 1 : 0);
    fluid_settings_setint(m_synthSettings, "synth.chorus.active", m_options.effects ? 1 : 0);
    fluid_synth_t *synth = new_fluid_synth(m_synthSettings);
    QString error;
    if (!synth)
        error = QStringLiteral("The synthesizer could not be started.");
    else if (fluid_synth_sfload(synth, QFile::encodeName(m_soundfont).constData(), 1) == FLUID_FAILED)
        error = QStringLiteral("The soundfont %1 could not be loaded.").arg(m_soundfont);
    if (!error.isEmpty()) {
        if (synth)
            delete_fluid_synth(synth);
        std::lock_guard lock(m_stateMutex);
        m_loadError = error;
        m_failed = true;
    } else {
        m_synth.store(synth, std::memory_order_release);
        std::lock_guard lock(m_stateMutex);
        m_ready = true;
    }
    m_readyChanged.notify_all();
    // What was kept for the sounds, and a queue that waited for them.
    wake();
}

bool SynthEngine::openAudioDriver()
{
    m_driverSettings = new_fluid_settings();
    fluid_settings_setnum(m_driverSettings, "synth.sample-rate", synthSampleRate);
    // A small buffer: a live note reaches the speaker within a few blocks.
    fluid_settings_setint(m_driverSettings, "audio.period-size", synthBlockFrames);
    fluid_settings_setint(m_driverSettings, "audio.periods", 4);
    fluid_settings_setstr(m_driverSettings, "audio.sample-format", "float");
    fluid_settings_setstr(m_driverSettings, "audio.pulseaudio.media-role", "music");
    for (const QString &name : driverCandidates(m_driverSettings)) {
        if (name == QLatin1String("none"))
            break;
        fluid_settings_setstr(m_driverSettings, "audio.driver", name.toLatin1().constData());
        m_driver = new_fluid_audio_driver2(m_driverSettings, audioCallback, this);
        if (m_driver) {
            std::lock_guard lock(m_stateMutex);
            m_driverName = name;
            return true;
        }
    }
    return false;
}

bool SynthEngine::waitUntilReady(int timeoutMs)
{
    std::unique_lock lock(m_stateMutex);
    return m_readyChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] {
        return m_ready || m_failed;
    }) && m_ready;
}

QString SynthEngine::loadError() const
{
    std::lock_guard lock(m_stateMutex);
    return m_loadError;
}

QString SynthEngine::audioDriverName() const
{
    std::lock_guard lock(m_stateMutex);
    return m_driverName;
}

void SynthEngine::play(const MidiMessage &message)
{
    if (renderingEngine == this) {
        apply(message);
        return;
    }
    {
        std::lock_guard lock(m_inboxMutex);
        m_inbox.push_back(message);
    }
    wake();
}

void SynthEngine::wake()
{
    {
        std::lock_guard lock(m_standInMutex);
        m_wakeRequested = true;
    }
    m_standInWake.notify_all();
}

void SynthEngine::attachQueue(std::shared_ptr<MidiQueue> queue, MidiOutputBackend *sender)
{
    {
        std::lock_guard lock(m_queueMutex);
        if (m_queue)
            m_queue->setDriverWake({});
        m_seenToken = queue ? queue->startToken() : 0;
        m_queue = std::move(queue);
        m_sender = sender;
        if (m_queue)
            m_queue->setDriverWake([this] { wake(); });
    }
    wake();
}

void SynthEngine::detachQueue()
{
    std::lock_guard lock(m_queueMutex);
    if (m_queue)
        m_queue->setDriverWake({});
    m_queue.reset();
    m_sender = nullptr;
}

void SynthEngine::addTap(AudioTap *tap)
{
    {
        std::lock_guard lock(m_tapMutex);
        m_taps.push_back(tap);
        m_tapped.store(true, std::memory_order_release);
    }
    wake();
}

void SynthEngine::removeTap(AudioTap *tap)
{
    std::lock_guard lock(m_tapMutex);
    m_taps.erase(std::remove(m_taps.begin(), m_taps.end(), tap), m_taps.end());
    m_tapped.store(!m_taps.empty(), std::memory_order_release);
}

void SynthEngine::apply(const MidiMessage &message)
{
    m_applied = true;
    fluid_synth_t *synth = m_synth.load(std::memory_order_acquire);
    const int status = message.status();
    const int kind = status & 0xF0;
    if (!synth) {
        if (kind != 0x80 && kind != 0x90 && m_setup.size() < maxSetupMessages)
            m_setup.push_back(message);
        return;
    }
    const uint8_t *bytes = message.data();
    const int channel = status & 0x0F;
    const int data1 = message.size() > 1 ? bytes[1] : 0;
    const int data2 = message.size() > 2 ? bytes[2] : 0;
    switch (kind) {
    case 0x80:
        fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0x90:
        if (data2 > 0)
            fluid_synth_noteon(synth, channel, data1, data2);
        else
            fluid_synth_noteoff(synth, channel, data1);
        break;
    case 0xA0:
        fluid_synth_key_pressure(synth, channel, data1, data2);
        break;
    case 0xB0:
        fluid_synth_cc(synth, channel, data1, data2);
        break;
    case 0xC0:
        fluid_synth_program_change(synth, channel, data1);
        break;
    case 0xD0:
        fluid_synth_channel_pressure(synth, channel, data1);
        break;
    case 0xE0:
        fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
        break;
    default:
        if (status == 0xF0 && message.size() > 2)
            fluid_synth_sysex(synth, reinterpret_cast<const char *>(bytes + 1), message.size() - 2, nullptr,
                              nullptr, nullptr, 0);
        break;
    }
}

void SynthEngine::renderBlock(float *left, float *right, int64_t skipped)
{
    renderingEngine = this;
    m_applied = false;
    fluid_synth_t *synth = m_synth.load(std::memory_order_acquire);
    if (synth && !m_setupPlayed) {
        m_setupPlayed = true;
        for (const MidiMessage &message : m_setup)
            apply(message);
        m_setup.clear();
    }
    {
        std::lock_guard lock(m_inboxMutex);
        m_renderInbox.swap(m_inbox);
    }
    for (const MidiMessage &message : m_renderInbox)
        apply(message);
    m_renderInbox.clear();

    const int64_t frame = m_frame.load(std::memory_order_relaxed) + skipped;
    // The queue waits for the soundfont, so a tune started during the load
    // is heard from its beginning; without any soundfont it runs silent, so
    // its tags and its end still come.
    if (synth || m_failed.load(std::memory_order_acquire)) {
        std::lock_guard lock(m_queueMutex);
        if (m_queue) {
            // Time 0 of a new start is the first block rendered after it.
            const uint64_t token = m_queue->startToken();
            if (token != m_seenToken) {
                m_seenToken = token;
                m_originFrame = frame;
                m_originProgramMs = programMilliseconds();
            }
            const int64_t relative = frame - m_originFrame;
            // Everything due before the middle of this block plays at its
            // start, the rest at the next block's: no message is more than
            // half a block early or late.
            const int64_t limitNs = static_cast<int64_t>(
                std::ceil(static_cast<double>(relative + synthBlockFrames / 2) * 1e9 / synthSampleRate));
            m_queue->dispatchBefore(limitNs, token, *m_sender, m_originProgramMs);
        }
    }
    // Once the sound has ended the synthesizer is left alone until a
    // message comes: its blocks would be silence.
    const bool quiet = m_quietBlocks >= quietBlocksToRest && !m_applied;
    bool sounds = false;
    if (synth && !quiet) {
        fluid_synth_write_float(synth, synthBlockFrames, left, 0, 1, right, 0, 1);
        for (int i = 0; i < synthBlockFrames && !sounds; ++i)
            sounds = std::fabs(left[i]) >= silenceLevel || std::fabs(right[i]) >= silenceLevel;
        sounds = sounds || fluid_synth_get_active_voice_count(synth) > 0;
    } else {
        std::fill(left, left + synthBlockFrames, 0.0f);
        std::fill(right, right + synthBlockFrames, 0.0f);
    }
    if (sounds)
        m_quietBlocks = 0;
    else if (m_quietBlocks < quietBlocksToRest)
        ++m_quietBlocks;
    m_silent.store(m_quietBlocks >= quietBlocksToRest, std::memory_order_release);
    {
        std::lock_guard lock(m_tapMutex);
        if (!m_taps.empty()) {
            for (int i = 0; i < synthBlockFrames; ++i) {
                m_interleaved[2 * i] = left[i];
                m_interleaved[2 * i + 1] = right[i];
            }
            for (AudioTap *tap : m_taps)
                tap->rendered(m_interleaved.data(), synthBlockFrames);
        }
    }
    m_frame.store(frame + synthBlockFrames, std::memory_order_release);
    renderingEngine = nullptr;
}

bool SynthEngine::canRest()
{
    if (!m_silent.load(std::memory_order_acquire) || m_tapped.load(std::memory_order_acquire))
        return false;
    if (m_synth.load(std::memory_order_acquire) && !m_setupPlayed)
        return false;
    {
        std::lock_guard lock(m_inboxMutex);
        if (!m_inbox.empty())
            return false;
    }
    std::lock_guard lock(m_queueMutex);
    // A new start takes its origin from the next block; a running queue
    // with nothing in it keeps its time by the frames counted in the rest.
    return !m_queue || (m_queue->startToken() == m_seenToken && !m_queue->nextDueNs(m_seenToken));
}

void SynthEngine::fillFromBlocks(float *left, float *right, int frames)
{
    int done = 0;
    while (done < frames) {
        if (m_carryPos == synthBlockFrames) {
            if (frames - done >= synthBlockFrames) {
                renderBlock(left + done, right + done);
                done += synthBlockFrames;
                continue;
            }
            renderBlock(m_carryLeft, m_carryRight);
            m_carryPos = 0;
        }
        const int count = std::min(frames - done, synthBlockFrames - m_carryPos);
        std::memcpy(left + done, m_carryLeft + m_carryPos, sizeof(float) * static_cast<size_t>(count));
        std::memcpy(right + done, m_carryRight + m_carryPos, sizeof(float) * static_cast<size_t>(count));
        m_carryPos += count;
        done += count;
    }
}

int SynthEngine::audioCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[])
{
    (void)nfx;
    (void)fx;
    auto *engine = static_cast<SynthEngine *>(data);
    if (nout < 2)
        return FLUID_FAILED;
    engine->fillFromBlocks(out[0], out[1], len);
    return FLUID_OK;
}

void SynthEngine::standInLoop()
{
    // As FluidSynth does for its own audio threads: real-time priority where
    // the system grants it, so a busy machine does not make notes late.
    sched_param param{};
    param.sched_priority = 60;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
    using Clock = std::chrono::steady_clock;
    const auto blockTime = std::chrono::nanoseconds(1000000000LL * synthBlockFrames / synthSampleRate);
    float left[synthBlockFrames];
    float right[synthBlockFrames];
    auto origin = Clock::now();
    int64_t blocks = 0;
    int64_t skipped = 0;
    bool woken = false;
    std::unique_lock lock(m_standInMutex);
    while (!m_quit) {
        const auto due = origin + blocks * blockTime;
        // The message that ends a rest plays at once, even when the rest
        // was shorter than a block: that block then comes a little ahead
        // of its time, as a sound card's buffer would be. Never more than
        // one block ahead, though: a burst of messages, each waking a rest
        // (all notes off is 2048 of them), would otherwise move the clock
        // a block ahead for each, and the thread would then sleep for
        // seconds, with a tune's notes waiting.
        const auto renderAt = woken ? due - blockTime : due;
        if (Clock::now() < renderAt) {
            m_standInWake.wait_until(lock, renderAt);
            continue;
        }
        // What comes from here on wakes a rest below.
        m_wakeRequested = false;
        lock.unlock();
        renderBlock(left, right, skipped);
        skipped = 0;
        woken = false;
        ++blocks;
        // After a long stall (a suspended machine) the clock is taken up
        // afresh rather than caught up in a burst.
        if (Clock::now() - due > std::chrono::milliseconds(250)) {
            origin = Clock::now();
            blocks = 0;
        }
        const bool rest = canRest();
        lock.lock();
        if (!rest || m_wakeRequested || m_quit)
            continue;
        m_rests.fetch_add(1, std::memory_order_acq_rel);
        m_resting.store(true, std::memory_order_release);
        m_restBegun.notify_all();
        m_standInWake.wait(lock, [this] { return m_wakeRequested || m_quit; });
        m_resting.store(false, std::memory_order_release);
        woken = true;
        // The silent blocks of the rest are counted, not rendered, and the
        // message that ended it plays in the block rendered now.
        const int64_t missed = (Clock::now() - (origin + blocks * blockTime)) / blockTime;
        if (missed > 0) {
            skipped = missed * synthBlockFrames;
            blocks += missed;
        }
    }
}

bool SynthEngine::waitForRest(int64_t after, int timeoutMs)
{
    std::unique_lock lock(m_standInMutex);
    return m_restBegun.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return rests() > after; });
}

void SynthEngine::render(float *out, int frames)
{
    float left[synthBlockFrames];
    float right[synthBlockFrames];
    for (int done = 0; done + synthBlockFrames <= frames; done += synthBlockFrames) {
        renderBlock(left, right);
        for (int i = 0; i < synthBlockFrames; ++i) {
            out[2 * (done + i)] = left[i];
            out[2 * (done + i) + 1] = right[i];
        }
    }
}

namespace
{
class SynthBackend : public MidiOutputBackend
{
public:
    explicit SynthBackend(std::shared_ptr<SynthEngine> engine) : m_engine(std::move(engine)) {}
    ~SynthBackend() override { m_engine->detachQueue(); }

    bool open(int port, QString &error) override
    {
        (void)port;
        if (!m_engine->start(error))
            return false;
        m_open = true;
        return true;
    }
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool runsQueue() const override { return true; }
    void attachQueue(std::shared_ptr<MidiQueue> queue) override
    {
        m_engine->attachQueue(std::move(queue), this);
    }
    void detachQueue() override { m_engine->detachQueue(); }

protected:
    void write(const MidiMessage &message) override { m_engine->play(message); }

private:
    std::shared_ptr<SynthEngine> m_engine;
    std::atomic<bool> m_open{false};
};
} // namespace

std::shared_ptr<SynthEngine> sharedSynthEngine()
{
    static std::mutex mutex;
    static std::shared_ptr<SynthEngine> engine;
    std::lock_guard lock(mutex);
    if (!engine)
        engine = std::make_shared<SynthEngine>();
    return engine;
}

std::shared_ptr<MidiOutputBackend> makeSynthBackend(std::shared_ptr<SynthEngine> engine)
{
    return std::make_shared<SynthBackend>(std::move(engine));
}

} // namespace kanolu
