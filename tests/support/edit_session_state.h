#pragma once
// A four-track tune for the note editor's undo tests, and what an undo or
// a redo must bring back of an edit session, for the tests of the session
// alone and of the editor window alike.
#include "editor/model/edit_session.h"

#include <QStringList>

#include <cmath>

#include <array>
#include <vector>

namespace kanolu::testing
{

// The instruments of the tune: piano, guitar and bass, then the rhythm
// track's bass drum and snare on its first two lines.
inline InstrumentSlots fourTrackSlots()
{
    InstrumentSlots insts;
    insts.fill(-1);
    insts[1] = 1;
    insts[2] = 25;
    insts[3] = 33;
    insts[4] = 36;
    insts[5] = 38;
    return insts;
}

// Each track `count` notes of `length` s, one every `gap` s from `first`;
// a melodic track's pitches rise by `spread` from `base` + its number, the
// rhythm track takes turns with the bass drum and the snare.
struct FourTrackTune {
    int count = 5;
    double first = 0.5;
    double gap = 0.4;
    double length = 0.3;
    int base = 50;
    int spread = 3;
};

inline TrackLists fourTrackLists(const FourTrackTune &tune = {})
{
    TrackLists lists;
    for (int t = 1; t <= 4; ++t) {
        const int status = t == 4 ? 153 : 143 + t;
        QStringList lines;
        for (int i = 0; i < tune.count; ++i) {
            const int note = t == 4 ? (i % 2 ? 38 : 36) : tune.base + tune.spread * i + t;
            const double start = tune.first + tune.gap * i;
            lines << formatTrackEvent(start, kindNoteOn, status, note, 90)
                  << formatTrackEvent(start + tune.length, kindNoteOff, status, note, 0);
        }
        lines.sort();
        lists[t] = lines;
    }
    return lists;
}

// All an undo or a redo must bring back apart from the selection: the
// notes, the lists a save writes, the instruments, the length and the speed.
struct SessionState {
    std::array<std::vector<EditorNote>, 5> notes;
    TrackLists lists;
    InstrumentSlots insts{};
    float editLength = 0;
    int16_t playRateStep = 0;
};

inline SessionState stateOf(EditSession &s)
{
    SessionState st;
    for (int t = 1; t <= 4; ++t) {
        for (NoteIndex i = 1; i <= s.notes.numNotes(t); ++i)
            st.notes[static_cast<size_t>(t)].push_back(s.notes.note(t, i));
        // The lists as a save would write them.
        s.notes.repopulateListBox(t);
    }
    st.lists = s.notes.lstTrackTimes;
    st.insts = s.notes.editTrackInst;
    st.editLength = s.editLength;
    st.playRateStep = s.playRateStep;
    return st;
}

// The first way `got` differs from `want`, empty when it does not. Notes
// added since `want` was taken may remain, deleted.
inline QString stateDifference(const SessionState &got, const SessionState &want)
{
    const auto noteText = [](const EditorNote &n) {
        return QStringLiteral("%1-%2 %3 %4%5")
            .arg(n.startTime)
            .arg(n.endTime)
            .arg(n.value)
            .arg(n.volume)
            .arg(n.present ? QString() : QStringLiteral(" deleted"));
    };
    for (size_t t = 1; t <= 4; ++t) {
        if (got.notes[t].size() < want.notes[t].size())
            return QStringLiteral("track %1 lost notes").arg(t);
        for (size_t i = 0; i < got.notes[t].size(); ++i) {
            const EditorNote &g = got.notes[t][i];
            const QString where = QStringLiteral("track %1 note %2: ").arg(t).arg(i + 1);
            if (i >= want.notes[t].size()) {
                if (g.present)
                    return where + QStringLiteral("an added note remains");
                continue;
            }
            const EditorNote &w = want.notes[t][i];
            if (g.startTime != w.startTime || g.endTime != w.endTime || g.value != w.value ||
                g.volume != w.volume || g.present != w.present)
                return where + noteText(g) + QStringLiteral(" / ") + noteText(w);
        }
        if (got.lists[t] != want.lists[t])
            return QStringLiteral("track %1 list: %2 / %3").arg(t).arg(got.lists[t].join(u' '), want.lists[t].join(u' '));
    }
    if (got.insts != want.insts)
        return QStringLiteral("instruments");
    // Lengths are sums and differences of Singles.
    if (std::abs(got.editLength - want.editLength) >= 1e-3f)
        return QStringLiteral("length %1 / %2").arg(got.editLength).arg(want.editLength);
    if (got.playRateStep != want.playRateStep)
        return QStringLiteral("speed %1 / %2").arg(got.playRateStep).arg(want.playRateStep);
    return {};
}

} // namespace kanolu::testing
