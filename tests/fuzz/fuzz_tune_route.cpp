// The road a tune file takes through the program when it is edited and
// saved unchanged: the reader, the editor's notes and its rebuilt lists,
// then the writer. Any bytes must get through without a crash, and a file
// opened as our own tune must come back with every note on its channel
// and pitch, starting and ending where it did (to the 10 ms the lists
// keep).
#include "core/midi_file.h"
#include "core/tune_file_reader.h"
#include "core/tune_file_writer.h"
#include "editor/model/note_model.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <tuple>
#include <vector>

using namespace kanolu;

namespace
{

struct Note {
    int list, channel, pitch;
    int64_t start, end; // hundredths of a second
    auto key() const { return std::tie(list, channel, pitch, start, end); }
    bool operator<(const Note &o) const { return key() < o.key(); }
};

int64_t hundredths(double seconds)
{
    return std::llround(seconds * 100.0);
}

// The notes of the lists as the editor pairs them: each release ends the
// earliest note of its channel and pitch still sounding; a note never
// released lasts to the end of the tune.
std::vector<Note> notesOf(const TrackLists &lists, double tuneLen)
{
    std::vector<Note> notes;
    for (int t = 1; t <= 4; ++t) {
        std::map<std::pair<int, int>, std::deque<size_t>> sounding;
        const size_t first = notes.size();
        for (const QString &line : lists[t]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            if (!e)
                continue;
            const int kind = classifyMessage(e->status, e->data1, e->data2);
            const std::pair<int, int> key{e->status & 0x0F, e->data1};
            if (kind == kindNoteOn) {
                sounding[key].push_back(notes.size());
                notes.push_back({t, key.first, key.second, hundredths(e->time), hundredths(tuneLen)});
            } else if (kind == kindNoteOff) {
                auto &q = sounding[key];
                if (!q.empty()) {
                    notes[q.front()].end = hundredths(e->time);
                    q.pop_front();
                }
            }
        }
        std::sort(notes.begin() + static_cast<std::ptrdiff_t>(first), notes.end());
    }
    return notes;
}

// The lines of the lists that are neither notes nor program changes (a
// program change at a track's start may come back as its instrument).
std::vector<std::tuple<int, int64_t, int, int, int>> otherEventsOf(const TrackLists &lists)
{
    std::vector<std::tuple<int, int64_t, int, int, int>> events;
    for (int t = 1; t <= 4; ++t)
        for (const QString &line : lists[t])
            if (const std::optional<TrackEvent> e = parseTrackEvent(line);
                e && classifyMessage(e->status, e->data1, e->data2) == kindOther)
                events.emplace_back(t, hundredths(e->time), e->status, e->data1, e->data2);
    std::sort(events.begin(), events.end());
    return events;
}

bool sameNote(const Note &a, const Note &b)
{
    return a.list == b.list && a.channel == b.channel && a.pitch == b.pitch &&
           std::llabs(a.start - b.start) <= 1 && std::llabs(a.end - b.end) <= 1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MidiFile file;
    file.setFileName(QStringLiteral("fuzz.mid"));
    if (!file.readBytes(data, size))
        return 0;
    OpenedTune tune;
    QString error;
    if (!readLoadedTune(file, tune, error) || !tune.header.isKanoluTune)
        return 0;
    // The editor opens on the tune: its notes, then its lists rebuilt from
    // them, as before a save.
    NoteModel editor;
    editor.copyTune(tune.lists, tune.insts);
    for (int t = 1; t <= 4; ++t)
        editor.drawNotes(t, static_cast<float>(tune.tuneLen));
    for (int t = 1; t <= 4; ++t)
        if (editor.trackUsed[static_cast<size_t>(t)])
            editor.repopulateListBox(t);
    (void)editor.getTuneLengthFromAllLists(tune.tuneLen);

    const std::vector<uint8_t> saved = tuneFileBytes(editor.lstTrackTimes, editor.editTrackInst,
                                                     {tune.header.playRate, true, tune.header.beatRate});
    if (saved.empty())
        __builtin_trap(); // what was read must be written

    MidiFile again;
    again.setFileName(QStringLiteral("saved.mid"));
    OpenedTune reopened;
    if (!again.readBytes(saved) || !readLoadedTune(again, reopened, error) || !reopened.header.isKanoluTune)
        __builtin_trap();

    const std::vector<Note> before = notesOf(tune.lists, tune.tuneLen);
    const std::vector<Note> after = notesOf(reopened.lists, reopened.tuneLen);
    if (before.size() != after.size())
        __builtin_trap();
    for (size_t i = 0; i < before.size(); ++i)
        if (!sameNote(before[i], after[i]))
            __builtin_trap();
    if (otherEventsOf(tune.lists) != otherEventsOf(reopened.lists))
        __builtin_trap();
    return 0;
}
