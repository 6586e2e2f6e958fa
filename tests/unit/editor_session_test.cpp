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
