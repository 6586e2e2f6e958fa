#pragma once
// The built-in synthesizer behind a backend of the test's own, so that a
// test or benchmark sees each message as it reaches the synthesizer.
#include "core/midi_backend.h"
#include "platform/synth_engine.h"

#include <memory>

namespace kanolu::testing
{

class WatchedSynth : public MidiOutputBackend
{
public:
    explicit WatchedSynth(std::shared_ptr<SynthEngine> engine) : m_engine(std::move(engine)) {}
    ~WatchedSynth() override { m_engine->detachQueue(); }
    bool open(int, QString &error) override { return m_engine->start(error); }
    void close() override {}
    bool isOpen() const override { return true; }
    bool runsQueue() const override { return true; }
    void attachQueue(std::shared_ptr<MidiQueue> queue) override
    {
        m_engine->attachQueue(std::move(queue), this);
    }
    void detachQueue() override { m_engine->detachQueue(); }

protected:
    // Each message before the synthesizer plays it, on the thread that
    // sends it (the queue's, for queued messages).
    virtual void arriving(const MidiMessage &message) = 0;

    void write(const MidiMessage &message) override
    {
        arriving(message);
        m_engine->play(message);
    }

private:
    std::shared_ptr<SynthEngine> m_engine;
};

} // namespace kanolu::testing
