// The note editor's edits from its menus: the Edit and Tidy up menus,
// inserting a note at the pointer, deleting notes, the step edits of
// start, end, pitch and volume, moving notes, Go To and a track's
// instrument; each read back from the tune file the editor saves.
#include "box_test_support.h"
#include "core/builtin_tables.h"
#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/session_state.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_choose_rhythm_inst.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "platform/display.h"
#include "platform/mouse_pointer.h"
#include "support/file_contents.h"
#include "ui/frm_my_input_box.h"
#include "ui/instrument_lists.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <cmath>
#include <functional>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// ModalScript notes a message box as its class name, a colon and its text; this builds the entry
// to compare with.
QString message(const QString &text)
{
    return QStringLiteral("kanolu::frmMyMsgBox:") + text;
}

const QString selectToChange = message(QStringLiteral("Please select the notes you want to move or change."));

// A melody of two notes, one accompaniment note and two drums.
TrackLists fixtureLists()
{
    // An entry is a time in seconds, a kind and the MIDI bytes. "0000.25|1|144,60,99" strikes note
    // 60 at 0.25 s with velocity 99, and kind 2 with velocity 0 releases it. The status bytes 144,
    // 145 and 153 are note-ons on channels 1, 2 and 10.
    TrackLists lists;
    lists[1] =
        QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0001.00|1|144,72,90", "0001.60|2|144,72,0"};
    lists[2] = QStringList{"0000.50|1|145,48,80", "0001.00|2|145,48,0"};
    lists[4] =
        QStringList{"0000.00|1|153,38,99", "0000.10|2|153,38,0", "0000.50|1|153,42,70", "0000.55|2|153,42,0"};
    return lists;
}

InstrumentSlots fixtureInsts()
{
    InstrumentSlots insts;
    // -1 marks a slot without an instrument.
    insts.fill(-1);
    insts[1] = 1;
    insts[2] = 33;
    insts[4] = 38;
    insts[5] = 42;
    return insts;
}

} // namespace

// Each case opens the fixture tune in an editor, makes an edit through a menu, button or editor
// method, and checks it twice: in the editor's notes and in the file that Save writes. An edit
// that opens a box holds up its caller until the box is answered, so a ModalScript with the
// answers is created before the edit and its seen list is checked after. tuneChanged tells an edit
// made from one refused. Tracks used here are 1 for the melody, 2 for accompaniment and 4 for
// rhythm.
class NoteEditsTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;

    // Returns null when there is no editor or its first help did not appear, so each caller checks
    // the pointer before using it. The tune is opened with a length of 1.7 s, just after the last
    // release at 1.60.
    frmEditNotes *openFixture(int16_t beatRate = 0)
    {
        fx.openTune(fixtureLists(), fixtureInsts(), beatRate, 1.7);
        frmEditNotes *editor = fx.editNotes();
        return editor && fx.firstHelpShown() ? editor : nullptr;
    }

    // The tune as the editor saves it, read back from its file.
    OpenedTune savedTune(frmEditNotes *editor)
    {
        // Saving is a real step of the case: the tune file on disk is overwritten before it is
        // read.
        editor->mnuFileSave->trigger();
        MidiFile file;
        OpenedTune tune;
        QString error;
        // QVERIFY2 leaves its function with a bare return, which a function returning a tune does
        // not allow, so it sits in a lambda of its own. After a failure the case is marked failed,
        // but the tune is still returned as far as it was read.
        [&] { QVERIFY2(readTuneFile(file, fx.tunePath, tune, error), qPrintable(error)); }();
        return tune;
    }

    // The pointer over a pane, dx and dy pixels from its top-left corner.
    void pointAt(frmEditNotes *editor, int track, int dx, int dy)
    {
        int32_t x = 0, y = 0;
        // Fills x and y with the pane's corner on the screen, since the mouse moves in screen
        // pixels.
        editor->picInternalPosPix(track, x, y);
        cMouse().MoveTo(x + dx, y + dy);
    }

    // The selection as a user leaves it with the pointer.
    void select(frmEditNotes *editor, int track, std::vector<NoteIndex> idxs)
    {
        // The heading is clicked first, so that the track is the active one when its selection is
        // filled in. Notes are counted from 1.
        editor->picTrackHdg_Click(track);
        editor->selection[static_cast<size_t>(track)].assign(idxs);
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void editAndTidyMenusOfferTheCommandsInOrder()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        QStringList edit;
        for (QAction *a : editor->mnuEdit->actions())
            edit << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const QStringList tail{
            "&Move Notes to Mouse Position       X",
            "&Copy Notes to Mouse Position        C",
            "-",
            "&Insert Note                                    Ins",
            "&Delete Selected Notes                 Del",
            "-",
            "&Add Space to Start of Tune ...",
            "Add Space &Inside Tune ...",
            "Add S&pace to End of Tune ...",
        };
        // Only the end of the menu is compared, so commands listed ahead of these do not matter.
        // The runs of spaces before the key names are part of the texts.
        QCOMPARE(edit.mid(edit.size() - tail.size()), tail);
        QStringList tidy;
        for (QAction *a : editor->mnuTidyUp->actions())
            tidy << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(tidy, (QStringList{"&Line Up Notes with Beats/Times ...", "-",
                                    "&Remove Empty Space from Start of Tune",
                                    "R&emove Empty Space from End of Tune"}));
        QVERIFY(editor->mnuEdit->menuAction()->isVisible());
        QVERIFY(editor->mnuTidyUp->menuAction()->isVisible());
        QCOMPARE(editor->mnuOptions->actions().last(), editor->mnuGoTo);
    }

    void insertPutsANoteAtThePointerAndSavesIt()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // Notes count from 1, so the inserted note will be number before + 1.
        const NoteIndex before = editor->notes.numNotes(1);
        // 170 pixels in is 1.5 s on the time scale (100 pixels a second
        // after a margin of 0.2 s); the row of note 64 under the pointer.
        const double h = pictureHeightOf(1, editor->noteHeight);
        // Rows run from note 127 at the top to note 0 at the bottom: 127 gives 0, and 0 gives h
        // less one note height, the last full row. Note 64 lies close to the middle.
        const double rowTop = (h - editor->noteHeight) * (1 - 64.0 / 127);
        // Scrolls until the row is 40 pixels below the pane's top edge, so that the pointer can
        // reach it.
        editor->vsbDown[1]->setValue(static_cast<int>(std::lround(rowTop - 40 * twipsPerPixelY())));
        // From a place in the scrolled picture to one in the visible pane, still in twips; the
        // next line turns it into pixels.
        const double y = rowTop + editor->fraExternal[1]->picInternal.top;
        pointAt(editor, 1, 170, static_cast<int>(std::lround(y / twipsPerPixelY())));
        editor->mnuInsertNote->trigger();

        QCOMPARE(editor->notes.numNotes(1), NoteIndex(before + 1));
        const EditorNote &n = editor->notes.note(1, before + 1);
        // (170 - 20) / 100 = 1.5. The note gets a length of half a second, so it ends at 2.0.
        QCOMPARE(n.startTime, 1.5f);
        QCOMPARE(n.endTime, 2.0f);
        QCOMPARE(n.value, int16_t(64));
        QCOMPARE(n.volume, int16_t(99));
        // Labels count from 0 while notes count from 1, so label number before belongs to the new
        // note.
        QVERIFY(editor->lblNote[1][static_cast<size_t>(before)].visible);
        QVERIFY(tuneChanged);

        // A rhythm note on the line under the pointer: line 2, the hi-hat.
        const int rhythmLine2 = static_cast<int>(0.25 * 1350 / twipsPerPixelY());
        // 120 pixels across is 1.0 s after the margin of 20 pixels.
        pointAt(editor, 4, 120, rhythmLine2);
        editor->mnuInsertNote->trigger();
        const EditorNote &drum = editor->notes.note(4, editor->notes.numNotes(4));
        QCOMPARE(drum.value, int16_t(42));
        // A drum inserted this way lasts 0.05 s, against half a second for a melody note.
        QCOMPARE(drum.startTime, 1.0f);
        QCOMPARE(drum.endTime, 1.05f);

        const OpenedTune tune = savedTune(editor);
        QVERIFY(tune.lists[1].contains(QStringLiteral("0001.50|1|144,64,99")));
        QVERIFY(tune.lists[1].contains(QStringLiteral("0002.00|2|144,64,0")));
        QVERIFY(tune.lists[4].contains(QStringLiteral("0001.00|1|153,42,99")));
        QVERIFY(tune.lists[4].contains(QStringLiteral("0001.05|2|153,42,0")));
        // The fixture's four melody entries plus the strike and release of the new note; nothing
        // else was written to the track.
        QCOMPARE(tune.lists[1].size(), 6);
    }

    void insertPutsANoteRightOfTheTunesEndWhereThePaneShowsIt()
    {
        // The tune ends 240 pixels into the pane (2.2 s and the margin);
        // the pane runs on to the window's edge, and 400 pixels in is 3.8 s.
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // The tune was opened as 1.7 s long, so the editor's own length reaches half a second
        // further.
        QCOMPARE(editor->editLength, 2.2f);
        // The case needs a pane this wide; in a narrower one the pointer would not be over the
        // pane at all.
        QVERIFY(editor->fraExternal[1]->width() > 400);
        const NoteIndex before = editor->notes.numNotes(1);
        pointAt(editor, 1, 400, 40);
        {
            // No box is expected. If one came up, Return would close it and seen would name it,
            // instead of the case waiting on it.
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuInsertNote->trigger();
            QVERIFY2(script.seen.isEmpty(), qPrintable(script.seen.join(u'|')));
        }
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(before + 1));
        const EditorNote &n = editor->notes.note(1, before + 1);
        // (400 - 20) / 100 = 3.8, well past the editor's length of 2.2, and the end half a second
        // later is not cut back to that length.
        QCOMPARE(n.startTime, 3.8f);
        QCOMPARE(n.endTime, 4.3f);
        // Drawn where it was put, its whole length.
        const QRectF rect = editor->lblNote[1][static_cast<size_t>(before)].rect;
        QCOMPARE(editor->fraExternal[1]->pixelRectOf(rect).left(), 400);
        // Compared as whole twips, since the label's width is worked out in fractions.
        QCOMPARE(std::lround(rect.width()), std::lround(0.5 * editor->twipsPerSec));
    }

    void insertRefusesPlacesWithoutANote()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // Both counts are taken before any attempt and compared once after the last, so a note
        // slipped in by any of the three refusals would show.
        const NoteIndex melody = editor->notes.numNotes(1);
        const NoteIndex rhythm = editor->notes.numNotes(4);
        {
            // Left of time 0.
            pointAt(editor, 1, 10, 40);
            // 10 pixels lie inside the 20-pixel margin, which makes the time -0.1 s.
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuInsertNote->trigger();
            QCOMPARE(script.seen,
                     QStringList{message(QStringLiteral("Please insert the new note on or after Time 0."))});
        }
        {
            // Rhythm line 3 has no sound.
            pointAt(editor, 4, 120, static_cast<int>(0.41 * 1350 / twipsPerPixelY()));
            // The time is a good one, 1.0 s, so the line is the only ground for refusal.
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuInsertNote->trigger();
            QCOMPARE(script.seen,
                     QStringList{message(QStringLiteral(
                         "Please move the pointer closer to the rhythm instrument line you require."))});
        }
        {
            // Over no pane: how to insert.
            cMouse().MoveTo(editor->mapToGlobal(QPoint(5, 5)).x(), editor->mapToGlobal(QPoint(5, 5)).y());
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuInsertNote->trigger();
            // This box gives instructions rather than an error; its long text is checked by its
            // beginning and its end.
            QCOMPARE(script.seen.size(), 1);
            QVERIFY(script.seen[0].startsWith(
                message(QStringLiteral("To insert a note:\n\n1. Move the mouse pointer"))));
            QVERIFY(script.seen[0].endsWith(QStringLiteral("line).\n2. Press [Insert] on your keyboard.")));
        }
        QCOMPARE(editor->notes.numNotes(1), melody);
        QCOMPARE(editor->notes.numNotes(4), rhythm);
        QVERIFY(!tuneChanged);
    }

    void theLowestRowInsertsNoteZero()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // Scrolled to the bottom, the pointer on the pane's last pixel row.
        editor->vsbDown[1]->setValue(editor->vsbDown[1]->maximum());
        // height() - 1 is the last pixel row inside the pane; height() itself would already be
        // outside.
        pointAt(editor, 1, 170, editor->fraExternal[1]->height() - 1);
        editor->mnuInsertNote->trigger();
        // The lowest row must give 0 and not a value below it, which would be no MIDI note.
        QCOMPARE(editor->notes.note(1, editor->notes.numNotes(1)).value, int16_t(0));
    }

    void deleteAsksThenSavesTheTuneWithoutTheNotes()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        {
            // With nothing selected the command gives a notice instead of asking.
            select(editor, 1, {});
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuDeleteNotes->trigger();
            QCOMPARE(script.seen,
                     QStringList{message(QStringLiteral("Please select the notes you want to delete."))});
        }
        select(editor, 1, {2});
        {
            // Answering no must leave the note in place; the same selection is then still there
            // for the next attempt.
            ModalScript script({keys({Qt::Key_N})});
            editor->mnuDeleteNotes->trigger();
            QCOMPARE(script.seen,
                     QStringList{message(QStringLiteral(
                         "Are you sure you want to delete the selected notes from the Melody track?"))});
            QVERIFY(editor->notes.note(1, 2).present);
        }
        {
            ModalScript script({keys({Qt::Key_Y})});
            editor->mnuDeleteNotes->trigger();
            QCOMPARE(script.seen.size(), 1);
        }
        // A deleted note keeps its number and is marked as not present, so the numbers of the
        // other notes do not shift.
        QVERIFY(!editor->notes.note(1, 2).present);
        // Label 1 belongs to note 2.
        QVERIFY(!editor->lblNote[1][1].visible);
        QVERIFY(tuneChanged);
        // The popup's Delete This Note, without a question.
        editor->popupTrack = 4;
        // These two fields name the note the popup acts on, here the second drum; the selection
        // plays no part.
        editor->popupNote = 2;
        editor->mnuPopupDeleteNote_Click();
        QVERIFY(!editor->notes.note(4, 2).present);

        const OpenedTune tune = savedTune(editor);
        // Both the strike and the release of each deleted note are gone from the file, and the
        // first note of each track is as it was.
        QCOMPARE(tune.lists[1], (QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0"}));
        QCOMPARE(tune.lists[4], (QStringList{"0000.00|1|153,38,99", "0000.10|2|153,38,0"}));
    }

    void stepEditsChangeTheSelectedNotes_data()
    {
        // The index into the commands array of the case itself, so the two have to be kept in the
        // same order.
        QTest::addColumn<int>("command");
        // What true means depends on the command: earlier for start, end and moving, down for
        // pitch, but up for volume.
        QTest::addColumn<bool>("flag");
        QTest::addColumn<QStringList>("melody");
        // Fast steps: 0.5 s, 12 semitones, 10 velocity units. A last note
        // shorter than the piano's least length is written with a second
        // release that long after its start.
        QTest::newRow("start later") << 0 << false
                                     << QStringList{"0000.70|1|144,60,99", "0000.75|2|144,60,0",
                                                    "0001.50|1|144,72,90", "0001.60|2|144,72,0",
                                                    "0001.70|2|144,72,0"};
        // The first note would end at 0.75 - 0.5 = 0.25, its own start, so it is held at 0.30,
        // leaving 0.05 s. The second ends at 1.60 - 0.5 = 1.10 and, as the last note, gets another
        // release at 1.00 + 0.20 = 1.20. In the row above, the first start stops at 0.70 for the
        // same reason, 0.05 s before the end.
        QTest::newRow("end earlier") << 1 << true
                                     << QStringList{"0000.25|1|144,60,99", "0000.30|2|144,60,0",
                                                    "0001.00|1|144,72,90", "0001.10|2|144,72,0",
                                                    "0001.20|2|144,72,0"};
        // 60 + 12 = 72 and 72 + 12 = 84. The releases carry the new pitch too, since a release
        // with the old one would leave the note sounding.
        QTest::newRow("pitch up") << 2 << false
                                  << QStringList{"0000.25|1|144,72,99", "0000.75|2|144,72,0",
                                                 "0001.00|1|144,84,90", "0001.60|2|144,84,0"};
        // 99 - 10 = 89 and 90 - 10 = 80; the releases keep velocity 0.
        QTest::newRow("volume down") << 3 << false
                                     << QStringList{"0000.25|1|144,60,89", "0000.75|2|144,60,0",
                                                    "0001.00|1|144,72,80", "0001.60|2|144,72,0"};
        // Both ends move by 0.5 s, so the notes keep their lengths and no second release is
        // needed.
        QTest::newRow("move later") << 4 << false
                                    << QStringList{"0000.75|1|144,60,99", "0001.25|2|144,60,0",
                                                   "0001.50|1|144,72,90", "0002.10|2|144,72,0"};
    }

    void stepEditsChangeTheSelectedNotes()
    {
        QFETCH(int, command);
        QFETCH(bool, flag);
        QFETCH(QStringList, melody);
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // Speed 2 gives the large steps that the expected lists are worked out with.
        editor->editSpeed = 2;
        select(editor, 1, {1, 2});
        const std::array<std::function<void(bool)>, 5> commands{
            [editor](bool f) { editor->changeNotesStartTime(f); },
            [editor](bool f) { editor->changeNotesEndTime(f); },
            [editor](bool f) { editor->moveNotesUpOrDown(f); },
            [editor](bool f) { editor->changeNotesVolume(f); },
            [editor](bool f) { editor->moveNotesLeftOrRight(f); },
        };
        commands[static_cast<size_t>(command)](flag);
        QVERIFY(tuneChanged);
        // Only the melody's list is compared, the track whose two notes were selected.
        const QStringList saved = savedTune(editor).lists[1];
        QVERIFY2(saved == melody, qPrintable(saved.join(u' ')));
    }

    void stepEditsWithoutASelectionOnlyTell()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        select(editor, 1, {});
        {
            ModalScript script({keys({Qt::Key_Return})});
            editor->changeNotesStartTime(true);
            QCOMPARE(script.seen, QStringList{selectToChange});
        }
        // A note is selected this time, so the refusal comes from the track being the rhythm
        // track.
        select(editor, 4, {1});
        {
            ModalScript script({keys({Qt::Key_Return})});
            editor->moveNotesUpOrDown(false);
            QCOMPARE(script.seen, QStringList{message(QStringLiteral(
                                      "You cannot move notes up or down in the rhythm track, as they would "
                                      "represent different instruments."))});
        }
        // A pitch in the rhythm track is the sound of the drum, so 38 must still be there.
        QCOMPARE(editor->notes.note(4, 1).value, int16_t(38));
        QVERIFY(!tuneChanged);
    }

    void volumeStepsKeepNotesSounding()
    {
        // A velocity stepped down never reaches 0, which a file would keep
        // as a release and lose the note.
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        editor->editSpeed = 2;
        select(editor, 4, {1, 2});
        // Twelve steps of 10 are more than either starting velocity, 99 or 70, so both notes reach
        // the lower limit and are stepped again while on it.
        for (int i = 0; i < 12; ++i)
            editor->changeNotesVolume(false);
        QCOMPARE(editor->notes.note(4, 1).volume, int16_t(1));
        // Both strikes are still in the file, with velocity 1, and can be told from their
        // releases.
        QCOMPARE(savedTune(editor).lists[4], (QStringList{"0000.00|1|153,38,1", "0000.10|2|153,38,0",
                                                          "0000.50|1|153,42,1", "0000.55|2|153,42,0"}));
    }

    void goToCentresTheViewOnTheTimeTyped()
    {
        TrackLists lists = fixtureLists();
        // A note at 39 s makes the tune much wider than the window, so that there is something to
        // scroll.
        lists[1] << QStringLiteral("0039.00|1|144,65,99") << QStringLiteral("0039.50|2|144,65,0");
        fx.openTune(lists, fixtureInsts(), 0, 39.5);
        frmEditNotes *editor = fx.editNotes();
        QVERIFY(editor);
        QTRY_VERIFY(fx.helpOpenedAt != 0);
        // If the whole tune fitted, the scroll bar would be hidden and centring could not be
        // checked.
        QVERIFY(!editor->hsbAcross->isHidden());
        {
            // 99 s lies beyond the tune of 39.5 s, so the box asks again, and the second answer,
            // 20, is taken. That makes two boxes.
            ModalScript script({answer(QStringLiteral("99")), answer(QStringLiteral("20"))});
            editor->mnuGoTo->trigger();
            QCOMPARE(script.seen.size(), 2);
        }
        // The margin of 0.2 s before time 0 is part of the picture, so 20 s lies at 20.2 s worth
        // of twips.
        const double x = (20 + 0.2) * editor->twipsPerSec;
        // The picture is moved left to scroll, so its left is negative, and turned round it is the
        // amount scrolled.
        const double left = -editor->fraExternal[1]->picInternal.left;
        const double width = pixelsToTwipsX(editor->fraExternal[1]->width());
        // The view moves in whole scroll units, so the centre may miss the point by up to one
        // unit, with 1 twip more for rounding.
        QVERIFY(std::abs(left + width / 2 - x) <= editor->scrollUnit + 1);
        // The pointer is at the point gone to, in the middle of the pane.
        int32_t px = 0, py = 0;
        editor->picInternalPosPix(1, px, py);
        // Worked out from the scroll position really reached, not from the pane's middle, because
        // the two can differ by part of a scroll unit. The pointer stands 3 pixels to the right of
        // the point.
        QVERIFY(std::abs(cMouse().X() - (px + (x - left) / twipsPerPixelX() + 3)) <= 1);
        QVERIFY(std::abs(cMouse().Y() - (py + editor->fraExternal[1]->height() / 2.0)) <= 0.5);
        // Going to a time moves only the view, so there is nothing to save.
        QVERIFY(!tuneChanged);
    }

    void changingTheMelodyInstrumentSavesIt()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        QVERIFY(editor->cmdChangeInst[1]->isEnabled());
        {
            // The same instrument again changes nothing.
            ModalScript script({chooseSound(1)});
            editor->cmdChangeInst[1]->click();
            QVERIFY2(script.seen == QStringList{"kanolu::frmInstrument"}, qPrintable(script.seen.join('|')));
            QVERIFY(!tuneChanged);
        }
        {
            // A different sound from the fixture's 1, so this time the choice counts as an edit.
            ModalScript script({chooseSound(41)});
            editor->cmdChangeInst[1]->click();
            QCOMPARE(script.seen, QStringList{"kanolu::frmInstrument"});
        }
        QCOMPARE(editor->notes.editTrackInst[1], int16_t(41));
        // The label takes the name found under the same number as the slot, so the two can be
        // compared directly.
        QCOMPARE(editor->lblInstChosen[1]->text(), instNames[41]);
        // Changing a track's instrument also makes that track the active one.
        QCOMPARE(editor->activeTrack, int16_t(1));
        QVERIFY(tuneChanged);
        QCOMPARE(savedTune(editor).insts[1], int16_t(41));
    }

    void aNewMelodyInstrumentTakesTheWholeTrack_data()
    {
        // Instruments count from 1 and MIDI programs from 0, so 74 is saved as "192,73". 129 lies
        // past the 128 programs and is the drum kit, which has no program change of its own here.
        // "201,5" is a program change on channel 10 and stays in both rows.
        QTest::addColumn<int>("instrument");
        QTest::addColumn<QStringList>("saved");
        // Every program change of the track's channel is the new one's; the
        // bank select chose the old one's bank and goes.
        QTest::newRow("flute") << 74 << QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0",
                                                    "0000.90|3|192,73,0",  "0001.00|1|144,72,90",
                                                    "0001.20|3|201,5,0",   "0001.60|2|144,72,0"};
        // The drum kit plays on channel 10: the changes of the melody's
        // channel go, channel 10's own change stays.
        QTest::newRow("drum kit") << 129
                                  << QStringList{"0000.25|1|153,60,99", "0000.75|2|153,60,0",
                                                 "0001.00|1|153,72,90", "0001.20|3|201,5,0",
                                                 "0001.60|2|153,72,0"};
    }

    // A melody whose player picked another sound on a MIDI keyboard in its
    // middle, given a new instrument: the whole track sounds as its label
    // says, saved and played; undo brings back the tune as it was.
    void aNewMelodyInstrumentTakesTheWholeTrack()
    {
        QFETCH(int, instrument);
        QFETCH(QStringList, saved);
        TrackLists lists = fixtureLists();
        // 176,0 and 176,32 are the two halves of a bank select on channel 1, and 192,40 is the
        // program change that follows them, in the gap between the two notes. 201,5 is on channel
        // 10 and sits inside the second note.
        lists[1] = QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0000.85|4|176,0,1",
                               "0000.86|4|176,32,0",  "0000.90|3|192,40,0", "0001.00|1|144,72,90",
                               "0001.20|3|201,5,0",   "0001.60|2|144,72,0"};
        fx.openTune(lists, fixtureInsts(), 0, 1.7);
        frmEditNotes *editor = fx.editNotes();
        QVERIFY(editor && fx.firstHelpShown());
        // Read before any edit, to be compared byte for byte after the undo.
        const QByteArray original = fileContents(fx.tunePath);
        {
            ModalScript script({chooseSound(static_cast<int16_t>(instrument))});
            editor->cmdChangeInst[1]->click();
            QCOMPARE(script.seen, QStringList{"kanolu::frmInstrument"});
        }
        QCOMPARE(editor->notes.editTrackInst[1], int16_t(instrument));

        // Played: no program of the melody's channel but the new one's, and
        // none for the drum kit.
        fx.capture->clearMessages();
        QTest::mouseClick(editor->cmdStartPlay, Qt::LeftButton);
        QVERIFY(editor->isPlaying);
        fx.capture->advanceBy(2500);
        QStringList programs;
        // 0xC0 is a program change on channel 1, the melody's. Channel 10 has 0xC9 and is not
        // collected, so its own change does not disturb the count.
        for (const CapturedMessage &m : fx.capture->messages())
            if (m.bytes.size() == 2 && static_cast<uint8_t>(m.bytes[0]) == 0xC0)
                programs << QString::number(static_cast<uint8_t>(m.bytes[1]));
        // Two are expected, both of the new sound: one besides the change recorded in the middle
        // of the track, and that change itself rewritten. For the drum kit the list must be empty.
        QCOMPARE(programs.join(u' '),
                 instrument <= 128
                     ? QString::number(instrument - 1) + QStringLiteral(" ") + QString::number(instrument - 1)
                     : QString());
        QTest::mouseClick(editor->cmdStopPlay, Qt::LeftButton);

        const OpenedTune tune = savedTune(editor);
        QCOMPARE(tune.insts[1], int16_t(instrument));
        // The whole list is compared, so an entry left over from the old sound would show as well
        // as one lost.
        QCOMPARE(tune.lists[1], saved);
        const QByteArray edited = fileContents(fx.tunePath);
        {
            // Undo and redo each put up a box, which Return answers.
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuUndo->trigger();
        }
        editor->mnuFileSave->trigger();
        // Undo has to bring back the bank select and the old program change too, not only the
        // instrument number.
        QCOMPARE(fileContents(fx.tunePath), original);
        {
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuRedo->trigger();
        }
        editor->mnuFileSave->trigger();
        QCOMPARE(fileContents(fx.tunePath), edited);
    }

    void aRhythmLineTakesANewSoundButNotAnotherLines()
    {
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        {
            // Line 1's drum to the sound line 2 has: refused.
            ModalScript script({keys({Qt::Key_1}), chooseSound(42), keys({Qt::Key_Return})});
            // Three boxes in turn: key 1 picks the line, sound 42 is chosen, and Return closes the
            // message that another line has it already.
            editor->cmdChangeInst[4]->click();
            QVERIFY2(script.seen.size() == 3, qPrintable(script.seen.join('|')));
            QVERIFY(script.seen[2].startsWith(QStringLiteral("kanolu::frmMyMsgBox:Another line")));
            // Neither the line's instrument nor the tune has changed after the refusal.
            QCOMPARE(editor->notes.editTrackInst[4], int16_t(38));
            QVERIFY(!tuneChanged);
        }
        {
            // Sound 36 is used by no other line, so there are two boxes and no message.
            ModalScript script({keys({Qt::Key_1}), chooseSound(36)});
            editor->cmdChangeInst[4]->click();
            QCOMPARE(script.seen, (QStringList{"kanolu::frmChooseRhythmInst", "kanolu::frmInstrument"}));
        }
        QCOMPARE(editor->notes.editTrackInst[4], int16_t(36));
        // A drum's value is its sound, so the line's notes have to follow the new choice. Note 2
        // belongs to the other line and keeps 42.
        QCOMPARE(editor->notes.note(4, 1).value, int16_t(36));
        QCOMPARE(editor->notes.note(4, 2).value, int16_t(42));
        QCOMPARE(editor->lblInstChosen[4]->text(), rhythmSoundNames[36]);
        {
            // The name of a sound opens the choice for its line.
            ModalScript script({chooseSound(39)});
            QTest::mouseClick(editor->lblInstChosen[5], Qt::LeftButton);
            QCOMPARE(script.seen, QStringList{"kanolu::frmInstrument"});
        }
        QCOMPARE(editor->notes.note(4, 2).value, int16_t(39));
        const OpenedTune tune = savedTune(editor);
        // 38 has become 36 and 42 has become 39, in strikes and releases alike; times and
        // velocities are those of the fixture.
        QCOMPARE(tune.lists[4], (QStringList{"0000.00|1|153,36,99", "0000.10|2|153,36,0",
                                             "0000.50|1|153,39,70", "0000.55|2|153,39,0"}));
        QCOMPARE(tune.insts[4], int16_t(36));
        QCOMPARE(tune.insts[5], int16_t(39));
    }

    void undoGivesBackTheSavedTuneByteForByte_data()
    {
        QTest::addColumn<int>("edit");
        // The place of a name is the case number in the switch below, so a new edit has to be
        // added at the same place in both. The last name, number 9, is handled by default.
        const char *names[] = {
            "insert",     "delete",    "delete this note", "start later",       "end earlier",
            "pitch down", "volume up", "move earlier",     "melody instrument", "rhythm sound"};
        for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
            QTest::newRow(names[i]) << i;
    }

    // Each edit saved, undone and saved again: the file is the one the
    // editor opened, to the byte; redone, it is the edited one again.
    void undoGivesBackTheSavedTuneByteForByte()
    {
        QFETCH(int, edit);
        frmEditNotes *editor = openFixture();
        QVERIFY(editor);
        // Taken before the edit, from the file as the editor opened it.
        const QByteArray original = fileContents(fx.tunePath);
        editor->editSpeed = 1;
        // Both melody notes are selected for the edits that work on a selection; the others name
        // their own track or note.
        select(editor, 1, {1, 2});
        switch (edit) {
        case 0:
            // 150 pixels across is (150 - 20) / 100 = 1.3 s, on the first rhythm line, a place
            // where the fixture has no drum.
            pointAt(editor, 4, 150, static_cast<int>(0.05 * 1350 / twipsPerPixelY()));
            editor->mnuInsertNote->trigger();
            break;
        case 1: {
            // The braces end the script's life before undo starts a new one, so the two do not
            // compete for the same boxes.
            ModalScript script({keys({Qt::Key_Y})});
            editor->mnuDeleteNotes->trigger();
            break;
        }
        case 2:
            // The accompaniment's single note, so undo must also refill a track that the edit left
            // empty.
            editor->popupTrack = 2;
            editor->popupNote = 1;
            editor->mnuPopupDeleteNote_Click();
            break;
        case 3:
            editor->changeNotesStartTime(false);
            break;
        case 4:
            editor->changeNotesEndTime(true);
            break;
        case 5:
            // For pitch, true means down.
            editor->moveNotesUpOrDown(true);
            break;
        case 6:
            editor->changeNotesVolume(true);
            break;
        case 7:
            editor->moveNotesLeftOrRight(true);
            break;
        case 8: {
            ModalScript script({chooseSound(74)});
            editor->cmdChangeInst[1]->click();
            break;
        }
        default: {
            // Key 2 picks the second rhythm line, and 46 is a sound that the first line does not
            // have.
            ModalScript script({keys({Qt::Key_2}), chooseSound(46)});
            editor->cmdChangeInst[4]->click();
            break;
        }
        }
        QVERIFY(tuneChanged);
        QVERIFY(editor->mnuUndo->isEnabled());
        editor->mnuFileSave->trigger();
        const QByteArray edited = fileContents(fx.tunePath);
        // Without this check an edit that did not reach the file would pass, since undoing nothing
        // also gives back the original.
        QVERIFY(edited != original);
        {
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuUndo->trigger();
        }
        // Undo changes the tune in the editor only; the file has to be saved again before it can
        // be compared.
        editor->mnuFileSave->trigger();
        QCOMPARE(fileContents(fx.tunePath), original);
        {
            ModalScript script({keys({Qt::Key_Return})});
            editor->mnuRedo->trigger();
        }
        editor->mnuFileSave->trigger();
        // Redo must give the very same file as the first save, so nothing about the edit may be
        // lost on the way through undo.
        QCOMPARE(fileContents(fx.tunePath), edited);
    }
};

KANOLU_GUI_TEST_MAIN(NoteEditsTest)
#include "note_edits_test.moc"
