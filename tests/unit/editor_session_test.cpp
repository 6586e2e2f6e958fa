// The note editor's session without a window: selecting and deselecting
// notes, each call reporting the notes it changed once.
#include "editor/model/edit_session.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kanolu;

namespace
{

// Track 1 with five notes, the fourth deleted.
void fillSession(EditSession &s)
{
    TrackLists lists;
    for (int i = 0; i < 5; ++i)
        lists[1] << formatTrackEvent(0.5 * i, kindNoteOn, 144, 60 + i, 99)
                 << formatTrackEvent(0.5 * i + 0.4, kindNoteOff, 144, 60 + i, 0);
    InstrumentSlots insts{};
    insts.fill(-1);
    insts[1] = 1;
    s.notes.copyTune(lists, insts);
    s.notes.drawNotes(1, 3);
    s.notes.note(1, 4).present = false;
}

} // namespace

TEST(EditSession, SelectingReportsEachChangeOnce)
{
    EditSession s;
    fillSession(s);
    QSignalSpy changed(&s, &EditSession::selectionChanged);

    EXPECT_EQ(s.selectNote(1, 2), std::vector<NoteIndex>{2});
    EXPECT_TRUE(s.selectNote(1, 2).empty());
    // A deleted note, a note the track lacks and a track without notes.
    EXPECT_TRUE(s.selectNote(1, 4).empty());
    EXPECT_TRUE(s.selectNote(1, 6).empty());
    EXPECT_TRUE(s.selectNote(2, 1).empty());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(s.selection[1].currentNote, 2);

    changed.clear();
    // Select all: the one selected deselected, then every present note.
    EXPECT_EQ(s.selectAll(1), (std::vector<NoteIndex>{2, 1, 2, 3, 5}));
    EXPECT_EQ(s.selection[1].entries(), (std::vector<NoteIndex>{1, 2, 3, 5}));
    EXPECT_EQ(s.selection[1].currentNote, 1);
    EXPECT_EQ(changed.count(), 2);

    changed.clear();
    EXPECT_EQ(s.deselectNote(1, 1), std::vector<NoteIndex>{1});
    EXPECT_EQ(s.selection[1].currentNote, 2);
    EXPECT_TRUE(s.deselectNote(1, 1).empty());
    EXPECT_EQ(s.deselectAll(1), (std::vector<NoteIndex>{2, 3, 5}));
    EXPECT_TRUE(s.deselectAll(1).empty());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(s.selection[1].currentNote, -1);
}

// Clicks on track 1's notes (0.5 s apart, 0.4 s long; the fourth deleted)
// in each selection mode, and the notes selected after the last click.
TEST(EditSession, ClicksSelectByTheMode)
{
    struct Case {
        const char *name;
        int16_t mode;
        std::vector<NoteIndex> clicks;
        std::vector<NoteIndex> selected;
        NoteIndex current;
    };
    const Case cases[] = {
        {"one at a time", 1, {2, 3}, {3}, 3},
        {"one at a time, the selected note again", 1, {2, 2}, {2}, 2},
        {"added", 2, {1, 3, 5}, {1, 3, 5}, 1},
        {"added, one taken out", 2, {1, 3, 1}, {3}, 3},
        {"a range over a deleted note", 3, {2, 5}, {2, 3, 5}, 2},
        {"a range backwards", 3, {3, 1}, {3, 1, 2}, 3},
        {"a deleted note clicked", 1, {4}, {}, -1},
    };
    for (const Case &c : cases) {
        EditSession s;
        fillSession(s);
        for (const NoteIndex n : c.clicks)
            s.clickNote(1, n, c.mode);
        EXPECT_EQ(s.selection[1].entries(), c.selected) << c.name;
        EXPECT_EQ(s.selection[1].currentNote, c.current) << c.name;
    }

    // A chord: the notes sounding with the one clicked, on its track only.
    EditSession s;
    fillSession(s);
    s.notes.note(1, 2).endTime = 1.6f; // 0.5 to 1.6 s meets notes 3 and 4 (deleted)
    QSignalSpy changed(&s, &EditSession::selectionChanged);
    EXPECT_EQ(s.clickNote(1, 2, 4), NoteClick::Chord);
    EXPECT_EQ(s.selection[1].entries(), (std::vector<NoteIndex>{2, 3}));
    EXPECT_EQ(changed.count(), 1);
}
