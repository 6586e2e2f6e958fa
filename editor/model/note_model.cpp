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

// The order in which to write runs of lines of one time (each run already
// in its own order) when more than one meets there: line by line, the
// first of the runs' next lines by kind; of equals, a line that kept its
// time before one brought here, then the run read first. kept[r]: run r
// was read at this time.
std::vector<size_t> interleaveRuns(const std::vector<PlacedLine> &lines,
                                   const std::vector<std::vector<size_t>> &runs,
                                   const std::vector<bool> &kept, const NotesSounding &sounding)
{
    enum Rank { soundingRelease, setting, noteOn, ownRelease };
    struct Line {
        Rank rank = setting;
        NoteKey key{-1, -1};
    };
    std::vector<Line> what(lines.size());
    // Of the notes sounding before here, those a release here ends; the
    // runs that kept their time take theirs first.
    std::map<NoteKey, int> ended;
    std::vector<size_t> keptFirst(runs.size());
    for (size_t r = 0; r < runs.size(); ++r)
        keptFirst[r] = r;
    std::stable_partition(keptFirst.begin(), keptFirst.end(), [&kept](size_t r) { return kept[r]; });
    for (const size_t r : keptFirst) {
        for (const size_t i : runs[r]) {
            const std::optional<TrackEvent> e = parseTrackEvent(lines[i].line);
            if (!e)
                continue;
            const int kind = classifyMessage(e->status, e->data1, e->data2);
            Line &l = what[i];
            l.key = {e->status & 0x0F, e->data1};
            if (kind == kindNoteOn) {
                l.rank = noteOn;
            } else if (kind == kindNoteOff) {
                const auto before = sounding.find(l.key);
                int &done = ended[l.key];
                const bool wasSounding = before != sounding.end() && before->second > done;
                l.rank = wasSounding ? soundingRelease : ownRelease;
                if (wasSounding)
                    ++done;
            }
        }
    }

    // Releases of notes sounding before here not yet written, in all and
    // in each run: a note-on of their pitch from another run waits for
    // them, or they would end it as it starts.
    std::map<NoteKey, int> releasesLeft;
    std::vector<std::map<NoteKey, int>> runReleasesLeft(runs.size());
    for (size_t r = 0; r < runs.size(); ++r)
        for (const size_t i : runs[r])
            if (what[i].rank == soundingRelease) {
                ++releasesLeft[what[i].key];
                ++runReleasesLeft[r][what[i].key];
            }
    const auto waits = [&](size_t r, const Line &l) {
        return l.rank == noteOn && releasesLeft[l.key] > runReleasesLeft[r][l.key];
    };

    std::vector<size_t> order;
    order.reserve(lines.size());
    std::vector<size_t> next(runs.size(), 0);
    while (order.size() < lines.size()) {
        std::optional<size_t> best;
        // Should every next line wait (a run's own order puts a note-on
        // before such a release), the order played wins.
        for (const bool mindReleases : {true, false}) {
            for (size_t r = 0; r < runs.size(); ++r) {
                if (next[r] == runs[r].size())
                    continue;
                const Line &l = what[runs[r][next[r]]];
                if (mindReleases && waits(r, l))
                    continue;
                if (!best) {
                    best = r;
                    continue;
                }
                const Line &b = what[runs[*best][next[*best]]];
                if (l.rank < b.rank || (l.rank == b.rank && kept[r] && !kept[*best]))
                    best = r;
            }
            if (best)
                break;
        }
        const size_t r = *best;
        const size_t i = runs[r][next[r]++];
        if (what[i].rank == soundingRelease) {
            --releasesLeft[what[i].key];
            --runReleasesLeft[r][what[i].key];
        }
        order.push_back(i);
    }
    return order;
}

} // namespace

void orderLinesAtOneTime(std::vector<PlacedLine> &lines, NotesSounding &sounding)
{
    if (lines.empty())
        return;
    const int32_t here = hundredthsOf(trackEventSeconds(lines.front().line));

    // The lines as the list had them: read lines by their place, then the
    // lines no list held in the order given.
    std::vector<size_t> byPlace(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
        byPlace[i] = i;
    std::stable_sort(byPlace.begin(), byPlace.end(), [&lines](size_t a, size_t b) {
        const LinePlace &pa = lines[a].place;
        const LinePlace &pb = lines[b].place;
        if (pa.read() != pb.read())
            return pa.read();
        return pa.read() && pa.index < pb.index;
    });

    // Lines read at one time stay together in their order: that order is
    // how they were played. A line no list held stands alone.
    std::vector<std::vector<size_t>> runs;
    std::vector<bool> kept;
    std::map<int32_t, size_t> runOfTime;
    for (const size_t i : byPlace) {
        const LinePlace &place = lines[i].place;
        if (place.read()) {
            const auto [it, added] = runOfTime.try_emplace(place.hundredths, runs.size());
            if (added) {
                runs.emplace_back();
                kept.push_back(place.hundredths == here);
            }
            runs[it->second].push_back(i);
        } else {
            runs.push_back({i});
            kept.push_back(false);
        }
    }

    const std::vector<size_t> order =
        runs.size() == 1 ? runs.front() : interleaveRuns(lines, runs, kept, sounding);
    std::vector<PlacedLine> ordered;
    ordered.reserve(lines.size());
    for (const size_t i : order)
        ordered.push_back(std::move(lines[i]));
    lines = std::move(ordered);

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

int NoteModel::otherEventValue(int track, int index) const
{
    if (index < 1 || index > otherEventCount(track))
        return -1;
    const OtherEvent &other = m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)];
    return other.present && other.event ? other.event->data1 : -1;
}

void NoteModel::setOtherEventValue(int track, int index, int value)
{
    if (index < 1 || index > otherEventCount(track))
        return;
    OtherEvent &other = m_otherEvents[static_cast<size_t>(track)][static_cast<size_t>(index - 1)];
    if (!other.event)
        return;
    other.present = value >= 0;
    if (other.present)
        other.event->data1 = value;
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
