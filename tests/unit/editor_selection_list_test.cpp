// The rules of a track's list of selected notes.
#include "editor/model/selection_list.h"

#include <gtest/gtest.h>

using namespace kanolu;

TEST(SelectionList, RemovingTheCurrentNoteHandsOverToTheOldestEntry)
{
    TrackSelection s;
    EXPECT_TRUE(s.add(4));
    EXPECT_EQ(s.currentNote, 4);
    EXPECT_TRUE(s.add(9));
    EXPECT_FALSE(s.add(9));
    EXPECT_TRUE(s.add(2));
    EXPECT_EQ(s.entries(), (std::vector<NoteIndex>{4, 9, 2}));
    s.rangeAnchor = 4;

    // The current note passes to the front of what is left, {9, 2}, so to 9 and not to 2, the
    // latest added. The anchor stays at 4 although that note has left the list: it is dropped only
    // when the list runs empty.
    s.remove(4);
    EXPECT_EQ(s.entries(), (std::vector<NoteIndex>{9, 2}));
    EXPECT_FALSE(s.contains(4));
    EXPECT_EQ(s.currentNote, 9);
    EXPECT_EQ(s.rangeAnchor, 4);

    // Another entry leaving keeps the current note.
    s.remove(2);
    EXPECT_EQ(s.currentNote, 9);

    // A note that is not there changes nothing while entries remain.
    s.remove(7);
    EXPECT_EQ(s.entries(), (std::vector<NoteIndex>{9}));
    EXPECT_EQ(s.currentNote, 9);

    s.remove(9);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.currentNote, -1);
    EXPECT_EQ(s.rangeAnchor, -1);
}

TEST(SelectionList, ClearingAnEmptyListForgetsTheAnchor)
{
    // A range started and then cleared: the anchor goes with the list.
    TrackSelection s;
    s.currentNote = 0;
    s.rangeAnchor = 5;
    // Note 5 was never added, so nothing is taken out, yet both fields are reset because the list
    // is empty afterwards. With an entry left, removing an absent note changes neither.
    s.remove(5);
    EXPECT_EQ(s.currentNote, -1);
    EXPECT_EQ(s.rangeAnchor, -1);
}

TEST(SelectionList, ClearingAndAssigningStartAfresh)
{
    TrackSelection s;
    // The second 40000 is dropped, the rest keep the order given, and the first entry becomes the
    // current note.
    s.assign({40000, 3, 40000, 7});
    EXPECT_EQ(s.entries(), (std::vector<NoteIndex>{40000, 3, 7}));
    EXPECT_EQ(s.currentNote, 40000);
    EXPECT_TRUE(s.contains(40000));
    // 40000 - 65536 is -25536, what 40000 turns into in a signed 16-bit integer; a lookup that
    // narrowed the index would find it here.
    EXPECT_FALSE(s.contains(40000 - 65536));
    EXPECT_FALSE(s.contains(0));
    s.rangeAnchor = 3;
    s.clear();
    EXPECT_TRUE(s.empty());
    EXPECT_FALSE(s.contains(3));
    EXPECT_EQ(s.currentNote, -1);
    EXPECT_EQ(s.rangeAnchor, -1);
    // Notes selected again after a clear are found again.
    EXPECT_TRUE(s.add(3));
    EXPECT_TRUE(s.contains(3));
    EXPECT_EQ(s.currentNote, 3);
}

TEST(SelectionList, RangesRunFromTheAnchorEitherWay)
{
    // The anchor is left out of the result and the other end is included. Indexes come in
    // ascending order even when the range runs down: 7 to 3 gives 3, 4, 5, 6.
    EXPECT_EQ(rangeIndexes(4, 9), (std::vector<NoteIndex>{5, 6, 7, 8, 9}));
    EXPECT_EQ(rangeIndexes(7, 3), (std::vector<NoteIndex>{3, 4, 5, 6}));
    EXPECT_EQ(rangeIndexes(2, 1), (std::vector<NoteIndex>{1}));
    EXPECT_TRUE(rangeIndexes(7, 7).empty());
    EXPECT_TRUE(rangeIndexes(-1, 3).empty());
    // Indexes of a track of more than 32,767 notes.
    EXPECT_EQ(rangeIndexes(40000, 40002), (std::vector<NoteIndex>{40001, 40002}));
}

TEST(SelectionList, NotesThatTouchSoundTogether)
{
    // Arguments are start and end of one note, then of the other. Both ends count, so an end at
    // 1.5 meets a start at 1.5, while 1.51 misses.
    EXPECT_TRUE(notesOverlap(1.0f, 1.5f, 1.5f, 2.0f));
    EXPECT_TRUE(notesOverlap(1.0f, 1.5f, 0.5f, 1.0f));
    EXPECT_TRUE(notesOverlap(1.0f, 1.5f, 1.2f, 1.3f));
    EXPECT_FALSE(notesOverlap(1.0f, 1.5f, 1.51f, 2.0f));
    EXPECT_FALSE(notesOverlap(1.0f, 1.5f, 0.2f, 0.99f));
}

TEST(SelectionList, ABoxIsTheSameDrawnEitherWayAndTakesNotesAtItsEdge)
{
    const QRectF box = boxFromCorners({300, 200}, {100, 50});
    EXPECT_EQ(box, boxFromCorners({100, 50}, {300, 200}));
    EXPECT_EQ(box, QRectF(100, 50, 200, 150));

    EXPECT_TRUE(boxTouches(box, QRectF(150, 100, 20, 10)));  // inside
    EXPECT_TRUE(boxTouches(box, QRectF(280, 190, 100, 50))); // partly inside
    EXPECT_TRUE(boxTouches(box, QRectF(300, 100, 40, 10)));  // touching the right edge
    // This rectangle ends at (100, 50), exactly the box's top left corner. QRectF::intersects
    // needs a shared area and would say no here.
    EXPECT_TRUE(boxTouches(box, QRectF(50, 40, 50, 10)));    // touching a corner
    EXPECT_FALSE(boxTouches(box, QRectF(301, 100, 40, 10)));
    EXPECT_FALSE(boxTouches(box, QRectF(150, 201, 40, 10)));
}

TEST(SelectionList, AClickActsByModeAndWhetherTheNoteIsSelected)
{
    struct Case {
        int16_t mode;
        bool selected;
        bool rangeStarted;
        NoteIndex anchor;
        NoteClick expected;
    };
    // Only add mode deselects a selected note. Finishing a range takes a started range, an anchor
    // other than -1 and a note not yet selected.
    const Case cases[] = {
        {selectOneNote, false, false, -1, NoteClick::SelectOnly},
        {selectOneNote, true, false, 3, NoteClick::Nothing},
        {selectAddNotes, false, false, -1, NoteClick::Add},
        {selectAddNotes, true, false, -1, NoteClick::Deselect},
        {selectRange, false, false, -1, NoteClick::StartRange},
        {selectRange, true, false, 3, NoteClick::StartRange},
        {selectRange, false, true, 3, NoteClick::FinishRange},
        {selectRange, true, true, 3, NoteClick::Nothing},
        // The anchor's track was cleared after the range began.
        {selectRange, false, true, -1, NoteClick::StartRange},
        {selectChord, false, false, -1, NoteClick::Chord},
        {selectChord, true, false, -1, NoteClick::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteClickFor(c.mode, c.selected, c.rangeStarted, c.anchor), c.expected)
            << "mode " << c.mode << " selected " << c.selected << " range " << c.rangeStarted;
}
