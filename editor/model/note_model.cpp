#include "editor/model/note_model.h"

#include "core/live_notes.h"

#include <QPair>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

namespace kanolu
{

namespace
{

bool validTrack(int track)
{
    return track >= 1 && track <= 4;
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
    std::vector<OtherEvent> &others = m_otherEvents[static_cast<size_t>(track)];
    notes.clear();
    others.clear();
    m_drawnChannel[static_cast<size_t>(track)] = channelOfTrack(track);
    // The notes still sounding of each channel and pitch, earliest first:
    // a release ends the one that began first, so two overlapping notes of
    // one pitch never share a release.
    std::map<std::pair<int, int>, std::deque<size_t>> sounding;
    for (const QString &line : lstTrackTimes[track]) {
        const std::optional<TrackEvent> e = parseTrackEvent(line);
        if (!e) {
            others.push_back({line, std::nullopt, 0});
            continue;
        }
        const int kind = classifyMessage(e->status, e->data1, e->data2);
        const std::pair<int, int> key{e->status & 0x0F, e->data1};
        if (kind == kindNoteOn) {
            EditorNote n;
            n.startTime = e->time;
            n.endTime = tuneLength;
            n.value = static_cast<int16_t>(e->data1);
            n.volume = static_cast<int16_t>(e->data2);
            notes.push_back(n);
            sounding[key].push_back(notes.size() - 1);
        } else if (kind == kindNoteOff) {
            auto it = sounding.find(key);
            if (it != sounding.end() && !it->second.empty()) {
                notes[it->second.front()].endTime = e->time;
                it->second.pop_front();
            }
        } else {
            others.push_back({line, e, e->time, e->data1});
        }
    }
    return notes.empty() ? int16_t(64) : notes.front().value;
}

void orderLinesAtOneTime(QStringList &lines, NotesSounding &sounding)
{
    std::stable_sort(lines.begin(), lines.end(),
                     [](const QString &a, const QString &b) { return trackLineBefore(a, b); });
    struct Parsed {
        int kind = 0;
        std::pair<int, int> key{-1, -1};
    };
    std::vector<Parsed> parsed;
    parsed.reserve(static_cast<size_t>(lines.size()));
    for (const QString &line : lines) {
        Parsed p;
        if (const std::optional<TrackEvent> e = parseTrackEvent(line)) {
            p.kind = classifyMessage(e->status, e->data1, e->data2);
            p.key = {e->status & 0x0F, e->data1};
        }
        parsed.push_back(p);
    }
    // A release of a note that was already sounding goes before a note-on
    // of its pitch here, or it would end that new note at once; it follows
    // the instrument, pedal and bend set here, as the lines were played. A
    // release with no such note is the end of a note that starts here (it
    // rounds to no length at all): it stays after its own start.
    QStringList settings, earlier, rest;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed &p = parsed[static_cast<size_t>(i)];
        if (p.kind != kindNoteOn && p.kind != kindNoteOff) {
            settings.append(lines[i]);
            continue;
        }
        int &count = sounding[p.key];
        if (p.kind == kindNoteOff && count > 0) {
            --count;
            earlier.append(lines[i]);
        } else {
            rest.append(lines[i]);
        }
    }
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Parsed &p = parsed[static_cast<size_t>(i)];
        if (p.kind == kindNoteOn)
            ++sounding[p.key];
    }
    for (const QString &line : rest) {
        const std::optional<TrackEvent> e = parseTrackEvent(line);
        if (e && classifyMessage(e->status, e->data1, e->data2) == kindNoteOff) {
            int &count = sounding[{e->status & 0x0F, e->data1}];
            if (count > 0)
                --count;
        }
    }
    lines = settings + earlier + rest;
}

void NoteModel::repopulateListBox(int track)
{
    if (!validTrack(track))
        return;
    const int c = channelOfTrack(track);
    const int drawnChannel = m_drawnChannel[static_cast<size_t>(track)];
    QStringList lstSortedTimes;
    for (const OtherEvent &other : m_otherEvents[static_cast<size_t>(track)]) {
        if (!other.present)
            continue;
        if (!other.event) {
            lstSortedTimes.append(other.line);
            continue;
        }
        TrackEvent e = *other.event;
        const bool followsNotes = e.kind == kindOther && e.status >= 0xA0 && e.status <= 0xEF;
        if (followsNotes && (e.status & 0x0F) == drawnChannel)
            e.status = (e.status & 0xF0) | c;
        if (e.status == other.event->status && e.time == other.drawnTime && e.data1 == other.drawnData1)
            lstSortedTimes.append(other.line);
        else
            lstSortedTimes.append(
                formatTrackEvent(std::max(0.0f, e.time), e.kind, e.status, e.data1, e.data2));
    }
    for (const EditorNote &n : m_notes[static_cast<size_t>(track)]) {
        if (!n.present)
            continue;
        lstSortedTimes.append(formatTrackEvent(n.startTime, kindNoteOn, 144 + c, n.value, n.volume));
        lstSortedTimes.append(formatTrackEvent(n.endTime, kindNoteOff, 144 + c, n.value, 0));
    }
    sortTrackEventLines(lstSortedTimes);
    QStringList &list = lstTrackTimes[track];
    list.clear();
    NotesSounding sounding;
    for (qsizetype i = 0; i < lstSortedTimes.size();) {
        qsizetype j = i + 1;
        while (j < lstSortedTimes.size() &&
               trackEventTimeText(lstSortedTimes[j]) == trackEventTimeText(lstSortedTimes[i]))
            ++j;
        QStringList group = lstSortedTimes.mid(i, j - i);
        orderLinesAtOneTime(group, sounding);
        list.append(group);
        i = j;
    }
}

void NoteModel::shiftOtherEvents(float from, float by)
{
    for (int t = 1; t <= 4; ++t) {
        if (!trackUsed[static_cast<size_t>(t)])
            continue;
        for (OtherEvent &other : m_otherEvents[static_cast<size_t>(t)]) {
            // The same float arithmetic as the notes', so an event and a
            // note at one time stay at one time.
            if (other.event && !(other.event->time < from))
                other.event->time += by;
        }
    }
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
