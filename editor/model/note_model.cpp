#include "editor/model/note_model.h"

#include "core/channel_messages.h"
#include "core/live_notes.h"
#include "core/numbers.h"

#include <QPair>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <numeric>

namespace kanolu
{

namespace
{

bool validTrack(int track)
{
    return track >= 1 && track <= 4;
}

int32_t hundredthsOf(double seconds)
{
    return static_cast<int32_t>(std::clamp<int64_t>(roundHalfEven(seconds * 100.0),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

LinePlace placeOf(qsizetype index, double seconds)
{
    return {static_cast<int32_t>(std::min<qsizetype>(index, std::numeric_limits<int32_t>::max())),
            hundredthsOf(seconds)};
}

} // namespace

void NoteModel::copyTune(const TrackLists &lists, const InstrumentSlots &insts)
{
    editTrackInst = insts;
    trackColumn.fill(-1);
    trackUsed.fill(false);
    numUsedTracks = 0;
    focusTrack = -1;
    for (int t = 1; t <= 4; ++t) {
        lstTrackTimes[t] = lists[t];
        m_notes[static_cast<size_t>(t)].clear();
        m_notePlaces[static_cast<size_t>(t)].clear();
        m_otherEvents[static_cast<size_t>(t)].clear();
        if (lstTrackTimes[t].isEmpty())
            continue;
        ++numUsedTracks;
        trackUsed[static_cast<size_t>(t)] = true;
        if (focusTrack == -1)
            focusTrack = static_cast<int16_t>(t);
        trackColumn[static_cast<size_t>(t)] = numUsedTracks;
    }
}

int16_t NoteModel::drawNotes(int track, float tuneLength)
{
    if (!validTrack(track))
        return 64;
    std::vector<EditorNote> &notes = m_notes[static_cast<size_t>(track)];
    std::vector<NotePlaces> &places = m_notePlaces[static_cast<size_t>(track)];
    std::vector<OtherEvent> &others = m_otherEvents[static_cast<size_t>(track)];
    notes.clear();
    places.clear();
    others.clear();
    m_drawnChannel[static_cast<size_t>(track)] = channelOfTrack(track);
    // The notes still sounding of each channel and pitch, earliest first:
    // a release ends the one that began first, so two overlapping notes of
    // one pitch never share a release.
    std::map<std::pair<int, int>, std::deque<size_t>> sounding;
    const QStringList &list = lstTrackTimes[track];
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QString &line = list[i];
        const std::optional<TrackEvent> e = parseTrackEvent(line);
        if (!e) {
            others.push_back({line, std::nullopt, 0, 0, true, placeOf(i, trackEventSeconds(line))});
            continue;
        }
        const LinePlace place = placeOf(i, e->seconds);
        const int kind = classifyMessage(e->status, e->data1, e->data2);
        const std::pair<int, int> key{e->status & 0x0F, e->data1};
        if (kind == kindNoteOn) {
            EditorNote n;
            n.startTime = e->time;
            n.endTime = tuneLength;
            n.value = static_cast<int16_t>(e->data1);
            n.volume = static_cast<int16_t>(e->data2);
            notes.push_back(n);
            places.push_back({place, {}});
            sounding[key].push_back(notes.size() - 1);
        } else if (kind == kindNoteOff) {
            auto it = sounding.find(key);
            if (it != sounding.end() && !it->second.empty()) {
                notes[it->second.front()].endTime = e->time;
                places[it->second.front()].off = place;
                it->second.pop_front();
            }
        } else {
            others.push_back({line, e, e->time, e->data1, true, place});
        }
    }
    return notes.empty() ? int16_t(64) : notes.front().value;
}

namespace
{

using NoteKey = std::pair<int, int>; // channel, pitch

// Where a line goes among the lines of its time when its place does not
// hold it, in the order they are written.
enum class LineKind : uint8_t {
    soundingRelease, // the release of a note sounding before this time
    setting,         // a program change, a controller ..., or a line that cannot be read
    noteOn,
    ownRelease, // the release of a note that starts at this time
};

// One line of the time being ordered.
struct TimeLine {
    size_t index = 0; // among the lines given
    LineKind kind = LineKind::setting;
    NoteKey key{-1, -1};
};

// Lines read together at one time, in the order they were read: the order
// they were played in. A line no list held is a run of its own.
struct Run {
    std::vector<TimeLine> lines;
    bool kept = false; // read at the time being ordered
    size_t next = 0;   // its first line not yet written

    bool written() const { return next == lines.size(); }
    const TimeLine &head() const { return lines[next]; }
};

// The lines in runs: the runs of read lines in the order their first line
// was read, then each line no list held, in the order given.
std::vector<Run> runsOf(const std::vector<PlacedLine> &lines, int32_t here)
{
    std::vector<size_t> byPlace(lines.size());
    std::iota(byPlace.begin(), byPlace.end(), size_t{0});
    std::stable_sort(byPlace.begin(), byPlace.end(), [&lines](size_t a, size_t b) {
        const LinePlace &pa = lines[a].place;
        const LinePlace &pb = lines[b].place;
        if (pa.read() != pb.read())
            return pa.read();
        return pa.read() && pa.index < pb.index;
    });
    std::vector<Run> runs;
    std::map<int32_t, size_t> runOfTime;
    for (const size_t i : byPlace) {
        const LinePlace &place = lines[i].place;
        if (!place.read()) {
            runs.push_back({{TimeLine{i}}});
            continue;
        }
        const auto [it, added] = runOfTime.try_emplace(place.hundredths, runs.size());
        if (added)
            runs.push_back({{}, place.hundredths == here});
        runs[it->second].lines.push_back({i});
    }
    return runs;
}

// Gives every line its kind. A release ends a note sounding before this
// time while its pitch has such notes left; the runs that kept their time
// take theirs first.
void classifyLines(const std::vector<PlacedLine> &lines, std::vector<Run> &runs,
                   const NotesSounding &sounding)
{
    std::map<NoteKey, int> ended;
    const auto classify = [&](Run &run) {
        for (TimeLine &l : run.lines) {
            const std::optional<TrackEvent> e = parseTrackEvent(lines[l.index].line);
            if (!e)
                continue;
            l.key = {e->status & 0x0F, e->data1};
            const int kind = classifyMessage(e->status, e->data1, e->data2);
            if (kind == kindNoteOn) {
                l.kind = LineKind::noteOn;
            } else if (kind == kindNoteOff) {
                const auto before = sounding.find(l.key);
                int &done = ended[l.key];
                const bool wasSounding = before != sounding.end() && before->second > done;
                l.kind = wasSounding ? LineKind::soundingRelease : LineKind::ownRelease;
                if (wasSounding)
                    ++done;
            }
        }
    };
    for (Run &run : runs)
        if (run.kept)
            classify(run);
    for (Run &run : runs)
        if (!run.kept)
            classify(run);
}

// Whether run a's next line is written before run b's: by kind; of one
// kind, a line that kept its time before one brought here, then the run
// read first.
bool writtenBefore(const std::vector<Run> &runs, size_t a, size_t b)
{
    const Run &ra = runs[a];
    const Run &rb = runs[b];
    if (ra.head().kind != rb.head().kind)
        return ra.head().kind < rb.head().kind;
    if (ra.kept != rb.kept)
        return ra.kept;
    return a < b;
}

// The order in which to write the runs' lines, each run keeping its own:
// line by line, the first of the runs' next lines.
std::vector<size_t> mergeRuns(std::vector<Run> &runs, size_t lineCount)
{
    // A note-on waits while another run holds a release of its pitch ending
    // a note sounding before here: written after the note-on, that release
    // would end the new note as it starts.
    struct ReleaseLeft {
        NoteKey key;
        size_t run = 0;
    };
    std::vector<ReleaseLeft> releasesLeft;
    for (size_t r = 0; r < runs.size(); ++r)
        for (const TimeLine &l : runs[r].lines)
            if (l.kind == LineKind::soundingRelease)
                releasesLeft.push_back({l.key, r});
    const auto waits = [&](size_t r) {
        const TimeLine &l = runs[r].head();
        return l.kind == LineKind::noteOn &&
               std::any_of(releasesLeft.begin(), releasesLeft.end(),
                           [&](const ReleaseLeft &left) { return left.key == l.key && left.run != r; });
    };

    std::vector<size_t> order;
    order.reserve(lineCount);
    while (order.size() < lineCount) {
        // Should every next line wait (a run's own order puts a note-on
        // before such a release), the order played wins.
        std::optional<size_t> first;
        std::optional<size_t> firstNotWaiting;
        for (size_t r = 0; r < runs.size(); ++r) {
            if (runs[r].written())
                continue;
            if (!first || writtenBefore(runs, r, *first))
                first = r;
            if (!waits(r) && (!firstNotWaiting || writtenBefore(runs, r, *firstNotWaiting)))
                firstNotWaiting = r;
        }
        const size_t r = firstNotWaiting ? *firstNotWaiting : *first;
        const TimeLine &l = runs[r].lines[runs[r].next++];
        if (l.kind == LineKind::soundingRelease) {
            releasesLeft.erase(
                std::find_if(releasesLeft.begin(), releasesLeft.end(),
                             [&](const ReleaseLeft &left) { return left.key == l.key && left.run == r; }));
        }
        order.push_back(l.index);
    }
    return order;
}

} // namespace

void orderLinesAtOneTime(std::vector<PlacedLine> &lines, NotesSounding &sounding)
{
    if (lines.size() > 1) {
        std::vector<Run> runs = runsOf(lines, hundredthsOf(trackEventSeconds(lines.front().line)));
        std::vector<size_t> order;
        if (runs.size() == 1) {
            for (const TimeLine &l : runs.front().lines)
                order.push_back(l.index);
        } else {
            classifyLines(lines, runs, sounding);
            order = mergeRuns(runs, lines.size());
        }
        std::vector<PlacedLine> ordered;
        ordered.reserve(lines.size());
        for (const size_t i : order)
            ordered.push_back(std::move(lines[i]));
        lines = std::move(ordered);
    }

    for (const PlacedLine &placed : lines) {
        const std::optional<TrackEvent> e = parseTrackEvent(placed.line);
        if (!e)
            continue;
        const int kind = classifyMessage(e->status, e->data1, e->data2);
        if (kind != kindNoteOn && kind != kindNoteOff)
            continue;
        int &n = sounding[{e->status & 0x0F, e->data1}];
        if (kind == kindNoteOn)
            ++n;
        else if (n > 0)
            --n;
    }
}

void NoteModel::repopulateListBox(int track)
{
    if (!validTrack(track))
        return;
    const int c = channelOfTrack(track);
    const int drawnChannel = m_drawnChannel[static_cast<size_t>(track)];
    std::vector<PlacedLine> lstSortedTimes;
    for (const OtherEvent &other : m_otherEvents[static_cast<size_t>(track)]) {
        if (!other.present)
            continue;
        if (!other.event) {
            lstSortedTimes.push_back({other.line, other.place});
            continue;
        }
        TrackEvent e = *other.event;
        if (settingFollowsNotes(e.status) && (e.status & 0x0F) == drawnChannel)
            e.status = (e.status & 0xF0) | c;
        if (e.status == other.event->status && e.time == other.drawnTime && e.data1 == other.drawnData1)
            lstSortedTimes.push_back({other.line, other.place});
        else
            lstSortedTimes.push_back(
                {formatTrackEvent(std::max(0.0f, e.time), e.kind, e.status, e.data1, e.data2), other.place});
    }
    const std::vector<EditorNote> &notes = m_notes[static_cast<size_t>(track)];
    const std::vector<NotePlaces> &places = m_notePlaces[static_cast<size_t>(track)];
    for (size_t k = 0; k < notes.size(); ++k) {
        const EditorNote &n = notes[k];
        if (!n.present)
            continue;
        lstSortedTimes.push_back(
            {formatTrackEvent(n.startTime, kindNoteOn, 144 + c, n.value, n.volume), places[k].on});
        lstSortedTimes.push_back(
            {formatTrackEvent(n.endTime, kindNoteOff, 144 + c, n.value, 0), places[k].off});
    }
    // By time as a number; each time's lines are put in order below.
    std::vector<std::pair<double, size_t>> byTime;
    byTime.reserve(lstSortedTimes.size());
    for (size_t i = 0; i < lstSortedTimes.size(); ++i)
        byTime.emplace_back(trackEventSeconds(lstSortedTimes[i].line), i);
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList &list = lstTrackTimes[track];
    list.clear();
    NotesSounding sounding;
    for (size_t i = 0; i < byTime.size();) {
        const QString &first = lstSortedTimes[byTime[i].second].line;
        std::vector<PlacedLine> group;
        size_t j = i;
        while (j < byTime.size() &&
               trackEventTimeText(lstSortedTimes[byTime[j].second].line) == trackEventTimeText(first)) {
            group.push_back(lstSortedTimes[byTime[j].second]);
            ++j;
        }
        orderLinesAtOneTime(group, sounding);
        for (PlacedLine &placed : group)
            list.append(std::move(placed.line));
        i = j;
    }
}

std::vector<NoteModel::OtherEventShift> NoteModel::shiftOtherEvents(float from, float by)
{
    std::vector<OtherEventShift> moved;
    for (int t = 1; t <= 4; ++t) {
        if (!trackUsed[static_cast<size_t>(t)])
            continue;
        std::vector<OtherEvent> &others = m_otherEvents[static_cast<size_t>(t)];
        for (size_t i = 0; i < others.size(); ++i) {
            OtherEvent &other = others[i];
            // The same float arithmetic as the notes', so an event and a
            // note at one time stay at one time.
            if (!other.event || other.event->time < from)
                continue;
            const float before = other.event->time;
            other.event->time += by;
            moved.push_back({t, static_cast<int>(i) + 1, before, other.event->time});
        }
    }
    return moved;
}

void NoteModel::setOtherEventTime(int track, int line, float time)
{
    if (line < 1 || line > otherEventCount(track))
        return;
    OtherEvent &other = m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(line - 1)];
    if (other.event)
        other.event->time = time;
}

int NoteModel::otherEventCount(int track) const
{
    return validTrack(track) ? static_cast<int>(m_otherEvents[static_cast<size_t>(track)].size()) : 0;
}

std::optional<TrackEvent> NoteModel::otherEvent(int track, int index) const
{
    if (index < 1 || index > otherEventCount(track))
        return std::nullopt;
    return m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)].event;
}

bool NoteModel::otherEventLeftOut(int track, int index) const
{
    return index >= 1 && index <= otherEventCount(track) &&
           !m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)].present;
}

void NoteModel::setOtherEventLeftOut(int track, int index, bool leftOut)
{
    if (index < 1 || index > otherEventCount(track))
        return;
    OtherEvent &other = m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)];
    if (other.event)
        other.present = !leftOut;
}

void NoteModel::setOtherEventProgram(int track, int index, int program)
{
    if (index < 1 || index > otherEventCount(track))
        return;
    OtherEvent &other = m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)];
    if (other.event)
        other.event->data1 = program;
}

NoteIndex NoteModel::numNotes(int track) const
{
    return validTrack(track) ? static_cast<NoteIndex>(m_notes[static_cast<size_t>(track)].size()) : 0;
}

EditorNote &NoteModel::note(int track, int index)
{
    return m_notes.at(static_cast<size_t>(track)).at(static_cast<size_t>(index - 1));
}

const EditorNote &NoteModel::note(int track, int index) const
{
    return m_notes.at(static_cast<size_t>(track)).at(static_cast<size_t>(index - 1));
}

NoteIndex NoteModel::appendNote(int track, const EditorNote &n)
{
    std::vector<EditorNote> &notes = m_notes.at(static_cast<size_t>(track));
    notes.push_back(n);
    m_notePlaces.at(static_cast<size_t>(track)).emplace_back();
    return static_cast<NoteIndex>(notes.size());
}

int16_t NoteModel::rhythmNoteValue(int noteValue) const
{
    static constexpr std::array<int16_t, 7> rows{0, 21, 17, 13, 9, 5, 1};
    for (size_t line = 1; line <= 6; ++line) {
        const size_t slot = static_cast<size_t>(rhythmSlotIndex[line] > 0 ? rhythmSlotIndex[line] : line + 3);
        if (slot < editTrackInst.size() && editTrackInst[slot] == noteValue)
            return rows[line];
    }
    return 0;
}

int NoteModel::channelOfTrack(int track) const
{
    if (!validTrack(track))
        return 0;
    return channelForTrack(editTrackInst[static_cast<size_t>(track)], static_cast<int16_t>(track));
}

double NoteModel::getTuneLengthFromAllLists(double tuneLength) const
{
    return tuneLengthFromLists(lstTrackTimes, editTrackInst, trackUsed, tuneLength);
}

int trackBeyondCapacity(const TrackLists &lists, NoteIndex limit)
{
    for (int t = 1; t <= 4; ++t) {
        NoteIndex count = 0;
        for (const QString &line : lists[t]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            if (e && classifyMessage(e->status, e->data1, e->data2) == kindNoteOn && ++count > limit)
                return t;
        }
    }
    return 0;
}

double tuneLengthFromLists(const TrackLists &lists, const InstrumentSlots &insts,
                           const std::array<bool, 5> &used, double tuneLength)
{
    double longest = 0;
    for (int t = 1; t <= 4; ++t)
        if (used[static_cast<size_t>(t)])
            longest = std::max(longest, trackEndTime(lists, t, insts[static_cast<size_t>(t)], tuneLength));
    return longest;
}

float editLengthFor(double tuneLength)
{
    // No edit makes a tune longer than a recording may be, so the time line
    // ends there however long the tune: drawing further would cost memory
    // and time without end for nothing the user can change.
    tuneLength = std::min(tuneLength, maxRecordSecs);
    float length = static_cast<float>(std::floor(tuneLength + 1) + 0.2);
    if (length < tuneLength + 0.5)
        length = static_cast<float>(tuneLength + 0.5);
    return length;
}

} // namespace kanolu
