#include "platform/wav_recorder.h"

#include "core/temporary_files.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <system_error>

namespace kanolu
{

namespace
{
// Eight seconds of sound: the writer may stall that long on a slow disk
// before frames are lost.
constexpr size_t ringFloats = 2 * synthSampleRate * 8;
// Below a third of a 16-bit step as rendered: the synthesizer's silence.
// What follows the last louder sample stays silence however much the file
// is raised, so that a file ends as quietly as the sound did.
constexpr float silenceLevel = 1.0e-5f;

// Why a libsndfile call on `file` failed: the system's account of the
// errno the call left, else libsndfile's own.
QString failureReason(SNDFILE *file, int error)
{
    if (error != 0)
        return QString::fromStdString(std::generic_category().message(error));
    return QString::fromLocal8Bit(sf_strerror(file));
}
} // namespace

WavRecorder::WavRecorder(std::shared_ptr<SynthEngine> engine) : m_engine(std::move(engine)) {}

WavRecorder::~WavRecorder()
{
    discardRecording();
}

bool WavRecorder::startRecording(const QString &path, QString &message)
{
    if (m_recording) {
        message = QStringLiteral("A recording is already running.");
        return false;
    }
    QString error;
    if (!m_engine->start(error)) {
        message = QStringLiteral("Unable to record: ") + error;
        return false;
    }
    // The WAV file itself is made now, so that a folder that takes no
    // files is reported before anything plays.
    QFile wav(path);
    if (!wav.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        message = QStringLiteral("Unable to record: ") + wav.errorString();
        return false;
    }
    wav.close();
    // Named for this process, so that the file a killed program leaves is
    // known for a leftover and removed (removeStaleTemporaryFiles).
    m_floatPath = temporaryNameFor(path);
    SF_INFO info{};
    info.samplerate = synthSampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    m_file = sf_open(QFile::encodeName(m_floatPath).constData(), SFM_WRITE, &info);
    if (!m_file) {
        message = QStringLiteral("Unable to record: ") + QString::fromLocal8Bit(sf_strerror(nullptr));
        QFile::remove(path);
        return false;
    }
    m_path = path;
    m_peak = 0;
    m_soundEndFrame = 0;
    m_ring.assign(ringFloats, 0.0f);
    m_chunk.resize(ringFloats);
    m_readPos = 0;
    m_writePos = 0;
    m_overflow = false;
    m_writeFailed = false;
    m_writeFailure.clear();
    m_framesWritten = 0;
    m_ending = false;
    m_ended = false;
    m_tailFrames = 0;
    m_stop = false;
    m_writer = std::thread([this] { writeLoop(); });
    m_recording = true;
    m_engine->addTap(this);
    return true;
}

bool WavRecorder::stopRecording(QString &message)
{
    return finish(true, message);
}

void WavRecorder::discardRecording()
{
    if (!m_recording)
        return;
    QString ignored;
    finish(false, ignored);
    // Made empty as the recording started: nothing of an earlier file is
    // lost.
    QFile::remove(m_path);
}

bool WavRecorder::finish(bool keep, QString &message)
{
    if (!m_recording)
        return true;
    // Once removeTap returns the audio thread adds nothing more.
    m_engine->removeTap(this);
    m_recording = false;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_writer.join();
    errno = 0;
    const bool closed = sf_close(m_file) == 0;
    const int closeError = errno;
    m_file = nullptr;
    m_ring.clear();
    m_ring.shrink_to_fit();
    m_chunk.clear();
    m_chunk.shrink_to_fit();
    if (!closed && m_writeFailure.isEmpty())
        m_writeFailure = failureReason(nullptr, closeError);
    // A recording given up is not worth the pass over the whole sound.
    const bool written = keep && !m_writeFailed && closed && writeLevelled();
    QFile::remove(m_floatPath);
    if (!keep)
        return true;
    if (m_overflow) {
        message = QStringLiteral("The disk was too slow, and part of the sound was lost.");
        return false;
    }
    if (!written) {
        message = m_writeFailure;
        return false;
    }
    return true;
}

bool WavRecorder::writeLevelled()
{
    SF_INFO inInfo{};
    errno = 0;
    SNDFILE *in = sf_open(QFile::encodeName(m_floatPath).constData(), SFM_READ, &inInfo);
    if (!in) {
        m_writeFailure = failureReason(nullptr, errno);
        return false;
    }
    SF_INFO outInfo{};
    outInfo.samplerate = synthSampleRate;
    outInfo.channels = 2;
    outInfo.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    errno = 0;
    SNDFILE *out = sf_open(QFile::encodeName(m_path).constData(), SFM_WRITE, &outInfo);
    if (!out) {
        m_writeFailure = failureReason(nullptr, errno);
        sf_close(in);
        return false;
    }
    // The peak lands just below full scale; the clipping only guards
    // against the rounding of the last bit.
    sf_command(out, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    const double target = std::pow(10.0, wavPeakDbfs / 20.0);
    const float gain =
        m_peak > 0 ? static_cast<float>(std::min(target / static_cast<double>(m_peak), wavMaxGain)) : 1.0f;
    std::vector<float> buffer(2 * 8192);
    int64_t frame = 0;
    for (;;) {
        const sf_count_t frames = sf_readf_float(in, buffer.data(), 8192);
        if (frames <= 0)
            break;
        for (size_t i = 0; i < 2 * static_cast<size_t>(frames); ++i)
            buffer[i] = frame + static_cast<int64_t>(i / 2) < m_soundEndFrame ? buffer[i] * gain : 0.0f;
        errno = 0;
        if (sf_writef_float(out, buffer.data(), frames) != frames) {
            // A full disk: the rest would fail the same way.
            m_writeFailure = failureReason(out, errno);
            break;
        }
        frame += frames;
    }
    sf_close(in);
    errno = 0;
    const bool closed = sf_close(out) == 0;
    if (!closed && m_writeFailure.isEmpty())
        m_writeFailure = failureReason(nullptr, errno);
    return closed && m_writeFailure.isEmpty();
}

void WavRecorder::endWhenSilent(double tailSeconds)
{
    m_tailLimit.store(static_cast<int64_t>(tailSeconds * synthSampleRate), std::memory_order_release);
    m_ending.store(true, std::memory_order_release);
}

bool WavRecorder::waitForEnd(int timeoutMs)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return hasEnded(); });
}

void WavRecorder::rendered(const float *interleaved, int frames)
{
    if (m_ended.load(std::memory_order_acquire))
        return;
    if (m_ending.load(std::memory_order_acquire)) {
        // The block in which the sound has died away is the last.
        m_tailFrames += frames;
        if (m_engine->isSilent() || m_tailFrames >= m_tailLimit.load(std::memory_order_acquire)) {
            {
                std::lock_guard lock(m_mutex);
                m_ended.store(true, std::memory_order_release);
            }
            m_wake.notify_all();
        }
    }
    const size_t count = 2 * static_cast<size_t>(frames);
    const size_t write = m_writePos.load(std::memory_order_relaxed);
    const size_t read = m_readPos.load(std::memory_order_acquire);
    if (ringFloats - (write - read) < count) {
        m_overflow = true;
        return;
    }
    for (size_t i = 0; i < count; ++i)
        m_ring[(write + i) % ringFloats] = interleaved[i];
    m_writePos.store(write + count, std::memory_order_release);
}

size_t WavRecorder::drain()
{
    const size_t read = m_readPos.load(std::memory_order_relaxed);
    const size_t write = m_writePos.load(std::memory_order_acquire);
    const size_t count = write - read;
    if (count == 0)
        return 0;
    const int64_t firstFrame = m_framesWritten.load();
    for (size_t i = 0; i < count; ++i) {
        m_chunk[i] = m_ring[(read + i) % ringFloats];
        const float level = std::fabs(m_chunk[i]);
        m_peak = std::max(m_peak, level);
        if (level >= silenceLevel)
            m_soundEndFrame = firstFrame + static_cast<int64_t>(i / 2) + 1;
    }
    m_readPos.store(write, std::memory_order_release);
    const sf_count_t frames = static_cast<sf_count_t>(count / 2);
    errno = 0;
    if (sf_writef_float(m_file, m_chunk.data(), frames) != frames && !m_writeFailed) {
        m_writeFailure = failureReason(m_file, errno);
        m_writeFailed = true;
    }
    m_framesWritten += frames;
    return count;
}

void WavRecorder::writeLoop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_wake.wait_for(lock, std::chrono::milliseconds(20));
        lock.unlock();
        drain();
        lock.lock();
    }
    lock.unlock();
    drain();
}

namespace
{
WavRecorder &programRecorder()
{
    static WavRecorder recorder(sharedSynthEngine());
    return recorder;
}
} // namespace

bool startRecording(const QString &path, QString &message)
{
    return programRecorder().startRecording(path, message);
}

void discardRecording()
{
    programRecorder().discardRecording();
}

bool finishRecording(QString &message)
{
    WavRecorder &recorder = programRecorder();
    if (!recorder.isRecording())
        return true;
    recorder.endWhenSilent(wavTailSeconds);
    // Bounded as well by the clock, should the audio stall.
    const auto limit = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<int>(wavTailSeconds * 1000) + 1000);
    while (!recorder.waitForEnd(20) && std::chrono::steady_clock::now() < limit)
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return recorder.stopRecording(message);
}

} // namespace kanolu
