// Selecting notes in the note editor with the mouse and the keys: one at a
// time, added, as a range, as a chord, a whole track and a box drawn
// around them; the flashing current note; and the notes heard as they are
// touched.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/tune_store.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_select_tracks.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "ui/wrapping_label.h"

#include <QMenuBar>
#include <QtTest>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Seven melody notes (indexes in time order): 2 ends where 3 starts, 4
// starts where 3 ends, 5 starts just after 3 ends. The bass has two notes,
// the rhythm track two sounds.
TrackLists fixtureLists()
{
    TrackLists lists;
    lists[1] = QStringList{"0000.00|1|144,60,99", "0000.40|2|144,60,0",  "0000.50|1|144,62,90",
                           "0001.00|1|144,64,80", "0001.00|2|144,62,0",  "0001.50|1|144,65,70",
                           "0001.50|2|144,64,0",  "0001.51|1|144,67,60", "0002.00|2|144,65,0",
                           "0002.00|2|144,67,0",  "0002.20|1|144,64,99", "0002.60|2|144,64,0",
                           "0002.80|1|144,62,99", "0003.20|2|144,62,0"};
    lists[3] =
        QStringList{"0000.50|1|146,62,77", "0001.00|2|146,62,0", "0001.50|1|146,64,88", "0002.00|2|146,64,0"};
    lists[4] =
        QStringList{"0000.00|1|153,38,99", "0000.10|2|153,38,0", "0000.50|1|153,42,66", "0000.60|2|153,42,0"};
    return lists;
}

std::vector<NoteIndex> list(std::initializer_list<NoteIndex> l)
{
    return l;
}

struct Sent {
    int status;
    int data1;
    int data2;
    bool operator==(const Sent &) const = default;
};

} // namespace

namespace QTest
{
template <> char *toString(const std::vector<Sent> &v)
{
    QString text;
    for (const Sent &s : v)
        text += QStringLiteral("(%1, %2, %3) ").arg(s.status, 0, 16).arg(s.data1).arg(s.data2);
    return qstrdup(text.toUtf8());
}
} // namespace QTest

namespace
{

char *toString(const Sent &s)
{
    return qstrdup(QStringLiteral("(%1, %2, %3)").arg(s.status).arg(s.data1).arg(s.data2).toUtf8());
}

} // namespace

class NoteSelectionTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    frmEditNotes *editor = nullptr;

    void open()
    {
        InstrumentSlots insts;
        insts.fill(-1);
        insts[1] = 1;
        insts[3] = 33;
        insts[4] = 38;
        insts[5] = 42;
        fx.openTune(fixtureLists(), insts, 0, 3.3);
        editor = fx.editNotes();
        QVERIFY(editor);
        QVERIFY(QTest::qWaitForWindowActive(editor));
        for (int t : {1, 3, 4})
            QVERIFY(editor->fraExternal[static_cast<size_t>(t)]->isVisible());
        fx.capture->clearMessages();
    }

    NotePane *pane(int track) { return editor->fraExternal[static_cast<size_t>(track)]; }

    QPoint centreOf(int track, int idx)
    {
        return pane(track)
            ->pixelRectOf(editor->lblNote[static_cast<size_t>(track)][static_cast<size_t>(idx - 1)].rect)
            .center();
    }

    // The pointer moved over a pane as the window system reports it.
    void moveOver(int track, QPoint at)
    {
        QTest::mouseMove(editor->windowHandle(), pane(track)->mapTo(editor, at));
    }

    void clickNote(int track, int idx)
    {
        const QPoint at = centreOf(track, idx);
        QVERIFY2(pane(track)->rect().contains(at), "the note is out of sight");
        QTest::mouseClick(pane(track), Qt::LeftButton, {}, at);
    }

    const NoteLabel &label(int track, int idx)
    {
        return editor->lblNote[static_cast<size_t>(track)][static_cast<size_t>(idx - 1)];
    }

    const std::vector<NoteIndex> &selected(int track)
    {
        return editor->selection[static_cast<size_t>(track)].entries();
    }

    std::vector<Sent> sent()
    {
        std::vector<Sent> out;
        for (const CapturedMessage &m : fx.capture->messages()) {
            const auto b = [&](int i) {
                return i < m.bytes.size() ? static_cast<unsigned char>(m.bytes[i]) : 0;
            };
            out.push_back({b(0), b(1), b(2)});
        }
        return out;
    }

    // A note as it shows: selected (pink, a border) or not.
    void checkLook(int track, int idx, bool isSelected)
    {
        const NoteLabel &l = label(track, idx);
        QCOMPARE(l.border, isSelected);
        if (editor->selection[static_cast<size_t>(track)].currentNote != idx)
            QCOMPARE(l.backColour, isSelected ? QColor(255, 128, 255) : QColor(255, 255, 255));
    }

    // Hides a note as deleting it does.
    void hide(int track, int idx)
    {
        editor->notes.note(track, idx).present = false;
        editor->lblNote[static_cast<size_t>(track)][static_cast<size_t>(idx - 1)].visible = false;
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup()
    {
        editor = nullptr;
        fx.tearDown();
    }

    void oneNoteAtATimeSelectsTheClickedNoteAndSoundsItOnItsTrack()
    {
        open();
        clickNote(3, 1);
        QCOMPARE(editor->activeTrack, int16_t(3));
        QCOMPARE(selected(3), list({1}));
        QCOMPARE(editor->selection[3].currentNote, NoteIndex(1));
        QVERIFY(label(3, 1).border);
        // Heard on the bass's own channel with its instrument, and the click
        // returns while it sounds.
        const std::vector<Sent> heard{{0xB2, 0, 0}, {0xB2, 32, 0}, {0xC2, 32, 0}, {0x92, 62, 77}};
        QCOMPARE(sent(), heard);
        QTRY_COMPARE(sent().size(), heard.size() + 1);
        QCOMPARE(sent().back(), (Sent{0x92, 62, 0}));

        clickNote(3, 2);
        QCOMPARE(selected(3), list({2}));
        checkLook(3, 1, false);
        QCOMPARE(label(3, 1).backColour, QColor(255, 255, 255));

        // The current note, in either phase of its flash, stays selected.
        editor->tmrSelNoteFlash_Timer();
        QCOMPARE(label(3, 2).backColour, QColor(255, 255, 255));
        fx.capture->clearMessages();
        clickNote(3, 2);
        QCOMPARE(selected(3), list({2}));
        QVERIFY(sent().empty());

        // Another track's selection is its own.
        clickNote(1, 4);
        QCOMPARE(selected(1), list({4}));
        QCOMPARE(selected(3), list({2}));
        QCOMPARE(editor->activeTrack, int16_t(1));
    }

    void theRhythmTrackSoundsOnChannelTenWithoutAProgramChange()
    {
        open();
        clickNote(4, 2);
        QCOMPARE(selected(4), list({2}));
        QCOMPARE(sent(), (std::vector<Sent>{{0x99, 42, 66}}));
        QTRY_COMPARE(sent().size(), size_t(2));
        QCOMPARE(sent().back(), (Sent{0x99, 42, 0}));

        // A melodic track playing the drum kit sounds on channel 10 too.
        editor->notes.editTrackInst[1] = 129;
        fx.capture->clearMessages();
        clickNote(1, 1);
        QCOMPARE(sent(), (std::vector<Sent>{{0x99, 60, 99}}));
        QTRY_COMPARE(sent().size(), size_t(2));
    }

    void aSecondClickReleasesTheFirstNoteBeforeItSounds()
    {
        open();
        clickNote(1, 1);
        clickNote(1, 2);
        std::vector<Sent> notes;
        for (const Sent &s : sent())
            if ((s.status & 0xF0) == 0x90)
                notes.push_back(s);
        QCOMPARE(notes, (std::vector<Sent>{{0x90, 60, 99}, {0x90, 60, 0}, {0x90, 62, 90}}));
        QTRY_COMPARE(sent().back(), (Sent{0x90, 62, 0}));
    }

    void addToSelectionAddsAndTakesOut()
    {
        open();
        editor->mnuSelectAdd->trigger();
        QVERIFY(editor->mnuSelectAdd->isChecked());
        QVERIFY(!editor->mnuSelectOne->isChecked());
        clickNote(1, 1);
        clickNote(1, 3);
        clickNote(1, 6);
        QCOMPARE(selected(1), list({1, 3, 6}));
        // The current note leaves: the oldest remaining one takes over.
        clickNote(1, 1);
        QCOMPARE(selected(1), list({3, 6}));
        QCOMPARE(editor->selection[1].currentNote, NoteIndex(3));
        checkLook(1, 1, false);
        clickNote(1, 3);
        clickNote(1, 6);
        QVERIFY(selected(1).empty());
        QCOMPARE(editor->selection[1].currentNote, NoteIndex(-1));
        QCOMPARE(editor->selection[1].rangeAnchor, NoteIndex(-1));

        // Selecting a note already there never lists it twice.
        editor->selectNote(1, 2);
        editor->selectNote(1, 2);
        QCOMPARE(selected(1), list({2}));
    }

    void aRangeRunsFromTheFirstClickToTheSecondSkippingDeletedNotes()
    {
        open();
        editor->mnuSelectRange->trigger();
        hide(1, 5);
        clickNote(1, 7);
        QCOMPARE(selected(1), list({7}));
        QVERIFY(editor->rangeStarted);
        // The anchor again: nothing changes, the range still waits.
        clickNote(1, 7);
        QCOMPARE(selected(1), list({7}));
        QVERIFY(editor->rangeStarted);
        clickNote(1, 3);
        QCOMPARE(selected(1), list({7, 3, 4, 6}));
        QVERIFY(!editor->rangeStarted);
        checkLook(1, 5, false);
        // The next click on an unselected note starts a new range.
        clickNote(1, 2);
        QCOMPARE(selected(1), list({2}));
        QVERIFY(editor->rangeStarted);
        clickNote(1, 1);
        QCOMPARE(selected(1), list({2, 1}));

        // Cleared while a range waits: the next click starts a new one.
        clickNote(1, 6);
        QVERIFY(editor->rangeStarted);
        editor->deselectAllNotesInTrack(1);
        clickNote(1, 4);
        QCOMPARE(selected(1), list({4}));
        QVERIFY(editor->rangeStarted);
    }

    void aChordTakesTheNotesThatSoundWithTheClickedOne()
    {
        open();
        editor->mnuSelectChord->trigger();
        fx.capture->clearMessages();
        clickNote(1, 3);
        // 2 ends and 4 starts where 3 does; 5 starts a hundredth later.
        QCOMPARE(selected(1), list({3, 2, 4}));
        std::vector<Sent> on;
        for (const Sent &s : sent())
            if ((s.status & 0xF0) == 0x90)
                on.push_back(s);
        QCOMPARE(on, (std::vector<Sent>{{0x90, 64, 80}, {0x90, 62, 80}, {0x90, 65, 80}}));
        QTRY_COMPARE(sent().size(), size_t(3 + 3 + 3));

        // A deleted note takes no part (4 would sound with 5).
        hide(1, 4);
        clickNote(1, 5);
        QCOMPARE(selected(1), list({5}));
        QVERIFY(!label(1, 4).border);
    }

    void aHiddenNoteIsNeverSelectedAndLeavesTheSelectionAsAnyOther()
    {
        open();
        editor->selectNote(1, 2);
        editor->selectNote(1, 3);
        hide(1, 2);
        // Gone from sight, it still leaves the list.
        editor->deselectNote(1, 2);
        QCOMPARE(selected(1), list({3}));
        QCOMPARE(editor->selection[1].currentNote, NoteIndex(3));

        editor->selectNote(1, 2);
        QCOMPARE(selected(1), list({3}));
        QCOMPARE(editor->noteAt(1, centreOf(1, 2)), NoteIndex(-1));

        editor->picTrackHdg_Click(1);
        editor->mnuSelectAllCurr->trigger();
        QCOMPARE(selected(1), list({1, 3, 4, 5, 6, 7}));
        QCOMPARE(editor->selection[1].currentNote, NoteIndex(1));
        QVERIFY(!label(1, 2).visible);
    }

    void theCurrentNoteFlashesAndTheOthersStayPink()
    {
        open();
        editor->mnuSelectAdd->trigger();
        clickNote(1, 2);
        clickNote(1, 3);
        clickNote(3, 1);
        QVERIFY(editor->tmrSelNoteFlash->isActive());
        QTRY_COMPARE_WITH_TIMEOUT(label(1, 2).backColour, QColor(255, 255, 255), 2000);
        QCOMPARE(label(1, 3).backColour, QColor(255, 128, 255));
        QTRY_COMPARE_WITH_TIMEOUT(label(1, 2).backColour, QColor(255, 128, 255), 2000);

        // Clearing the bass leaves the melody's current note flashing.
        QTRY_COMPARE_WITH_TIMEOUT(label(1, 2).backColour, QColor(255, 255, 255), 2000);
        editor->picTrackHdg_Click(3);
        QTest::keyClick(editor, Qt::Key_F11);
        QVERIFY(selected(3).empty());
        QCOMPARE(selected(1), list({2, 3}));
        QVERIFY(editor->tmrSelNoteFlash->isActive());
        editor->picTrackHdg_Click(1);
        QTest::keyClick(editor, Qt::Key_F11);
        QVERIFY(!editor->tmrSelNoteFlash->isActive());
        checkLook(1, 2, false);
        QCOMPARE(label(1, 2).backColour, QColor(255, 255, 255));
    }

    void theSelectionMenuNamesTheActiveTrack()
    {
        open();
        editor->picTrackHdg_Click(3);
        QMenu *menu = editor->mnuSelection;
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(editor->mnuSelectAllCurr->text(),
                 QStringLiteral("&Select all notes in Active track (Bass)"));
        QCOMPARE(editor->mnuDeselectAllCurr->text(),
                 QStringLiteral("&Deselect all notes in Active track (Bass)"));
        editor->mnuSelectAllCurr->trigger();
        QCOMPARE(selected(3), list({1, 2}));
        QVERIFY(selected(1).empty());

        // A mode other than Add clears the active track.
        editor->mnuSelectChord->trigger();
        QVERIFY(selected(3).empty());
        editor->mnuSelectAllCurr->trigger();
        editor->mnuSelectAdd->trigger();
        QCOMPARE(selected(3), list({1, 2}));
    }

    void selectingByTrackAndSoundThroughTheDialog()
    {
        open();
        editor->selectNote(4, 1);
        // Only the second rhythm sound ticked: its notes join the track's
        // selection, the others keep theirs.
        whenBoxOpens([](QDialog *box) {
            auto *tracks = qobject_cast<frmSelectTracks *>(box);
            QVERIFY(tracks);
            for (int i = 1; i <= 9; ++i)
                if (tracks->chkTrack[static_cast<size_t>(i)]->isChecked() != (i == 5))
                    tracks->chkTrack[static_cast<size_t>(i)]->click();
            tracks->cmdOK->click();
        });
        editor->mnuSelectAllOther->trigger();
        QCOMPARE(selected(4), list({1, 2}));
        QVERIFY(selected(1).empty());

        // Deselecting the melody and the bass; Cancel changes nothing.
        editor->selectNote(1, 1);
        editor->selectNote(3, 2);
        whenBoxOpens([](QDialog *box) { qobject_cast<frmSelectTracks *>(box)->cmdCancel->click(); });
        editor->mnuDeselectAllOther->trigger();
        QCOMPARE(selected(1), list({1}));
        whenBoxOpens([](QDialog *box) {
            auto *tracks = qobject_cast<frmSelectTracks *>(box);
            for (size_t i : {1, 3})
                if (!tracks->chkTrack[i]->isChecked())
                    tracks->chkTrack[i]->click();
            tracks->cmdOK->click();
        });
        editor->mnuDeselectAllOther->trigger();
        QVERIFY(selected(1).empty());
        QVERIFY(selected(3).empty());
        QCOMPARE(selected(4), list({1, 2}));
    }

    void aBoxDrawnWithF5SelectsTheNotesItTouches()
    {
        open();
        editor->selectNote(1, 7);
        // From just above-right of note 4 back to the middle of note 2.
        const QRect four = pane(1)->pixelRectOf(label(1, 4).rect);
        const QPoint from = pane(1)->mapToGlobal(QPoint(four.right() + 2, four.top() - 3));
        cMouse().MoveTo(from.x(), from.y());
        QTest::keyClick(editor, Qt::Key_F5);
        QCOMPARE(editor->boxDrawing, int16_t(1));
        QCOMPARE(editor->boxTrack, int16_t(1));
        QVERIFY(editor->shpLassoo[1].visible);
        // F5 again changes nothing while the box is drawn.
        QTest::keyClick(editor, Qt::Key_F5);
        QCOMPARE(editor->boxDrawing, int16_t(1));

        const QPoint to = centreOf(1, 2) + QPoint(0, 20);
        moveOver(1, to);
        QTRY_VERIFY(editor->shpLassoo[1].rect.width() > 0);
        const QRect drawn = pane(1)->pixelRectOf(editor->shpLassoo[1].rect);
        QVERIFY(drawn.contains(centreOf(1, 3)));
        // Its outline shows along its edge.
        const QImage shown = pane(1)->grab().toImage();
        int black = 0;
        for (int y = drawn.top(); y <= drawn.bottom(); ++y)
            black += shown.pixelColor(drawn.left(), y) == QColor(Qt::black) ? 1 : 0;
        QVERIFY(black > drawn.height() / 2);

        fx.capture->clearMessages();
        QTest::mouseClick(pane(1), Qt::LeftButton, {}, to);
        QCOMPARE(selected(1), list({2, 3, 4}));
        QCOMPARE(editor->boxDrawing, int16_t(0));
        QVERIFY(!editor->shpLassoo[1].visible);
        QVERIFY(!editor->positionShown);
        QVERIFY(sent().empty());

        // In Add mode a box adds, and a note in it already stays once.
        editor->mnuSelectAdd->trigger();
        const QPoint six = pane(1)->mapToGlobal(centreOf(1, 6));
        cMouse().MoveTo(six.x(), six.y());
        QTest::keyClick(editor, Qt::Key_F5);
        moveOver(1, centreOf(1, 4));
        // The space bar's click at the pointer finishes it.
        cMouse().Click();
        QTRY_COMPARE(editor->boxDrawing, int16_t(0));
        QCOMPARE(selected(1), list({2, 3, 4, 6}));
    }

    void F5AwayFromThePanesExplainsTheBox()
    {
        open();
        cMouse().MoveTo(editor->mapToGlobal(QPoint(2, 2)).x(), editor->mapToGlobal(QPoint(2, 2)).y());
        QString told;
        answerNextBox(told);
        QTest::keyClick(editor, Qt::Key_F5);
        QCOMPARE(told,
                 QStringLiteral("To draw a box around the notes you want to select:\n\n"
                                "1. Move the pointer to the required position on the appropriate track.\n"
                                "2. Press the 'F5' key.\n"
                                "3. As you move the pointer, a box will be drawn.\n"
                                "4. When the box encloses the notes you want to select, click the mouse "
                                "(or press the spacebar)."));
        QCOMPARE(editor->boxDrawing, int16_t(0));
    }
};

QTEST_MAIN(NoteSelectionTest)
#include "note_selection_test.moc"
