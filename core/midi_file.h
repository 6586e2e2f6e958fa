#pragma once
// The MIDI file component: one standard MIDI file at a time, read or
// written track by track and event by event through properties, as the
// program's file code expects. The work is done by core/smf.h; this class
// only keeps the selection and the fields.
//
// Reading: closeFile, clearFile, setFileName, readFile; then the header
// values, setFileTrack(n) and setFileEventIndex(i) (both from 1) and the
// event fields.
// Writing: closeFile, clearFile, setFileName, createFile, clearFile; the
// header values and setFileTrack(1); per event the fields and writeEvent;
// newTrack between tracks; saveFile. Fields not set keep their last value.
//
// Failures come back as false with errorText(); nothing throws.
#include "core/smf.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace kanolu
{

class MidiFile
{
public:
    // Full path of the file; empty when none is loaded.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }

    // Reads the file named by fileName. A broken file gives false with
    // errorText() saying what is wrong, and leaves no tracks.
    bool readFile();
    // Reads a file's bytes from memory (fileName is left as it is).
    bool readBytes(const uint8_t *bytes, size_t size);
    bool readBytes(const std::vector<uint8_t> &bytes) { return readBytes(bytes.data(), bytes.size()); }
    // Starts a new file to be written under fileName, with track 1 ready.
    bool createFile();
    // Empties the file held and resets every value and field; fileName stays.
    void clearFile();
    // Lets go of the file: no file name, nothing held.
    void closeFile();
    // Writes the file under fileName. The bytes go to a temporary file in
    // the same folder that takes the old file's place only once complete,
    // so a failed save leaves any earlier file as it was.
    bool saveFile();
    // The bytes saveFile would write; empty with errorText() when the file
    // holds something a MIDI file cannot carry.
    std::vector<uint8_t> fileBytes();
    // Why the last readFile, createFile, writeEvent or saveFile failed.
    QString errorText() const { return m_error; }

    // Header values.
    int fileFormat() const { return m_file.format; }
    void setFileFormat(int format)
    {
        m_file.format = static_cast<uint16_t>(format);
        m_tempoMap.reset();
    }
    // 0 ticks per quarter note, 1 SMPTE.
    int fileDivisionType() const { return m_divisionType; }
    void setFileDivisionType(int type) { m_divisionType = type == 1 ? 1 : 0; }
    int fileTicksPerQuarter() const { return m_divisionType == 0 ? m_ticksPerQuarter : 0; }
    void setFileTicksPerQuarter(int ticks) { m_ticksPerQuarter = ticks; }
    // Always positive (25 for the program's tunes); a negative value set
    // counts as its size, the form files store it in.
    int fileFramesPerSecond() const { return m_divisionType == 1 ? m_framesPerSecond : 0; }
    void setFileFramesPerSecond(int frames) { m_framesPerSecond = frames < 0 ? -frames : frames; }
    int fileTicksPerFrame() const { return m_divisionType == 1 ? m_ticksPerFrame : 0; }
    void setFileTicksPerFrame(int ticks) { m_ticksPerFrame = ticks; }
    // Microseconds per quarter note. Read: the tempo the file starts at,
    // 500000 when it sets none there. Written by a tempo meta event.
    int fileTempo() const { return m_tempo; }
    void setFileTempo(int microsecondsPerQuarter) { m_tempo = microsecondsPerQuarter; }
    int fileTrackCount() const { return static_cast<int>(m_file.tracks.size()); }

    // Selection, both from 1. Selecting a track clears the event selection.
    int fileTrack() const { return m_track; }
    void setFileTrack(int track);
    int fileEventCount() const;
    int fileEventIndex() const { return m_eventIndex; }
    // Loads the event's values into the fields; out of range, all are 0.
    void setFileEventIndex(int index);

    // Event fields. eventStatus is the full status byte (255 for a meta
    // event, whose type is eventData1). eventText is the text of a text
    // meta event; for other meta and sysex events it holds their bytes, one
    // character per byte.
    int eventDelta() const { return m_delta; }
    void setEventDelta(int delta) { m_delta = delta; }
    int eventStatus() const { return m_status; }
    void setEventStatus(int status) { m_status = status; }
    int eventData1() const { return m_data1; }
    void setEventData1(int data) { m_data1 = data; }
    int eventData2() const { return m_data2; }
    void setEventData2(int data) { m_data2 = data; }
    QString eventText() const { return m_text; }
    void setEventText(const QString &text) { m_text = text; }

    // Time signature of meta type 88; the denominator as a power of two
    // (3 means eighths). Read back from the file's first time signature.
    int timeSigNumerator() const { return m_timeSig[0]; }
    void setTimeSigNumerator(int n) { m_timeSig[0] = n; }
    int timeSigDenominator() const { return m_timeSig[1]; }
    void setTimeSigDenominator(int n) { m_timeSig[1] = n; }
    int timeSigClocks() const { return m_timeSig[2]; }
    void setTimeSigClocks(int n) { m_timeSig[2] = n; }
    int timeSig32nds() const { return m_timeSig[3]; }
    void setTimeSig32nds(int n) { m_timeSig[3] = n; }

    // Appends the fields as one event to the track being written. A meta
    // event takes its value from fileTempo (type 81), the time signature
    // (type 88) or eventText (any other type). End-of-track events are
    // never needed: saveFile closes every track itself.
    bool writeEvent();
    // Ends the track being written and begins the next one.
    void newTrack();

    // For playback: the file held, and times that follow every tempo
    // change of the file (as read, or as last given its bytes).
    const SmfFile &contents() const { return m_file; }
    // The tempo map that applies to a track (from 1); the same for every
    // track except in a format-2 file.
    TempoMap tempoMap(int track) const;
    // Milliseconds from the start of the file of each event of a track
    // (from 1), in event order; index i - 1 holds event i.
    std::vector<double> eventTimesMs(int track) const;
    // The time of a track's last event in milliseconds.
    double trackEndMs(int track) const;

private:
    void resetValues();
    bool failWith(const QString &message);
    void takeHeaderValues();
    bool buildEvent(SmfTrack &track);

    QString m_fileName;
    QString m_error;
    SmfFile m_file;
    // The tempo map of a format-0 or format-1 file, made when first asked
    // for; forgotten whenever the file changes.
    mutable std::optional<TempoMap> m_tempoMap;

    int m_divisionType = 0;
    int m_ticksPerQuarter = 96;
    int m_framesPerSecond = 25;
    int m_ticksPerFrame = 4;
    int m_tempo = static_cast<int>(smfDefaultTempo);
    int m_timeSig[4] = {4, 2, 24, 8};

    int m_track = 0;
    int m_eventIndex = 0;
    int m_delta = 0;
    int m_status = 0;
    int m_data1 = 0;
    int m_data2 = 0;
    QString m_text;
};

// The program's one MIDI file component. GUI thread only.
MidiFile &Midifile1();

// Writes a whole file safely: the bytes go to a file in the same folder
// that has no name until it is complete and on disk (a hidden temporary
// name where the file system cannot do that), and only then replaces
// `path`. On failure `path` is left as it was and `reason` gets the
// system's account. A read-only file at `path` is never replaced.
// Temporary files that a save cut short (the program killed) left in the
// folder are removed first.
bool writeFileReplacing(const QString &path, const uint8_t *bytes, size_t size, QString *reason);

// True when a file stands at `path` (or where a link there leads) that the
// user made read-only.
bool fileIsReadOnly(const QString &path);

} // namespace kanolu
