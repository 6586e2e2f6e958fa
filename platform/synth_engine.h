#pragma once
// The built-in synthesizer: FluidSynth with a General MIDI soundfont,
// rendering 64-frame blocks (FluidSynth's own block) at 44100 Hz.
//
// The audio goes out through FluidSynth's audio driver for whatever the
// system has (KANOLU_AUDIO_DRIVER may name the drivers to try, separated by
// commas, or "none"). Where no driver opens, a render thread paced by the monotonic
// clock stands in, so that the queue, its events and a recording behave the
// same on a machine without sound. Tests and benchmarks may instead render
// by hand, block by block.
//
// Before each block the engine applies the live messages that came in and
// every queued message whose time lies nearer the block's start than the
// next one's: the queue is timed by the count of rendered frames, so a
// message sounds within half a block of its time, however the audio thread
// is scheduled. (FluidSynth starts a voice only at its own block's start,
// so a message cannot be placed finer than that.)
//
// While nothing sounds, nothing is queued and nothing listens for the
// sound, the engine rests: the stand-in render thread sleeps until a
// message comes, and a sound card's blocks are filled with silence without
// running the synthesizer. The count of frames goes on through a rest, so
// the queue keeps its time base.
#include "core/midi_backend.h"

#include <QString>

#include <fluidsynth/types.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kanolu
{

class MidiQueue;

inline constexpr int synthSampleRate = 44100;
inline constexpr int synthBlockFrames = 64;

// KANOLU_SOUNDFONT, or the General MIDI soundfont of fluid-soundfont-gm.
QString defaultSoundfontPath();

// Sees every rendered block, on the audio thread.
class AudioTap
{
public:
    virtual ~AudioTap();
    // Interleaved stereo, frames a multiple of 64. Must not block.
    virtual void rendered(const float *interleaved, int frames) = 0;
};

struct SynthOptions {
    enum class Audio {
        Auto,    // the system's audio, else the stand-in render thread
        StandIn, // the stand-in render thread only
        Manual   // no thread: the caller renders
    };
    Audio audio = Audio::Auto;
    QString soundfont;   // empty: defaultSoundfontPath()
    bool effects = true; // reverb and chorus
};

class SynthEngine
{
public:
    explicit SynthEngine(SynthOptions options = {});
    ~SynthEngine();
    SynthEngine(const SynthEngine &) = delete;
    SynthEngine &operator=(const SynthEngine &) = delete;

    // Starts the audio and the loading of the soundfont on a thread of its
    // own, and returns at once. Fails only when the soundfont file is not
    // there. Starting again does nothing.
    bool start(QString &error);
    bool isStarted() const { return m_started; }
    // The soundfont has loaded; false for good when loading failed.
    bool isReady() const { return m_ready; }
    // For tools and tests, never the GUI: waits for the soundfont.
    bool waitUntilReady(int timeoutMs);
    QString loadError() const;
    // "pulseaudio", "alsa", ... , "stand-in" or "manual"; empty until known.
    QString audioDriverName() const;

    // Plays a message: at once on the audio thread, else before the next
    // block. Messages that come before the soundfont has loaded are kept,
    // except notes, and played once it has.
    void play(const MidiMessage &message);

    // The queue to run by the sample count; queued messages are sent
    // through sender (which logs them and notes what sounds).
    void attachQueue(std::shared_ptr<MidiQueue> queue, MidiOutputBackend *sender);
    void detachQueue();

    // A tap sees every block rendered after addTap returns and none after
    // removeTap returns.
    void addTap(AudioTap *tap);
    void removeTap(AudioTap *tap);

    // Frames of sound since the engine started, a rest included.
    int64_t framesRendered() const { return m_frame.load(std::memory_order_acquire); }

    // True once the sound has died away: no voice sounds, and the last
    // blocks (the reverb's tail too) were below anything a 16-bit file
    // can hold. Set by the audio thread after each block.
    bool isSilent() const { return m_silent.load(std::memory_order_acquire); }
    // The stand-in render thread sleeps, waiting for a message.
    bool isResting() const { return m_resting.load(std::memory_order_acquire); }
    // How many times the stand-in render thread has gone to sleep.
    int64_t rests() const { return m_rests.load(std::memory_order_acquire); }
    // For tools and tests: waits until the stand-in render thread has gone
    // to sleep more than `after` times in all.
    bool waitForRest(int64_t after, int timeoutMs);

    // Manual audio only: renders frames (a multiple of 64) as interleaved
    // stereo into out.
    void render(float *out, int frames);

private:
    static int audioCallback(void *data, int len, int nfx, float *fx[], int nout, float *out[]);
    void loadAndRun();
    bool openAudioDriver();
    void standInLoop();
    // skipped: silent frames of a rest, counted before the block.
    void renderBlock(float *left, float *right, int64_t skipped = 0);
    // Whether the next block may be left out: nothing sounds, nothing is
    // waiting to be played and nothing listens. Audio thread.
    bool canRest();
    // Any thread: something for the audio thread to do.
    void wake();
    void apply(const MidiMessage &message);
    void fillFromBlocks(float *left, float *right, int frames);

    SynthOptions m_options;
    QString m_soundfont;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_failed{false};
    mutable std::mutex m_stateMutex; // m_loadError, m_driverName, readiness waits
    std::condition_variable m_readyChanged;
    QString m_loadError;
    QString m_driverName;

    std::thread m_loader;
    std::atomic<fluid_synth_t *> m_synth{nullptr};
    fluid_settings_t *m_synthSettings = nullptr;
    fluid_settings_t *m_driverSettings = nullptr;
    fluid_audio_driver_t *m_driver = nullptr;

    std::thread m_standIn;
    std::mutex m_standInMutex;
    std::condition_variable m_standInWake;
    bool m_quit = false;          // guarded by m_standInMutex
    bool m_wakeRequested = false; // guarded by m_standInMutex
    std::condition_variable m_restBegun;
    std::atomic<bool> m_resting{false};
    std::atomic<int64_t> m_rests{0};

    std::mutex m_inboxMutex;
    std::vector<MidiMessage> m_inbox;
    // Audio thread only.
    std::vector<MidiMessage> m_renderInbox;
    std::vector<MidiMessage> m_setup; // kept until the soundfont loads
    bool m_setupPlayed = false;
    float m_carryLeft[synthBlockFrames] = {};
    float m_carryRight[synthBlockFrames] = {};
    int m_carryPos = synthBlockFrames; // frames of the carry already handed out
    int m_quietBlocks = 0;             // blocks in a row without sound
    bool m_applied = false;            // a message was played for this block
    std::atomic<bool> m_silent{true};
    std::vector<float> m_interleaved;

    std::mutex m_queueMutex; // the queue and its origin
    std::shared_ptr<MidiQueue> m_queue;
    MidiOutputBackend *m_sender = nullptr;
    uint64_t m_seenToken = 0;
    int64_t m_originFrame = 0;
    double m_originProgramMs = 0; // when the origin block was rendered, for the log

    std::mutex m_tapMutex;
    std::vector<AudioTap *> m_taps;
    std::atomic<bool> m_tapped{false};

    std::atomic<int64_t> m_frame{0};
};

// The program's synthesizer, made on first use; output and recorder share it.
std::shared_ptr<SynthEngine> sharedSynthEngine();

// The output backend over a synthesizer (devices -1 and 0).
std::shared_ptr<MidiOutputBackend> makeSynthBackend(std::shared_ptr<SynthEngine> engine);

} // namespace kanolu
