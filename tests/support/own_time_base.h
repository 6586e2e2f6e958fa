#pragma once
// The time base every tune of ours is written with, checked on a file the
// MIDI file component has read.
#include "core/midi_file.h"

#include <gtest/gtest.h>

namespace kanolu::testing
{

// Format 1, SMPTE time of 25 frames of 4 ticks and a tempo of one second
// a beat, so that one tick is 10 ms.
inline ::testing::AssertionResult hasOwnTimeBase(const MidiFile &mf)
{
    if (mf.fileFormat() == 1 && mf.fileDivisionType() == 1 && mf.fileFramesPerSecond() == 25 &&
        mf.fileTicksPerFrame() == 4 && mf.fileTempo() == 1000000)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "format " << mf.fileFormat() << ", division type " << mf.fileDivisionType() << ", "
           << mf.fileFramesPerSecond() << " frames of " << mf.fileTicksPerFrame() << " ticks, tempo "
           << mf.fileTempo();
}

} // namespace kanolu::testing
