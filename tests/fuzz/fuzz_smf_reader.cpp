// Any bytes given to the reader must give a file or an error, never a
// crash or a read past the end. What it accepts, the writer must write,
// and writing what was read back must change nothing further.
#include "core/smf.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    kanolu::SmfFile file;
    std::string error;
    if (!kanolu::readSmf(data, size, file, error)) {
        if (error.empty() || !file.tracks.empty())
            __builtin_trap();
        return 0;
    }
    if (file.tracks.empty() || !error.empty())
        __builtin_trap();

    for (size_t t = 0; t < file.tracks.size(); ++t) {
        const kanolu::TempoMap map(file, t);
        const std::vector<double> times = map.eventTimesMs(file.tracks[t]);
        for (size_t i = 1; i < times.size(); ++i) {
            if (!(times[i] >= times[i - 1]))
                __builtin_trap(); // time never runs backwards
        }
    }
    (void)file.firstTempo();

    std::vector<uint8_t> once;
    if (!kanolu::writeSmf(file, once, error))
        __builtin_trap();
    kanolu::SmfFile again;
    if (!kanolu::readSmf(once.data(), once.size(), again, error))
        __builtin_trap();
    std::vector<uint8_t> twice;
    if (!kanolu::writeSmf(again, twice, error, {true}))
        __builtin_trap();
    kanolu::SmfFile compact;
    if (!kanolu::readSmf(twice.data(), twice.size(), compact, error))
        __builtin_trap();
    std::vector<uint8_t> thrice;
    if (!kanolu::writeSmf(compact, thrice, error) || thrice != once)
        __builtin_trap();
    return 0;
}
