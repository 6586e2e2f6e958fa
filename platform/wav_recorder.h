#pragma once
// Records what the built-in synthesizer renders into a WAV file, 16-bit,
// two channels, 44100 Hz, every frame from startRecording to
// stopRecording. The synthesizer keeps rendering while the MIDI output is
// closed and opened again, so such a restart leaves no gap in the file.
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
    // Finishes the file. Fails when the file could not be written whole.
    bool stopRecording(QString &message);
    bool isRecording() const { return m_recording; }
    // Frames written so far.
    int64_t framesRecorded() const { return m_framesWritten.load(); }

    void rendered(const float *interleaved, int frames) override;

private:
    void writeLoop();
    size_t drain();

    std::shared_ptr<SynthEngine> m_engine;
    std::atomic<bool> m_recording{false};
    SNDFILE *m_file = nullptr;
    QString m_path;

    // Single producer (the audio thread), single consumer (the writer).
    std::vector<float> m_ring;
    std::atomic<size_t> m_readPos{0};
    std::atomic<size_t> m_writePos{0};
    std::atomic<bool> m_overflow{false};
    std::atomic<bool> m_writeFailed{false};
    std::atomic<int64_t> m_framesWritten{0};
    std::vector<float> m_chunk;

    std::thread m_writer;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
};

// The program's recorder over the program's synthesizer.
bool startRecording(const QString &path, QString &message);
bool stopRecording(QString &message);

} // namespace kanolu
