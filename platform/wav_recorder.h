#pragma once
// Records what the built-in synthesizer renders into a WAV file, 16-bit,
// two channels, 44100 Hz, every frame from startRecording to
// stopRecording, or to the end of the sound after endWhenSilent. The synthesizer keeps rendering while the
// MIDI output is closed and opened again, so such a restart leaves no gap in the file.
//
// The synthesizer plays softly, leaving room for many voices at once, so
// the finished file is brought to the level of other music: its loudest
// sample lies at wavPeakDbfs (never clipped), whatever the tune. Until
// stopRecording the sound goes, unscaled, to a file of floating-point
// samples beside the WAV file, which is then written from it.
//
// The audio thread only copies each block into a ring; a thread of the
// recorder's own writes the file.
#include "platform/synth_engine.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace kanolu
{

class WavRecorder : public AudioTap
{
public:
    explicit WavRecorder(std::shared_ptr<SynthEngine> engine);
    ~WavRecorder() override;

    // Creates the file (replacing one of that name) and starts the
    // synthesizer when it does not run yet. On failure message says why.
    bool startRecording(const QString &path, QString &message);
    // Lets the last notes ring: the recording goes on until the
    // synthesizer is silent, or for tailSeconds at most, and then takes no
    // more sound. stopRecording then finishes the file.
    void endWhenSilent(double tailSeconds);
    bool hasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // Waits up to timeoutMs for that end; true when it has come.
    bool waitForEnd(int timeoutMs);
    // Finishes the file. Fails when the file could not be written whole;
    // message then says why (the system's reason, "No space left on
    // device"), naming no file: the caller knows the one the user asked for.
    bool stopRecording(QString &message);
    // Ends the recording and removes its files.
    void discardRecording();
    bool isRecording() const { return m_recording; }
    // Frames written so far.
    int64_t framesRecorded() const { return m_framesWritten.load(); }

    void rendered(const float *interleaved, int frames) override;

private:
    // Stops taking sound and finishes the file, or only stops when the
    // recording is not kept.
    bool finish(bool keep, QString &message);
    void writeLoop();
    size_t drain();

    // Writes the WAV file from the floating-point one, at its level.
    bool writeLevelled();

    std::shared_ptr<SynthEngine> m_engine;
    std::atomic<bool> m_recording{false};
    SNDFILE *m_file = nullptr; // the floating-point file
    QString m_path;
    QString m_floatPath;
    float m_peak = 0;            // writer thread, until stopRecording
    int64_t m_soundEndFrame = 0; // after the last frame with sound; writer thread

    // Single producer (the audio thread), single consumer (the writer).
    std::vector<float> m_ring;
    std::atomic<size_t> m_readPos{0};
    std::atomic<size_t> m_writePos{0};
    std::atomic<bool> m_overflow{false};
    std::atomic<bool> m_writeFailed{false};
    QString m_writeFailure; // why; writer thread, until stopRecording
    std::atomic<int64_t> m_framesWritten{0};
    std::atomic<bool> m_ending{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int64_t> m_tailLimit{0}; // frames
    int64_t m_tailFrames = 0;            // audio thread
    std::vector<float> m_chunk;

    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

// The longest a recording goes on after the music for its sound to die away.
inline constexpr double wavTailSeconds = 3.0;
// The loudest sample of a finished WAV file, in decibels below full scale.
inline constexpr double wavPeakDbfs = -1.0;
// Near-silence is not raised by more than this factor (40 dB), so that a
// file holding only the last breath of a reverb does not become a roar.
inline constexpr double wavMaxGain = 100.0;

// The program's recorder over the program's synthesizer.
bool startRecording(const QString &path, QString &message);
// Ends at once and removes what was recorded.
void discardRecording();
// Lets the sound die away first (wavTailSeconds at most), keeping the
// windows painted meanwhile but taking no input.
bool finishRecording(QString &message);

} // namespace kanolu
