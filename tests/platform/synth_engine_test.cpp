// The built-in synthesizer with the small TimGM6mb soundfont. Most tests
// render by hand, block by block, so the sample positions are exact; one
// runs the stand-in render thread that replaces a sound card.
#include "core/midi_backend.h"
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "platform/synth_engine.h"
#include "platform/wav_recorder.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace kanolu;

namespace
{
const QString testSoundfont = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");

std::shared_ptr<SynthEngine> readyEngine(SynthOptions::Audio audio)
{
    SynthOptions options;
    options.audio = audio;
    options.soundfont = testSoundfont;
    options.effects = false; // silence is then exactly 0
    auto engine = std::make_shared<SynthEngine>(options);
    QString error;
    EXPECT_TRUE(engine->start(error)) << error.toStdString();
    EXPECT_TRUE(engine->waitUntilReady(30000)) << engine->loadError().toStdString();
    return engine;
}

std::vector<float> renderFrames(SynthEngine &engine, int frames)
{
    std::vector<float> out(2 * static_cast<size_t>(frames));
    engine.render(out.data(), frames);
    return out;
}

// The first frame with any sound, or -1.
int64_t firstSoundingFrame(const std::vector<float> &interleaved)
{
    for (size_t i = 0; i < interleaved.size(); ++i)
        if (interleaved[i] != 0.0f)
            return static_cast<int64_t>(i / 2);
    return -1;
}

// Waits, with a bound, for what another thread brings about.
bool waitUntil(const std::function<bool()> &done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < end)
        std::this_thread::yield();
    return done();
}

class RecordingTap : public AudioTap
{
public:
    void rendered(const float *interleaved, int frames) override
    {
        for (int i = 0; i < 2 * frames; ++i)
            peak = std::max(peak.load(), std::fabs(interleaved[i]));
        blocks.count();
    }
    std::atomic<float> peak{0};

    // Counts the blocks seen, and lets a test wait for a number of them.
    struct Counter {
        void count()
        {
            std::lock_guard lock(mutex);
            ++seen;
            changed.notify_all();
        }
        bool wait(int n)
        {
            std::unique_lock lock(mutex);
            const int until = seen + n;
            return changed.wait_for(lock, std::chrono::seconds(10), [&] { return seen >= until; });
        }
        std::mutex mutex;
        std::condition_variable changed;
        int seen = 0;
    } blocks;
};
} // namespace

TEST(SynthEngine, ANoteOnMakesSound)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    EXPECT_EQ(engine->audioDriverName(), QStringLiteral("manual"));
    EXPECT_EQ(firstSoundingFrame(renderFrames(*engine, 640)), -1);
    engine->play(*makeMidiMessage(0x90, 60, 100, {}));
    const auto sound = renderFrames(*engine, 4410);
    // Played before a block, it sounds from that block's first frames.
    const int64_t onset = firstSoundingFrame(sound);
    ASSERT_GE(onset, 0);
    EXPECT_LT(onset, synthBlockFrames);
}

TEST(SynthEngine, AQueuedNoteSoundsAtTheBlockStartNearestItsTime)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    struct Case {
        int speed;
        int ms;
        int64_t block; // the nearest block start
    };
    // 100 ms is frame 4410: 6 frames before the block from 4416, 58 after
    // the one from 4352. At speed +100, 1000 ms plays at 500 ms, frame
    // 22050, 30 before 22080. 3 ms is frame 132.3, nearer 128 than 192.
    for (const Case c : {Case{0, 100, 4416}, Case{100, 1000, 22080}, Case{-100, 50, 4416}, Case{0, 0, 0},
                         Case{0, 1, 64}, Case{0, 3, 128}}) {
        out.prepareQueue();
        out.setSpeedChange(c.speed);
        out.queueMessage(c.ms, 1, 0x90, 60, 100);
        out.queueMessage(c.ms + 5, 2, 0x80, 60, 0);
        out.startQueue();
        const auto sound = renderFrames(*engine, synthSampleRate);
        const double dueFrame = static_cast<double>(scaledQueueTimeNs(c.ms, c.speed)) * synthSampleRate / 1e9;
        EXPECT_LE(std::fabs(static_cast<double>(c.block) - dueFrame), synthBlockFrames / 2.0);
        const int64_t onset = firstSoundingFrame(sound);
        EXPECT_GE(onset, c.block) << c.speed << " " << c.ms;
        EXPECT_LT(onset, c.block + synthBlockFrames) << c.speed << " " << c.ms;
        // Let the note die away before the next case.
        out.sendMessage(0xB0, 120, 0);
        renderFrames(*engine, 4 * synthBlockFrames);
    }
}

TEST(SynthEngine, OnceTheSoundHasDiedAwayTheNextMessageSoundsInTheNextBlock)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    engine->play(*makeMidiMessage(0x90, 60, 100, {}));
    EXPECT_GE(firstSoundingFrame(renderFrames(*engine, 4410)), 0);
    EXPECT_FALSE(engine->isSilent());
    engine->play(*makeMidiMessage(0x80, 60, 0, {}));
    // The release rings on, and then the engine finds the sound ended.
    int blocks = 0;
    while (!engine->isSilent() && blocks < 10 * synthSampleRate / synthBlockFrames) {
        renderFrames(*engine, synthBlockFrames);
        ++blocks;
    }
    ASSERT_TRUE(engine->isSilent());
    EXPECT_GT(blocks, 16);
    EXPECT_EQ(firstSoundingFrame(renderFrames(*engine, 4410)), -1);
    engine->play(*makeMidiMessage(0x90, 64, 100, {}));
    const auto sound = renderFrames(*engine, synthBlockFrames);
    EXPECT_GE(firstSoundingFrame(sound), 0);
    EXPECT_FALSE(engine->isSilent());
}

TEST(SynthEngine, TheStandInThreadRestsWhileNothingSoundsAndWakesForAMessage)
{
    auto engine = readyEngine(SynthOptions::Audio::StandIn);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    ASSERT_TRUE(engine->waitForRest(0, 10000));

    // A live note wakes it; it rests again once the note has died away.
    const int64_t before = engine->framesRendered();
    out.sendMessage(0x90, 60, 100);
    ASSERT_TRUE(waitUntil([&] { return !engine->isSilent(); }));
    int64_t rests = engine->rests();
    out.sendMessage(0x80, 60, 0);
    ASSERT_TRUE(engine->waitForRest(rests, 10000));
    EXPECT_TRUE(engine->isSilent());
    // The release rang on for its time.
    EXPECT_GT(engine->framesRendered(), before + synthSampleRate / 2);

    // A queue that has run empty rests it too, with its time base kept:
    // a message queued later for a time already passed goes out at once.
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    QSignalSpy tags(&out, &MidiOutput::tagSent);
    out.prepareQueue();
    out.queueMessage(0, 1, 0xC0, 0, 0);
    rests = engine->rests();
    out.startQueue();
    ASSERT_TRUE(empty.wait(10000));
    ASSERT_TRUE(engine->waitForRest(rests, 10000));
    rests = engine->rests();
    out.queueMessage(0, 2, 0x90, 60, 100);
    out.queueMessage(0, 3, 0x80, 60, 0);
    // The first may go out before the second is queued.
    while (tags.size() < 3 && tags.wait(10000)) {
    }
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[2][0].toInt(), 3);
    ASSERT_TRUE(engine->waitForRest(rests, 10000));

    // While something listens to the sound it renders on.
    RecordingTap tap;
    engine->addTap(&tap);
    EXPECT_TRUE(tap.blocks.wait(8));
    EXPECT_FALSE(engine->isResting());
    engine->removeTap(&tap);
}

TEST(SynthEngine, MessagesBeforeTheSoundfontLoadsAreKeptExceptNotes)
{
    SynthOptions options;
    options.audio = SynthOptions::Audio::Manual;
    options.soundfont = testSoundfont;
    options.effects = false;
    SynthEngine engine(options);
    // A program change before start has to survive until the font is there;
    // a note that early is dropped rather than sounding late.
    engine.play(*makeMidiMessage(0xC0, 73, 0, {})); // flute
    engine.play(*makeMidiMessage(0x90, 72, 100, {}));
    std::vector<float> early(2 * 640);
    engine.render(early.data(), 640);
    QString error;
    ASSERT_TRUE(engine.start(error));
    ASSERT_TRUE(engine.waitUntilReady(30000));
    EXPECT_EQ(firstSoundingFrame(renderFrames(engine, 4410)), -1);
    engine.play(*makeMidiMessage(0x90, 60, 100, {}));
    const auto flute = renderFrames(engine, 4410);
    EXPECT_GE(firstSoundingFrame(flute), 0);

    // The same note on the piano sounds otherwise.
    auto piano = readyEngine(SynthOptions::Audio::Manual);
    piano->play(*makeMidiMessage(0x90, 60, 100, {}));
    EXPECT_NE(renderFrames(*piano, 4410), flute);
}

TEST(SynthEngine, AMissingSoundfontIsReportedByOpen)
{
    SynthOptions options;
    options.audio = SynthOptions::Audio::Manual;
    options.soundfont = QStringLiteral("/nonexistent/none.sf2");
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(std::make_shared<SynthEngine>(options)));
    EXPECT_FALSE(out.openOutput());
    EXPECT_TRUE(out.outputError().contains(QStringLiteral("none.sf2")));
    EXPECT_EQ(out.outputState(), 0);
}

TEST(SynthEngine, ABrokenSoundfontStillLetsTheQueueRunToItsEnd)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.sf2"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF, but not a soundfont");
    file.close();
    SynthOptions options;
    options.audio = SynthOptions::Audio::Manual;
    options.soundfont = path;
    auto engine = std::make_shared<SynthEngine>(options);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    EXPECT_FALSE(engine->waitUntilReady(30000));
    EXPECT_TRUE(engine->loadError().contains(QStringLiteral("broken.sf2")));

    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    out.prepareQueue();
    out.queueMessage(10, 1, 0x90, 60, 100);
    out.startQueue();
    renderFrames(*engine, synthSampleRate / 10);
    // Playback that waits for the end of its tune is not left hanging.
    ASSERT_TRUE(empty.wait(5000));
}

TEST(SynthEngine, TheStandInThreadPlaysTheQueueWithoutASoundCard)
{
    auto engine = readyEngine(SynthOptions::Audio::StandIn);
    EXPECT_EQ(engine->audioDriverName(), QStringLiteral("stand-in"));
    RecordingTap tap;
    engine->addTap(&tap);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    QSignalSpy empty(&out, &MidiOutput::queueEmpty);
    QSignalSpy tags(&out, &MidiOutput::tagSent);
    out.prepareQueue();
    out.queueMessage(0, 1, 0xC0, 0, 0);
    out.queueMessage(10, 2, 0x90, 60, 110);
    out.queueMessage(60, 3, 0x80, 60, 0);
    const int64_t startFrame = engine->framesRendered();
    out.startQueue();
    ASSERT_TRUE(empty.wait(10000));
    // The stream has passed the last message's time.
    EXPECT_GE(engine->framesRendered() - startFrame, 60 * synthSampleRate / 1000);
    ASSERT_EQ(tags.size(), 3);
    EXPECT_EQ(tags[1][0].toInt(), 2);
    engine->removeTap(&tap);
    EXPECT_GT(tap.peak.load(), 0.01f);
}

TEST(WavRecorder, RecordsEveryFrameAcrossACloseAndReopen)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.wav"));
    WavRecorder recorder(engine);
    QString message;
    ASSERT_TRUE(recorder.startRecording(path, message)) << message.toStdString();
    out.sendMessage(0x90, 60, 120);
    renderFrames(*engine, 100 * synthBlockFrames);
    out.closeOutput();
    renderFrames(*engine, 30 * synthBlockFrames);
    ASSERT_TRUE(out.openOutput());
    out.sendMessage(0x90, 67, 120);
    renderFrames(*engine, 70 * synthBlockFrames);
    ASSERT_TRUE(recorder.stopRecording(message)) << message.toStdString();
    renderFrames(*engine, 10 * synthBlockFrames); // after the stop: not recorded

    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.frames, 200 * synthBlockFrames);
    std::vector<short> samples(static_cast<size_t>(info.frames) * 2);
    ASSERT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    auto peakOf = [&](int firstBlock, int lastBlock) {
        int peak = 0;
        for (int i = firstBlock * synthBlockFrames * 2; i < lastBlock * synthBlockFrames * 2; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
        return peak;
    };
    EXPECT_GT(peakOf(0, 100), 300);   // the first note
    EXPECT_GT(peakOf(130, 200), 300); // the note after reopening
}

TEST(WavRecorder, TheLastNotesRingOnUntilTheSoundHasDiedAway)
{
    struct Case {
        const char *name;
        int program;
        bool released;
    };
    // A released piano note dies away; a held organ note never does, and
    // the file then ends at the tail's limit.
    for (const Case c : {Case{"piano", 0, true}, Case{"organ", 19, false}}) {
        auto engine = readyEngine(SynthOptions::Audio::Manual);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("tune.wav"));
        WavRecorder recorder(engine);
        QString message;
        ASSERT_TRUE(recorder.startRecording(path, message)) << message.toStdString();
        engine->play(*makeMidiMessage(0xC0, c.program, 0, {}));
        engine->play(*makeMidiMessage(0x90, 60, 120, {}));
        renderFrames(*engine, 20 * synthBlockFrames);
        if (c.released)
            engine->play(*makeMidiMessage(0x80, 60, 0, {}));
        constexpr double tailSeconds = 3.0;
        recorder.endWhenSilent(tailSeconds);
        int tailBlocks = 0;
        while (!recorder.hasEnded() && tailBlocks < 10 * synthSampleRate / synthBlockFrames) {
            renderFrames(*engine, synthBlockFrames);
            ++tailBlocks;
        }
        ASSERT_TRUE(recorder.hasEnded()) << c.name;
        renderFrames(*engine, 10 * synthBlockFrames); // after the end: not recorded
        ASSERT_TRUE(recorder.stopRecording(message)) << message.toStdString();

        SF_INFO info{};
        SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
        ASSERT_NE(file, nullptr);
        std::vector<short> samples(static_cast<size_t>(info.frames) * 2);
        ASSERT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
        sf_close(file);
        EXPECT_EQ(info.frames, (20 + tailBlocks) * synthBlockFrames) << c.name;
        auto peakOf = [&](int64_t firstFrame, int64_t lastFrame) {
            int peak = 0;
            for (int64_t i = 2 * firstFrame; i < 2 * lastFrame; ++i)
                peak = std::max(peak, std::abs(static_cast<int>(samples[static_cast<size_t>(i)])));
            return peak;
        };
        const int64_t tailStart = 20 * synthBlockFrames;
        // The sound after the music is in the file.
        EXPECT_GT(peakOf(tailStart, tailStart + 4410), 300) << c.name;
        const int64_t limitBlocks =
            (static_cast<int64_t>(tailSeconds * synthSampleRate) + synthBlockFrames - 1) / synthBlockFrames;
        if (c.released) {
            EXPECT_LT(tailBlocks, limitBlocks) << c.name;
            // It ends once the sound has gone.
            EXPECT_EQ(peakOf(info.frames - 16 * synthBlockFrames, info.frames), 0) << c.name;
        } else {
            EXPECT_EQ(tailBlocks, limitBlocks) << c.name;
            EXPECT_GT(peakOf(info.frames - synthBlockFrames, info.frames), 300) << c.name;
        }
    }
}

TEST(WavRecorder, AFileThatCannotBeCreatedIsReported)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    WavRecorder recorder(engine);
    QString message;
    EXPECT_FALSE(recorder.startRecording(QStringLiteral("/nonexistent/folder/x.wav"), message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to record: ")));
    EXPECT_FALSE(recorder.isRecording());
}

TEST(WavRecorder, ARecordingGivenUpLeavesNoFileAndAFinishedOneStays)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.wav"));
    QString message;
    {
        WavRecorder recorder(engine);
        ASSERT_TRUE(recorder.startRecording(path, message)) << message.toStdString();
        renderFrames(*engine, synthSampleRate / 10);
        recorder.discardRecording();
        EXPECT_FALSE(recorder.isRecording());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});

    // A recorder that goes away after its file was finished leaves it be.
    {
        WavRecorder recorder(engine);
        ASSERT_TRUE(recorder.startRecording(path, message)) << message.toStdString();
        renderFrames(*engine, synthSampleRate / 10);
        ASSERT_TRUE(recorder.stopRecording(message)) << message.toStdString();
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tune.wav")});
}

TEST(WavRecorder, TheFinishedFileHasTheLevelOfOtherMusic)
{
    // The synthesizer plays softly: a piano note at velocity 99 peaks near
    // -28 dBFS as rendered. The file's loudest sample lies at -1 dBFS.
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tune.wav"));
    WavRecorder recorder(engine);
    QString message;
    ASSERT_TRUE(recorder.startRecording(path, message)) << message.toStdString();
    engine->play(*makeMidiMessage(0x90, 60, 99, {}));
    renderFrames(*engine, synthSampleRate / 2);
    ASSERT_TRUE(recorder.stopRecording(message)) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tune.wav")});

    SF_INFO info{};
    SNDFILE *file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    std::vector<short> samples(static_cast<size_t>(info.frames) * 2);
    ASSERT_EQ(sf_readf_short(file, samples.data(), info.frames), info.frames);
    sf_close(file);
    int peak = 0;
    for (const short s : samples)
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    const double peakDbfs = 20 * std::log10(peak / 32768.0);
    EXPECT_NEAR(peakDbfs, -1.0, 0.1);
}
