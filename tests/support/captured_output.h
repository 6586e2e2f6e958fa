#pragma once
// The program's MIDI output sent to a capture backend, where a test reads
// every message that went out.
#include "core/midi_capture.h"
#include "core/midi_output.h"

#include <memory>

namespace kanolu::testing
{

// From now on the output plays into a new capture backend, which runs on
// the clock given: stepped by the test, or its own.
inline std::shared_ptr<CaptureBackend>
captureOutput(CaptureBackend::Clock clock = CaptureBackend::Clock::Manual)
{
    auto capture = std::make_shared<CaptureBackend>(clock);
    MIDIOutput1().setBackendOverride(capture);
    return capture;
}

// The output opened on its first device, playing into a new capture
// backend on the test's clock; false when it did not open.
inline bool openCapturedOutput(std::shared_ptr<CaptureBackend> &capture)
{
    capture = captureOutput();
    MIDIOutput1().setOutputDevice(0);
    return MIDIOutput1().openOutput();
}

// The output closed and given back to the program's own backends.
inline void releaseOutput()
{
    MIDIOutput1().closeOutput();
    MIDIOutput1().setBackendOverride({});
}

} // namespace kanolu::testing
