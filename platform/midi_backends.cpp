/*
 * Registers each backend as a name with a function that makes it, so that registering builds no
 * backend itself.
 */
#include "platform/midi_backends.h"

#include "core/midi_capture.h"
#include "platform/alsa_midi.h"
#include "platform/synth_engine.h"

namespace kanolu
{

void installMidiBackends()
{
    // The shared engine is fetched when this function runs, not at registration.
    registerMidiOutputBackend(QString::fromLatin1(synthBackendName),
                              [] { return makeSynthBackend(sharedSynthEngine()); });
    registerMidiOutputBackend(QString::fromLatin1(portsBackendName), [] { return makeAlsaOutputBackend(); });
    registerMidiInputBackend(QString::fromLatin1(portsBackendName), [] { return makeAlsaInputBackend(); });
    registerMidiOutputBackend(QStringLiteral("capture"), [] {
        return std::make_shared<CaptureBackend>(CaptureBackend::Clock::RealTime);
    });
}

} // namespace kanolu
