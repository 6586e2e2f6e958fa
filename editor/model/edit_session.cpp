#include "editor/model/edit_session.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace kanolu
{

namespace
{

constexpr float maxLength = static_cast<float>(maxRecordSecs);

bool validTrack(int track)
{
    return track >= 1 && track <= 4;
}

} // namespace

void EditSession::selectionDidChange(int track, const std::vector<NoteIndex> &changed)
{
    if (!m_holdSelectionReports) {
        emit selectionChanged(track, changed);
        return;
    }
    std::vector<NoteIndex> &held = m_selectionChanged[static_cast<size_t>(track)];
    held.insert(held.end(), changed.begin(), changed.end());
}

bool EditSession::notePresent(int track, NoteIndex note) const
{
    return validTrack(track) && note >= 1 && note <= notes.numNotes(track) && notes.note(track, note).present;
}

std::vector<NoteIndex> EditSession::selectNote(int track, NoteIndex note)
{
    if (!notePresent(track, note) || !selection[static_cast<size_t>(track)].add(note))
        return {};
    std::vector<NoteIndex> changed{note};
    selectionDidChange(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::deselectNote(int track, NoteIndex note)
{
    if (!validTrack(track) || note < 1)
        return {};
    TrackSelection &s = selection[static_cast<size_t>(track)];
    const bool was = s.contains(note);
    s.remove(note);
    if (!was)
        return {};
    std::vector<NoteIndex> changed{note};
    selectionDidChange(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::deselectAll(int track)
{
    if (!validTrack(track))
        return {};
    TrackSelection &s = selection[static_cast<size_t>(track)];
    std::vector<NoteIndex> changed = s.entries();
    s.clear();
    if (!changed.empty())
        selectionDidChange(track, changed);
    return changed;
}

std::vector<NoteIndex> EditSession::selectAll(int track)
{
    std::vector<NoteIndex> changed = deselectAll(track);
    if (!validTrack(track))
        return changed;
    TrackSelection &s = selection[static_cast<size_t>(track)];
    std::vector<NoteIndex> selected;
    for (NoteIndex i = 1; i <= notes.numNotes(track); ++i) {
        if (notes.note(track, i).present && s.add(i))
            selected.push_back(i);
    }
    if (!selected.empty())
        selectionDidChange(track, selected);
    changed.insert(changed.end(), selected.begin(), selected.end());
    return changed;
}

std::vector<NoteIndex> EditSession::selectNotesWhere(int track, bool selected,
                                                     const std::function<bool(const EditorNote &)> &which)
{
    if (!validTrack(track))
        return {};
    TrackSelection &s = selection[static_cast<size_t>(track)];
    std::vector<NoteIndex> changed;
    for (NoteIndex i = 1; i <= notes.numNotes(track); ++i) {
        const EditorNote &n = notes.note(track, i);
        if (!which(n))
            continue;
        if (selected ? n.present && s.add(i) : s.contains(i)) {
            if (!selected)
                s.remove(i);
            changed.push_back(i);
        }
    }
    if (!changed.empty())
        selectionDidChange(track, changed);
    return changed;
}

NoteClick EditSession::clickNote(int track, NoteIndex note, int16_t selectMode)
{
    if (!notePresent(track, note))
        return NoteClick::Nothing;
    TrackSelection &s = selection[static_cast<size_t>(track)];
    // The flashing current note counts as selected in its white phase too.
    const bool selected = s.contains(note) || s.currentNote == note;
    const NoteClick click = noteClickFor(selectMode, selected, rangeStarted, s.rangeAnchor);
    switch (click) {
    case NoteClick::Nothing:
        break;
    case NoteClick::Deselect:
        deselectNote(track, note);
        break;
    case NoteClick::SelectOnly:
        deselectAll(track);
        s.rangeAnchor = note;
        selectNote(track, note);
        break;
    case NoteClick::Add:
        selectNote(track, note);
        break;
    case NoteClick::StartRange:
        deselectAll(track);
        rangeStarted = true;
        s.rangeAnchor = note;
        selectNote(track, note);
        break;
    case NoteClick::FinishRange: {
        std::vector<NoteIndex> added;
        for (const NoteIndex i : rangeIndexes(s.rangeAnchor, note))
            if (notePresent(track, i) && s.add(i))
                added.push_back(i);
        if (!added.empty())
            selectionDidChange(track, added);
        rangeStarted = false;
        s.rangeAnchor = note;
        break;
    }
    case NoteClick::Chord: {
        deselectAll(track);
        const EditorNote clicked = notes.note(track, note);
        std::vector<NoteIndex> chord;
        if (s.add(note))
            chord.push_back(note);
        for (NoteIndex o = 1; o <= notes.numNotes(track); ++o) {
            const EditorNote &other = notes.note(track, o);
            if (o != note && other.present &&
                notesOverlap(clicked.startTime, clicked.endTime, other.startTime, other.endTime) && s.add(o))
                chord.push_back(o);
        }
        selectionDidChange(track, chord);
        break;
    }
    }
    return click;
}

// ---- Recording ----

void EditSession::reportLogError(const QString &message)
{
    // One message an action: a log that fails on one line fails on the rest.
    if (m_logErrorSaid)
        return;
    m_logErrorSaid = true;
    emit undoLogError(message);
}

void EditSession::startAction(int type)
{
    m_logErrorSaid = false;
    m_lineShifts.erase(m_lineShifts.upper_bound(m_lastDone), m_lineShifts.end());
    QString error;
    // The undone actions are given up: a redo after this edit would replay
    // them over notes they no longer describe.
    if (m_lastDone < actionCount() && !undoLog.cutAfter(m_lastDone, error))
        reportLogError(QStringLiteral("Error recording action for Undo/Redo list: ") + error);
    m_undoTitle = undoActionTitle(type);
    error.clear();
    // The action counts even when its lines could not be written: it then
    // reads as missing, and undoing it says so.
    m_recording = m_lastDone + 1;
    if (!undoLog.startAction(m_recording, type, m_undoTitle, error))
        reportLogError(QStringLiteral("Error recording action for Undo/Redo list: ") + error);
}

void EditSession::recordNoteChange(int track, NoteIndex note, const EditorNote &before, const EditorNote &after)
{
    QString error;
    if (!undoLog.writeNoteChange({track, note, before.startTime, before.endTime, before.value, before.volume,
                                  after.startTime, after.endTime, after.value, after.volume},
                                 error))
        reportLogError(QStringLiteral("Error adding 'change of note' to Undo/Redo list: ") + error);
}

void EditSession::recordInts(int value1, int value2)
{
    QString error;
    if (!undoLog.writeInts(value1, value2, error))
        reportLogError(QStringLiteral("Error adding action to Undo/Redo list: ") + error);
}

void EditSession::recordSingles(float value1, float value2)
{
    QString error;
    if (!undoLog.writeSingles(value1, value2, error))
        reportLogError(QStringLiteral("Error adding action to Undo/Redo list: ") + error);
}

void EditSession::finishAction()
{
    m_lastDone = actionCount();
    m_redoTitle.clear();
    flushChanges();
    emit historyChanged();
}

// ---- Changing notes ----

void EditSession::setNote(int track, NoteIndex note, const EditorNote &values)
{
    EditorNote &n = notes.note(track, note);
    n.startTime = values.startTime;
    n.endTime = values.endTime;
    n.value = values.value;
    n.volume = values.volume;
    m_changed[static_cast<size_t>(track)].push_back(note);
}

void EditSession::setPresent(int track, NoteIndex note, bool present)
{
    if (!validTrack(track) || note < 1 || note > notes.numNotes(track))
        return;
    notes.note(track, note).present = present;
    m_changed[static_cast<size_t>(track)].push_back(note);
}

void EditSession::flushChanges()
{
    for (int t = 1; t <= 4; ++t) {
        std::vector<NoteIndex> changed;
        changed.swap(m_changed[static_cast<size_t>(t)]);
        if (!changed.empty())
            emit notesChanged(t, changed);
    }
}

void EditSession::applyInstrument(int slot, int instrument)
{
    if (slot < 1 || slot > 9)
        return;
    const int16_t old = notes.editTrackInst[static_cast<size_t>(slot)];
    // A line without a sound (0 or less) owns no notes, and neither does
    // taking a line's sound away: undoing a sound given to an empty line
    // must not touch the notes.
    if (slot >= 4 && old > 0 && instrument > 0 && notes.trackUsed[4]) {
        for (NoteIndex i = 1; i <= notes.numNotes(4); ++i) {
            EditorNote &n = notes.note(4, i);
            if (n.present && n.value == old)
                n.value = static_cast<int16_t>(instrument);
        }
        notes.repopulateListBox(4);
    }
    notes.editTrackInst[static_cast<size_t>(slot)] = static_cast<int16_t>(instrument);
    emit instrumentChanged(slot);
}

void EditSession::changeLength(float by, LengthView view)
{
    editLength += by;
    // No command makes the tune longer than a recording may be; float sums
    // may overshoot it by a hair.
    if (by > 0 && editLength > maxLength)
        editLength = maxLength;
    emit lengthChanged(by, view);
}

void EditSession::shiftNotes(float from, float by)
{
    for (int t = 1; t <= 4; ++t) {
        if (!notes.trackUsed[static_cast<size_t>(t)])
            continue;
        // Deleted notes move too: undoing their deletion puts them back
        // where the tune now has them.
        for (NoteIndex n = 1; n <= notes.numNotes(t); ++n) {
            const EditorNote old = notes.note(t, n);
            if (old.startTime < from)
                continue;
            EditorNote moved = old;
            moved.startTime += by;
            moved.endTime += by;
            recordNoteChange(t, n, old, moved);
            setNote(t, n, moved);
        }
    }
    m_lineShifts[m_recording] = notes.shiftOtherEvents(from, by);
}

// ---- Edits ----

std::vector<NoteIndex>
EditSession::editSelected(int track, int type,
                          const std::function<std::optional<EditorNote>(const EditorNote &)> &edit)
{
    startAction(type);
    std::vector<NoteIndex> changed;
    if (validTrack(track)) {
        for (const NoteIndex idx : selection[static_cast<size_t>(track)].entries()) {
            if (!notePresent(track, idx))
                continue;
            const EditorNote old = notes.note(track, idx);
            const std::optional<EditorNote> now = edit(old);
            if (!now)
                continue;
            recordNoteChange(track, idx, old, *now);
            setNote(track, idx, *now);
            changed.push_back(idx);
        }
    }
    finishAction();
    return changed;
}

namespace
{

EditorNote withTimes(EditorNote n, NoteTimes t)
{
    n.startTime = t.start;
    n.endTime = t.end;
    return n;
}

} // namespace

std::vector<NoteIndex> EditSession::stepStartTimes(int track, bool earlier, const StepGrid &grid)
{
    return editSelected(track, actionStartTime, [&](const EditorNote &n) {
        return std::optional(withTimes(n, stepStartTime({n.startTime, n.endTime}, earlier, grid)));
    });
}

std::vector<NoteIndex> EditSession::stepEndTimes(int track, bool earlier, const StepGrid &grid)
{
    return editSelected(track, actionEndTime, [&](const EditorNote &n) {
        return std::optional(withTimes(n, stepEndTime({n.startTime, n.endTime}, earlier, grid)));
    });
}

std::vector<NoteIndex> EditSession::moveNotes(int track, bool earlier, const StepGrid &grid)
{
    return editSelected(track, actionMove, [&](const EditorNote &n) -> std::optional<EditorNote> {
        const std::optional<NoteTimes> t = moveNoteTimes({n.startTime, n.endTime}, earlier, grid);
        if (!t)
            return std::nullopt;
        return withTimes(n, *t);
    });
}

std::vector<NoteIndex> EditSession::stepPitches(int track, bool down, int step)
{
    return editSelected(track, actionPitch, [&](EditorNote n) {
        n.value = stepPitch(n.value, down, step);
        return std::optional(n);
    });
}

std::vector<NoteIndex> EditSession::stepVolumes(int track, bool higher, int step)
{
    return editSelected(track, actionVolume, [&](EditorNote n) {
        n.volume = stepVolume(n.volume, higher, step);
        return std::optional(n);
    });
}

NoteIndex EditSession::insertNote(int track, const EditorNote &note)
{
    if (!validTrack(track))
        return -1;
    deselectAll(track);
    EditorNote added = note;
    added.present = true;
    const NoteIndex idx = notes.appendNote(track, added);
    m_changed[static_cast<size_t>(track)].push_back(idx);
    startAction(actionInsert);
    recordInts(track, idx);
    finishAction();
    return idx;
}

std::vector<NoteIndex> EditSession::deleteSelected(int track)
{
    if (!validTrack(track))
        return {};
    startAction(actionDelete);
    const std::vector<NoteIndex> list = selection[static_cast<size_t>(track)].entries();
    for (const NoteIndex idx : list) {
        setPresent(track, idx, false);
        recordInts(track, idx);
    }
    finishAction();
    deselectAll(track);
    return list;
}

void EditSession::deleteNote(int track, NoteIndex note)
{
    if (!notePresent(track, note))
        return;
    // A deleted note is no longer one the edits may act on.
    deselectNote(track, note);
    startAction(actionDelete);
    setPresent(track, note, false);
    recordInts(track, note);
    finishAction();
}

namespace
{

// What an instrument change does to one line of its track.
struct LineChange {
    int line = 0;
    std::optional<int> program; // the program it takes; none: the line is left out
};

// What a melodic track's own lines become when the track takes `instrument`.
// Program changes played in the middle of the track would bring the old
// sound back from there on: on the track's own channel they take the new
// program, or go for the drum kit, which plays on channel 10 and has no
// program of the track's channel. Bank selects of that channel go too,
// since they choose the bank of the programs after them and the track's
// instrument is the one of the General MIDI set its label names. Channel
// 10's own lines belong to the drum kit and are left as they are.
std::vector<LineChange> instrumentLines(const NoteModel &notes, int track, int instrument)
{
    std::vector<LineChange> changes;
    if (track < 1 || track > 3)
        return changes;
    const int channel = track - 1;
    const std::optional<int> program =
        instrument >= 1 && instrument <= 128 ? std::optional(instrument - 1) : std::nullopt;
    for (int i = 1; i <= notes.otherEventCount(track); ++i) {
        const std::optional<TrackEvent> e = notes.otherEvent(track, i);
        if (!e || notes.otherEventLeftOut(track, i) || (e->status & 0x0F) != channel)
            continue;
        const int type = e->status & 0xF0;
        if (type == 0xC0 && e->data1 != program)
            changes.push_back({i, program});
        else if (type == 0xB0 && (e->data1 == 0 || e->data1 == 32))
            changes.push_back({i, std::nullopt});
    }
    return changes;
}

} // namespace

void EditSession::changeInstrument(int slot, int instrument)
{
    if (slot < 1 || slot > 9)
        return;
    startAction(actionInstrument);
    QString error;
    if (!undoLog.writeInstChange(slot, notes.editTrackInst[static_cast<size_t>(slot)], instrument, error))
        reportLogError(QStringLiteral("Error adding 'change of instrument' to Undo/Redo list: ") + error);
    for (const LineChange &change : instrumentLines(notes, slot, instrument)) {
        const UndoTrackLine at{slot, change.line};
        error.clear();
        bool written = false;
        if (change.program) {
            written = undoLog.writeProgramLine(
                {at, notes.otherEvent(slot, change.line)->data1, *change.program}, error);
            notes.setOtherEventProgram(slot, change.line, *change.program);
        } else {
            written = undoLog.writeLineLeftOut(at, error);
            notes.setOtherEventLeftOut(slot, change.line, true);
        }
        if (!written)
            reportLogError(QStringLiteral("Error adding 'change of instrument' to Undo/Redo list: ") + error);
    }
    applyInstrument(slot, instrument);
    finishAction();
}

void EditSession::setPlayRate(int16_t step)
{
    if (step == playRateStep)
        return;
    startAction(actionPlaybackRate);
    recordInts(playRateStep, step);
    playRateStep = step;
    finishAction();
}

void EditSession::addSpace(float from, float by, bool atStart)
{
    startAction(atStart ? actionAddSpaceStart : actionAddSpaceInside);
    recordSingles(atStart ? 0.0f : from, by);
    shiftNotes(atStart ? 0.0f : from, by);
    changeLength(by, atStart ? LengthView::toStart : LengthView::stay);
    finishAction();
}

void EditSession::addSpaceAtEnd(float by)
{
    startAction(actionAddSpaceEnd);
    recordSingles(editLength, by);
    finishAction();
    changeLength(by, LengthView::toEnd);
}

bool EditSession::removeSpaceFromStart()
{
    float first = maxLength * 10;
    for (int t = 1; t <= 4; ++t) {
        if (!notes.trackUsed[static_cast<size_t>(t)])
            continue;
        for (NoteIndex n = 1; n <= notes.numNotes(t); ++n)
            first = std::min(first, notes.note(t, n).startTime);
    }
    if (first <= 0 || first > maxLength + 5)
        return false;
    startAction(actionRemoveSpaceStart);
    recordSingles(0, first);
    shiftNotes(-std::numeric_limits<float>::infinity(), -first);
    changeLength(-first, LengthView::stay);
    finishAction();
    return true;
}

bool EditSession::removeSpaceFromEnd()
{
    double last = -1;
    for (int t = 1; t <= 4; ++t) {
        const auto i = static_cast<size_t>(t);
        if (!notes.trackUsed[i])
            continue;
        // The rhythm track's shortest length is its first sound's.
        const double tail = defaultNoteLength(notes.editTrackInst[i]) / 100.0;
        for (NoteIndex n = 1; n <= notes.numNotes(t); ++n)
            last = std::max(last, static_cast<double>(notes.note(t, n).endTime) + tail);
    }
    const float newLength = editLengthFor(last);
    if (editLength <= newLength)
        return false;
    const float change = newLength - editLength;
    startAction(actionRemoveSpaceEnd);
    recordSingles(0, change);
    changeLength(change, LengthView::stay);
    finishAction();
    return true;
}

void EditSession::lineUp(float interval)
{
    if (interval <= 0)
        return;
    startAction(actionLineUp);
    for (int t = 1; t <= 3; ++t) {
        if (!notes.trackUsed[static_cast<size_t>(t)])
            continue;
        // In place: every note keeps its index, which the undo log names it
        // by; only the track's list is rebuilt.
        for (NoteIndex n = 1; n <= notes.numNotes(t); ++n) {
            const EditorNote old = notes.note(t, n);
            if (!old.present)
                continue;
            const NoteSpan span = lineUpNote(old.startTime, old.endTime, interval);
            const EditorNote lined = withTimes(old, {span.start, span.end});
            recordNoteChange(t, n, old, lined);
            setNote(t, n, lined);
        }
        notes.repopulateListBox(t);
    }
    finishAction();
}

std::vector<NoteIndex> EditSession::copyOrMove(int track, const std::vector<PlacedNote> &placed, bool copying)
{
    std::vector<NoteIndex> result;
    if (!validTrack(track))
        return result;
    startAction(copying ? actionCopyToLine : actionMoveToLine);
    for (const PlacedNote &p : placed) {
        if (p.index < 1 || p.index > notes.numNotes(track))
            continue;
        const EditorNote from = notes.note(track, p.index);
        const EditorNote to = withTimes(from, {p.start, p.end});
        if (copying) {
            const NoteIndex k = notes.appendNote(track, EditorNote{p.start, p.end, from.value, from.volume, true});
            m_changed[static_cast<size_t>(track)].push_back(k);
            recordInts(track, k);
            result.push_back(k);
        } else {
            recordNoteChange(track, p.index, from, to);
            setNote(track, p.index, to);
            result.push_back(p.index);
        }
    }
    finishAction();
    return result;
}

// ---- Undo and redo ----

bool EditSession::restartUndoLog(QString &error)
{
    m_lastDone = 0;
    m_lineShifts.clear();
    m_undoTitle.clear();
    m_redoTitle.clear();
    const bool made = undoLog.create(error);
    emit historyChanged();
    return made;
}

void EditSession::removeUndoLog()
{
    undoLog.remove();
}

QString EditSession::actionTitle(long n) const
{
    QString error;
    const QString title = undoLog.title(n, error);
    if (!error.isEmpty())
        emit undoLogError(QStringLiteral("Error reading action for Undo/Redo: ") + error);
    return title;
}

namespace
{

// The note an action's record names, when it names one: a note change, or
// the track and note of a delete, insert or copy.
std::optional<std::pair<int, int>> noteNamed(int type, const UndoRecord &r)
{
    if (r.kind == UndoRecordKind::noteChange)
        return std::pair{r.note.track, r.note.noteIdx};
    if (r.kind == UndoRecordKind::twoInts && type != actionPlaybackRate)
        return std::pair{r.ints[0], r.ints[1]};
    return std::nullopt;
}

// The line of a track an instrument change's record names, when it names one.
std::optional<UndoTrackLine> lineNamed(const UndoRecord &r)
{
    if (r.kind == UndoRecordKind::programLine)
        return r.program.at;
    if (r.kind == UndoRecordKind::lineLeftOut)
        return r.leftOut;
    return std::nullopt;
}

} // namespace

bool EditSession::replay(long n, bool undoing, UndoAction &action, QString &error)
{
    QString why;
    bool fits = undoLog.readAction(n, action, why);
    // Every note the action names must be one this session holds, before
    // any of it is applied.
    for (const UndoRecord &r : action.records) {
        if (!fits)
            break;
        const auto named = noteNamed(action.type, r);
        const auto line = lineNamed(r);
        if (line && line->line > notes.otherEventCount(line->track)) {
            fits = false;
            why = QStringLiteral("Action %1 of the Undo/Redo list names a line the tune does not have "
                                 "(track %2, line %3).")
                      .arg(n)
                      .arg(line->track)
                      .arg(line->line);
        } else if (named && named->second > notes.numNotes(named->first)) {
            fits = false;
            why = QStringLiteral("Action %1 of the Undo/Redo list names a note the tune does not have "
                                 "(track %2, note %3).")
                      .arg(n)
                      .arg(named->first)
                      .arg(named->second);
        }
    }
    // Values out of place (a pitch of 200, a time of 9e37) would land in the
    // notes and later in the file: the action is refused whole.
    QString range;
    if (fits && !undoValuesInRange(action, latestUndoTime, range)) {
        fits = false;
        why = QStringLiteral("Action %1 of the Undo/Redo list is damaged (%2).").arg(n).arg(range);
    }
    if (!fits) {
        error = QStringLiteral("Error performing action from Undo/Redo list: ") + why +
                (undoing ? QStringLiteral(" Nothing has been undone.") : QStringLiteral(" Nothing has been redone."));
        return false;
    }

    // The selection a replay leaves is reported once a track, at its end.
    m_holdSelectionReports = true;
    // The first note of a track that a replay selects clears the track's
    // selection: afterwards just the notes the action touched are selected.
    std::array<bool, 5> selectionCleared{};
    const auto select = [&](int track, NoteIndex idx) {
        if (!selectionCleared[static_cast<size_t>(track)]) {
            deselectAll(track);
            selectionCleared[static_cast<size_t>(track)] = true;
        }
        selectNote(track, idx);
    };
    const bool selectsNotes = undoActionSelectsNotes(action.type);
    // Records stay in their order both ways. A note changed twice in one
    // action has its value from before the action in its first record only,
    // so an undo takes that one and passes over the later ones.
    std::unordered_set<int64_t> restored;
    const auto change = [&](const UndoNoteChange &c, bool leaveSelected) {
        if (c.track < 1 || c.track > 4 || c.noteIdx < 1 || c.noteIdx > notes.numNotes(c.track))
            return;
        if (undoing && !restored.insert(int64_t(c.track) << 32 | uint32_t(c.noteIdx)).second)
            return;
        EditorNote values;
        values.startTime = undoing ? c.oldStart : c.newStart;
        values.endTime = undoing ? c.oldEnd : c.newEnd;
        values.value = static_cast<int16_t>(undoing ? c.oldNote : c.newNote);
        values.volume = static_cast<int16_t>(undoing ? c.oldVolume : c.newVolume);
        setNote(c.track, c.noteIdx, values);
        // A deleted note moves with the others but is never selected.
        if (leaveSelected && notes.note(c.track, c.noteIdx).present)
            select(c.track, c.noteIdx);
    };
    // The lines that are not notes go where the edit took them from or
    // put them; an action this session did not record moves them again.
    const auto lineShifts = m_lineShifts.find(n);
    const auto shiftLines = [&](float from, float by) {
        if (lineShifts == m_lineShifts.end()) {
            notes.shiftOtherEvents(from, by);
            return;
        }
        for (const NoteModel::OtherEventShift &m : lineShifts->second)
            notes.setOtherEventTime(m.track, m.line, undoing ? m.before : m.after);
    };
    // Space added at the start or inside, or removed from the start: the
    // change of length is undone after the notes moved back.
    float lengthAfter = 0;
    bool changeLengthAfter = false;
    for (size_t i = 0; i < action.records.size(); ++i) {
        const UndoRecord &r = action.records[i];
        switch (action.type) {
        case actionInstrument:
            if (r.kind == UndoRecordKind::programLine)
                notes.setOtherEventProgram(r.program.at.track, r.program.at.line,
                                           undoing ? r.program.oldProgram : r.program.newProgram);
            else if (r.kind == UndoRecordKind::lineLeftOut)
                notes.setOtherEventLeftOut(r.leftOut.track, r.leftOut.line, !undoing);
            else
                applyInstrument(r.inst.slot, undoing ? r.inst.oldInst : r.inst.newInst);
            break;
        case actionPlaybackRate:
            playRateStep = static_cast<int16_t>(undoing ? r.ints[0] : r.ints[1]);
            emit playRateChanged(playRateStep);
            break;
        case actionDelete:
        case actionInsert:
        case actionCopyToLine: {
            const int track = r.ints[0];
            const NoteIndex idx = r.ints[1];
            // Undoing a delete, or redoing an insert or a copy, brings the
            // note back.
            if ((action.type == actionDelete) == undoing) {
                setPresent(track, idx, true);
                if (action.type != actionCopyToLine)
                    select(track, idx);
            } else {
                deselectNote(track, idx);
                setPresent(track, idx, false);
            }
            break;
        }
        case actionAddSpaceStart:
        case actionAddSpaceInside:
            if (i > 0)
                change(r.note, false);
            else if (undoing) {
                // The events that moved are those now at the end of the space.
                shiftLines(r.singles[0] + r.singles[1], -r.singles[1]);
                lengthAfter = -r.singles[1];
                changeLengthAfter = true;
            } else {
                shiftLines(r.singles[0], r.singles[1]);
                changeLength(r.singles[1], LengthView::stay);
            }
            break;
        case actionAddSpaceEnd:
        case actionRemoveSpaceEnd:
            // Either way the view goes on to the tune's end, where the
            // space came or went.
            changeLength(undoing ? -r.singles[1] : r.singles[1], LengthView::toEnd);
            break;
        case actionRemoveSpaceStart:
            // The amount is the space removed, a positive number.
            if (i > 0)
                change(r.note, false);
            else if (undoing) {
                shiftLines(-std::numeric_limits<float>::infinity(), r.singles[1]);
                changeLength(r.singles[1], LengthView::stay);
            } else {
                shiftLines(-std::numeric_limits<float>::infinity(), -r.singles[1]);
                lengthAfter = -r.singles[1];
                changeLengthAfter = true;
            }
            break;
        default:
            change(r.note, selectsNotes);
            break;
        }
    }
    if (changeLengthAfter)
        changeLength(lengthAfter, LengthView::stay);
    flushChanges();
    m_holdSelectionReports = false;
    for (int t = 1; t <= 4; ++t) {
        std::vector<NoteIndex> changed;
        changed.swap(m_selectionChanged[static_cast<size_t>(t)]);
        if (!changed.empty())
            emit selectionChanged(t, changed);
    }
    return true;
}

bool EditSession::undo(QString &error)
{
    if (!canUndo())
        return false;
    UndoAction action;
    if (!replay(m_lastDone, true, action, error))
        return false;
    --m_lastDone;
    m_redoTitle = action.title;
    m_undoTitle = m_lastDone > 0 ? actionTitle(m_lastDone) : QString();
    emit historyChanged();
    return true;
}

bool EditSession::redo(QString &error)
{
    if (!canRedo())
        return false;
    UndoAction action;
    if (!replay(m_lastDone + 1, false, action, error))
        return false;
    ++m_lastDone;
    m_undoTitle = action.title;
    m_redoTitle = canRedo() ? actionTitle(m_lastDone + 1) : QString();
    emit historyChanged();
    return true;
}

} // namespace kanolu
