// The built-in synthesizer with the small TimGM6mb soundfont. Most tests
// render by hand, block by block, so the sample positions are exact; one
// runs the stand-in render thread that replaces a sound card.
#include "core/midi_backend.h"
#include "core/midi_output.h"
#include "core/midi_queue.h"
#include "platform/synth_engine.h"
#include "platform/wav_recorder.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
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

class RecordingTap : public AudioTap
{
public:
    void rendered(const float *interleaved, int frames) override
    {
        for (int i = 0; i < 2 * frames; ++i)
            peak = std::max(peak.load(), std::fabs(interleaved[i]));
    }
    std::atomic<float> peak{0};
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

TEST(SynthEngine, AQueuedNoteSoundsInTheBlockThatHoldsItsTime)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    MidiOutput out;
    out.setBackendOverride(makeSynthBackend(engine));
    ASSERT_TRUE(out.openOutput());
    struct Case {
        int speed;
        int ms;
    };
    // 100 ms is frame 4410, inside the block from 4352; at speed +100,
    // 1000 ms plays at 500 ms, frame 22050, inside the block from 22016.
    for (const Case c : {Case{0, 100}, Case{100, 1000}, Case{-100, 50}, Case{0, 0}, Case{0, 1}}) {
        out.prepareQueue();
        out.setSpeedChange(c.speed);
        out.queueMessage(c.ms, 1, 0x90, 60, 100);
        out.queueMessage(c.ms + 5, 2, 0x80, 60, 0);
        out.startQueue();
        const auto sound = renderFrames(*engine, synthSampleRate);
        const double dueFrame =
            std::floor(static_cast<double>(scaledQueueTimeNs(c.ms, c.speed)) * synthSampleRate / 1e9);
        const int64_t block = static_cast<int64_t>(dueFrame) / synthBlockFrames * synthBlockFrames;
        const int64_t onset = firstSoundingFrame(sound);
        EXPECT_GE(onset, block) << c.speed << " " << c.ms;
        EXPECT_LT(onset, block + synthBlockFrames) << c.speed << " " << c.ms;
        // Let the note die away before the next case.
        out.sendMessage(0xB0, 120, 0);
        renderFrames(*engine, 4 * synthBlockFrames);
    }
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

TEST(WavRecorder, AFileThatCannotBeCreatedIsReported)
{
    auto engine = readyEngine(SynthOptions::Audio::Manual);
    WavRecorder recorder(engine);
    QString message;
    EXPECT_FALSE(recorder.startRecording(QStringLiteral("/nonexistent/folder/x.wav"), message));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Unable to record: ")));
    EXPECT_FALSE(recorder.isRecording());
}
