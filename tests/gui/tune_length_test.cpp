// The note editor's commands that change the tune's length or move notes
// in time: adding and removing space, lining notes up to a grid with the
// Line Up dialog, and copying or moving notes to the position line; each
// checked in the editor and in the file it saves.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_file.h"
#include "core/session_state.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "dialogs_test_support.h"
#include "editor/frm_edit_notes.h"
#include "editor/frm_line_up_notes.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "platform/display.h"
#include "ui/frm_my_input_box.h"
#include "ui/wrapping_label.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A melody of three notes off any grid, one bass note and a drum.
TrackLists fixtureLists()
{
    // Each line is time in seconds, a kind, then the MIDI status and two data bytes. Kind 1 starts
    // a note and kind 2 ends it, so the melody is 2.53 to 2.86, 3.02 to 3.09 and 3.60 to 4.37. The
    // tests below work out their expected numbers from these times, so changing one here means
    // recalculating them.
    TrackLists lists;
    lists[1] = QStringList{"0002.53|1|144,60,99", "0002.86|2|144,60,0",  "0003.02|1|144,62,90",
                           "0003.09|2|144,62,0",  "0003.60|1|144,64,80", "0004.37|2|144,64,0"};
    lists[3] = QStringList{"0002.61|1|146,40,70", "0005.10|2|146,40,0"};
    lists[4] = QStringList{"0002.55|1|153,38,99", "0002.65|2|153,38,0"};
    return lists;
}

InstrumentSlots fixtureInsts()
{
    InstrumentSlots insts;
    // The slots filled after this have the same indexes as the lists in fixtureLists, 1, 3 and 4;
    // the others stay at -1.
    insts.fill(-1);
    insts[1] = 1;
    insts[3] = 33;
    insts[4] = 38;
    return insts;
}

// A copy of a note's values, so that a state taken before a command can be compared after it. The
// defaulted comparison is exact, floats included, which is what lets the undo checks demand that
// notes come back unchanged and not just close.
struct NoteSnapshot {
    float start, end;
    int16_t value, volume;
    bool present;
    bool operator==(const NoteSnapshot &) const = default;
};

std::vector<NoteSnapshot> snapshot(const frmEditNotes *editor, int track)
{
    std::vector<NoteSnapshot> out;
    // The editor numbers notes from 1 but the result counts from 0, so melody[1] in a test is the
    // editor's note 2. The order is that of the editor's arrays, not sorted by time.
    for (int n = 1; n <= editor->notes.numNotes(track); ++n) {
        const EditorNote &note = editor->notes.note(track, n);
        out.push_back({note.startTime, note.endTime, note.value, note.volume, note.present});
    }
    return out;
}

bool onGrid(double time, double interval)
{
    // The tolerance is a share of one step, not of a second. With a 0.5 s grid it allows 0.0005 s,
    // enough for float rounding, while a time one hundredth off the grid is 0.02 steps away and
    // fails.
    const double steps = time / interval;
    return std::fabs(steps - std::round(steps)) < 1e-3;
}

// Answers the input boxes that open in turn, one answer each, keeping
// their prompts.
void answerInputBoxes(QStringList answers, QStringList *prompts)
{
    // Ends the recursion: once the answers run out no further box is armed.
    if (answers.isEmpty())
        return;
    const QString answer = answers.takeFirst();
    // The remaining answers are captured by value, since this call has returned by the time the
    // box opens. The prompts are captured as a pointer, so the caller's list has to outlive the
    // last box.
    whenBoxOpens([answer, answers, prompts](QDialog *d) {
        auto *box = qobject_cast<frmMyInputBox *>(d);
        if (!box)
            return;
        if (prompts)
            if (auto *label = box->findChild<WrappingLabel *>())
                *prompts << label->text();
        // The next answer is armed before OK is clicked, because a refused answer can bring up the
        // next box while the click is still being handled. Armed afterwards, that box would find
        // nobody to answer it.
        answerInputBoxes(answers, prompts);
        box->input()->setText(answer);
        QTest::mouseClick(box->okButton(), Qt::LeftButton);
    });
}

// The saved file read back: the lists as they are stored.
TrackLists savedLists(const QString &path)
{
    MidiFile file;
    OpenedTune tune;
    QString error;
    // QVERIFY cannot be used in a function that returns a value, so a failed read is only printed.
    // The lists are returned as they stand, and the caller's comparison has to show the failure.
    if (!readTuneFile(file, path, tune, error))
        qWarning() << error;
    return tune.lists;
}

// Note-on and note-off times of a list, in order.
std::vector<double> eventTimes(const QStringList &list)
{
    std::vector<double> times;
    // Lines that do not parse are skipped without a word, so a caller that loops over the times
    // should also check how many there are.
    for (const QString &line : list)
        if (const std::optional<TrackEvent> e = parseTrackEvent(line)) {
            const int kind = classifyMessage(e->status, e->data1, e->data2);
            // Only note starts and ends count here; pedal, bend and program events are left out of
            // the times.
            if (kind == 1 || kind == 2)
                times.push_back(e->time);
        }
    return times;
}

} // namespace

// Qt Test runs the private slots as test functions, with init before and cleanup after each one,
// so every test gets a newly set up fixture. The helpers above the slots are ordinary methods and
// are not run as tests.
class TuneLengthTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;

    // A beatRate of 0 opens the tune in time mode, where commands ask in seconds; any other value
    // used here is beats per minute. The default length of 5.1 is the end of the bass note, the
    // last event in the fixture. Globals such as playRate that should affect the editor are set
    // before this call.
    frmEditNotes *openEditor(int16_t beatRate, double length = 5.1, const TrackLists &lists = fixtureLists())
    {
        fx.openTune(lists, fixtureInsts(), beatRate, length);
        frmEditNotes *editor = fx.editNotes();
        // The first-use help is not what these tests are about.
        QTest::qWait(0);
        return editor;
    }

    void save(frmEditNotes *editor)
    {
        // The old file is removed first, so finding it afterwards proves that the menu command
        // wrote it. A failed QVERIFY here leaves only this helper; the test that called it carries
        // on, though it is already marked as failed.
        QVERIFY(QFile::remove(fx.tunePath));
        editor->mnuFileSave->trigger();
        QVERIFY(QFile::exists(fx.tunePath));
    }

    static void placeLine(frmEditNotes *editor, float time)
    {
        // Sets the position line directly instead of by a mouse click, in tune seconds. This also
        // allows a time before 0, which the refusal test needs.
        editor->positionTime = time;
        editor->positionShown = true;
    }

    static void select(frmEditNotes *editor, int track, std::vector<NoteIndex> notes)
    {
        // The track is chosen first, through its heading, and the selection is then written
        // straight into that track's list. Notes are numbered from 1 and keep the order given,
        // which decides the order in which copies are appended.
        editor->picTrackHdg_Click(track);
        editor->selection[static_cast<size_t>(track)].assign(notes);
    }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void lineUpPutsEveryMelodicNoteOnTheBeatGridInPlace()
    {
        frmEditNotes *editor = openEditor(60);
        QVERIFY(editor);
        const auto rhythmBefore = snapshot(editor, 4);
        const auto melodyBefore = snapshot(editor, 1);
        QVERIFY(!tuneChanged);

        // The handler is armed before the command is triggered, as the dialog has to be answered
        // while the command is still running. The checks inside it return from the lambda only,
        // not from the test.
        whenBoxOpens([](QDialog *d) {
            auto *dialog = qobject_cast<frmLineUpNotes *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Kanolu Music: Line up Notes with Beats"));
            QVERIFY(dialog->optAccuracy[1]->isChecked()); // a quarter beat, recommended
            QCOMPARE(helpTopic, int16_t(792));
            QTest::keyClick(keyTarget(dialog), Qt::Key_C); // half a beat
            QTest::keyClick(keyTarget(dialog), Qt::Key_L);
        });
        editor->mnuTidyLineUpNotes->trigger();
        QCOMPARE(lineUpDivisions, int16_t(2));
        QVERIFY(tuneChanged);

        // Every note kept, in its place in the arrays, on the half-beat grid.
        const auto melody = snapshot(editor, 1);
        // At 60 beats a minute half a beat is 0.5 s. So 2.53 to 2.86 becomes 2.5 to 3.0, and 3.60
        // to 4.37 becomes 3.5 to 4.5. Equal sizes and values at each index show that no note was
        // dropped or reordered.
        QCOMPARE(melody.size(), melodyBefore.size());
        for (size_t i = 0; i < melody.size(); ++i) {
            QCOMPARE(melody[i].value, melodyBefore[i].value);
            QVERIFY(onGrid(melody[i].start, 0.5));
            QVERIFY(onGrid(melody[i].end, 0.5));
            QVERIFY(melody[i].end > melody[i].start);
        }
        // 3.02 to 3.09 s rounds to 3.0 at both ends and keeps half a beat.
        QCOMPARE(melody[1].start, 3.0f);
        QCOMPARE(melody[1].end, 3.5f);
        // The bass runs from 2.61 to 5.10, which round to 2.5 and 5.0.
        QCOMPARE(snapshot(editor, 3)[0].start, 2.5f);
        QCOMPARE(snapshot(editor, 3)[0].end, 5.0f);
        QVERIFY(snapshot(editor, 4) == rhythmBefore);
        // The rectangles follow the notes.
        QVERIFY(std::fabs(editor->lblNote[1][1].rect.left() - (3.0 + 0.2) * editor->twipsPerSec) < 1);

        save(editor);
        const TrackLists saved = savedLists(fx.tunePath);
        for (int t : {1, 3})
            for (const double time : eventTimes(saved[static_cast<size_t>(t)]))
                QVERIFY2(onGrid(time, 0.5), qPrintable(QString::number(time)));
        QCOMPARE(saved[4], fixtureLists()[4]);
        // Three starts and three ends. Without this count the grid loop above would also pass on
        // an empty list.
        QCOMPARE(eventTimes(saved[1]).size(), size_t(6));

        // Undo puts every note back exactly; redo lines them up again.
        MessageBoxAnswerer answerer;
        QCOMPARE(editor->mnuUndo->text(), QStringLiteral("&Undo Last Action (Line up Notes)"));
        editor->mnuUndo->trigger();
        QCOMPARE(answerer.messages.size(), 1); // no more to be undone
        QVERIFY(snapshot(editor, 1) == melodyBefore);
        QVERIFY(snapshot(editor, 4) == rhythmBefore);
        editor->mnuRedo->trigger();
        QVERIFY(snapshot(editor, 1) == melody);
    }

    void lineUpInTimeModeFollowsThePlaybackSpeed()
    {
        // At double speed the 0.5 s spacing of the time grid is 1 tune second.
        playRate = 4;
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        QCOMPARE(editor->playFactor, 2.0f);
        QStringList captions;
        whenBoxOpens([&captions](QDialog *d) {
            auto *dialog = qobject_cast<frmLineUpNotes *>(d);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Kanolu Music: Line up Notes with Times"));
            for (QRadioButton *o : dialog->optAccuracy)
                captions << o->text();
            QTest::keyClick(keyTarget(dialog), Qt::Key_D);
            QTest::keyClick(keyTarget(dialog), Qt::Key_L);
        });
        editor->mnuTidyLineUpNotes->trigger();
        QCOMPARE(captions,
                 (QStringList{"      0.05 sec", "      0.1 sec", "      0.2 sec", "      0.5 sec"}));
        QCOMPARE(lineUpSecs, 0.5f);
        // A 1 second grid tells the two readings of the dialog apart. 2.53 has to go to 3.0; if
        // the playback speed were ignored it would go to 2.5, which is not on this grid.
        for (const NoteSnapshot &n : snapshot(editor, 1)) {
            QVERIFY(onGrid(n.start, 1.0));
            QVERIFY(onGrid(n.end, 1.0));
        }
    }

    void returnFromLineUpChangesNothing()
    {
        frmEditNotes *editor = openEditor(60);
        QVERIFY(editor);
        const auto before = snapshot(editor, 1);
        whenBoxOpens([](QDialog *d) { QTest::keyClick(keyTarget(d), Qt::Key_Escape); });
        editor->mnuTidyLineUpNotes->trigger();
        // Leaving with Escape is reported through these two globals: both are -1, in place of a
        // chosen spacing.
        QCOMPARE(lineUpDivisions, int16_t(-1));
        QCOMPARE(lineUpSecs, -1.0f);
        QVERIFY(snapshot(editor, 1) == before);
        QVERIFY(!tuneChanged);
    }

    void lineUpIsRefusedWithoutAMelodicTrack()
    {
        // Only the drum list is filled, so there is no track that Line Up could work on.
        TrackLists lists;
        lists[4] = fixtureLists()[4];
        frmEditNotes *editor = openEditor(60, 2.7, lists);
        QVERIFY(editor);
        MessageBoxAnswerer answerer;
        editor->mnuTidyLineUpNotes->trigger();
        QCOMPARE(
            answerer.messages,
            QStringList{"The Line Up option is not available for tunes that only have a rhythm track. This "
                        "is because the notes in rhythm tracks are already automatically lined up by the "
                        "program."});
        QVERIFY(!tuneChanged);
    }

    void addSpaceToStartAsksInPlaybackSeconds()
    {
        playRate = 4; // double speed
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        // The editor's time line is longer than the tune. The lengths expected in these tests fit
        // the end rounded up to a whole second plus 0.2: 5.1 gives 6.2, 295.5 gives 296.2 and
        // 299.4 gives 300.2.
        QCOMPARE(editor->editLength, 6.2f);
        QStringList prompts;
        // A wrong answer asks again; a number in range is taken.
        answerInputBoxes({"abc", "0.5", "1.5"}, &prompts);
        editor->mnuExtendStart->trigger();
        QCOMPARE(prompts.size(), 3);
        // The upper value fits a limit of 300 tune seconds: 300 less 6.2 leaves 293.8, which at
        // double speed is 146.9 playback seconds, cut to 146.
        QCOMPARE(prompts[0],
                 QStringLiteral("Please type how many Seconds you would like to add to the start of the "
                                "tune.\n(Value should be between 1 and 146):"));
        // 1.5 playback seconds are 3 tune seconds.
        QCOMPARE(editor->editLength, 9.2f);
        QCOMPARE(snapshot(editor, 1)[0].start, 5.53f);
        QCOMPARE(snapshot(editor, 4)[0].start, 5.55f);
        QVERIFY(tuneChanged);
        QVERIFY(!editor->positionShown);
        QCOMPARE(editor->twipsPerSec, editor->baseTwipsPerSec);
        // A note at time 0 is drawn 0.2 s in from the left edge, hence the 0.2 added before
        // scaling. The rectangle may differ by less than one twip.
        QVERIFY(std::fabs(editor->lblNote[1][0].rect.left() - (5.53 + 0.2) * editor->twipsPerSec) < 1);

        save(editor);
        const TrackLists saved = savedLists(fx.tunePath);
        QCOMPARE(saved[1].first(), QStringLiteral("0005.53|1|144,60,99"));
        QCOMPARE(saved[3].last(), QStringLiteral("0008.10|2|146,40,0"));

        // Undone, the notes and the length are as they were.
        MessageBoxAnswerer answerer;
        editor->mnuUndo->trigger();
        QCOMPARE(snapshot(editor, 1)[0].start, 2.53f);
        QCOMPARE(snapshot(editor, 3)[0].end, 5.1f);
        QCOMPARE(editor->editLength, 6.2f);
    }

    void thePedalAndBendsComeBackAndMoveWithTheNotesThroughTheEditor()
    {
        // Opened from its file (the fixture saves and opens it): the pedal
        // held over the melody, a bend and its return, a program played.
        TrackLists lists = fixtureLists();
        // Status 176 with controller 64 is the sustain pedal, 224 is a pitch bend with 64 as its
        // centre, and 192 is a program change. They stand between the notes, so the comparison of
        // the saved list tests their order as well as their times.
        lists[1] = QStringList{"0002.40|4|176,64,127", "0002.53|1|144,60,99", "0002.86|2|144,60,0",
                               "0002.90|4|224,0,90",   "0003.00|4|224,0,64",  "0003.02|1|144,62,90",
                               "0003.09|2|144,62,0",   "0003.50|3|192,10,0",  "0003.60|1|144,64,80",
                               "0004.37|2|144,64,0",   "0004.50|4|176,64,0"};
        playRate = 0;
        frmEditNotes *editor = openEditor(0, 5.1, lists);
        QVERIFY(editor);

        // A second added at the start moves them all with the notes.
        answerInputBoxes({"1"}, nullptr);
        editor->mnuExtendStart->trigger();
        QCOMPARE(snapshot(editor, 1)[0].start, 3.53f);
        save(editor);
        QStringList moved;
        // The expected list is built by parsing each original line and writing it again one second
        // later, so everything but the time has to survive the editor unchanged.
        for (const QString &line : lists[1]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            QVERIFY(e);
            moved << formatTrackEvent(e->seconds + 1, e->kind, e->status, e->data1, e->data2);
        }
        QCOMPARE(savedLists(fx.tunePath)[1], moved);
        // The list in memory has to agree with the file after saving, not just the file itself.
        QCOMPARE(lstTrackTimes[1], moved);
    }

    void aNoteLetGoBeforeThePedalStaysLetGoThroughTheEditor()
    {
        // 60 let go and the pedal pressed a moment later, in one hundredth;
        // 62 struck with the pedal down.
        TrackLists lists = fixtureLists();
        // Three events share the time 3.00, so only their order says what happens. If the pedal
        // press came before the release of 60, that note would be held until the pedal lifts at
        // 4.50.
        lists[1] = QStringList{"0002.53|1|144,60,99", "0003.00|2|144,60,0", "0003.00|4|176,64,127",
                               "0003.00|1|144,62,90", "0003.50|2|144,62,0", "0004.50|4|176,64,0"};
        frmEditNotes *editor = openEditor(0, 5.1, lists);
        QVERIFY(editor);

        answerInputBoxes({"1"}, nullptr);
        editor->mnuExtendStart->trigger();
        save(editor);
        QStringList moved;
        for (const QString &line : lists[1]) {
            const std::optional<TrackEvent> e = parseTrackEvent(line);
            QVERIFY(e);
            moved << formatTrackEvent(e->seconds + 1, e->kind, e->status, e->data1, e->data2);
        }
        QCOMPARE(savedLists(fx.tunePath)[1], moved);

        MessageBoxAnswerer answerer;
        editor->mnuUndo->trigger();
        save(editor);
        // After undo the comparison is with the original lines, so the order within the shared
        // hundredth has to survive the way back too.
        QCOMPARE(savedLists(fx.tunePath)[1], lists[1]);
        QCOMPARE(lstTrackTimes[1], lists[1]);
    }

    void addSpaceInsideNeedsTheLineAndMovesOnlyLaterNotes()
    {
        frmEditNotes *editor = openEditor(120);
        QVERIFY(editor);
        {
            MessageBoxAnswerer answerer;
            editor->mnuExtendMiddle->trigger();
            QCOMPARE(
                answerer.messages,
                QStringList{"Please click at the point where you want to add some space, then use the 'Add "
                            "Space Inside Tune' option again.\n(The green 'position indicator' line needs "
                            "to be visible before you can add space inside a tune)."});
        }
        placeLine(editor, 3.0f);
        QStringList prompts;
        answerInputBoxes({"4"}, &prompts); // beats at 120 a minute: 2 s
        editor->mnuExtendMiddle->trigger();
        // The same limit counted in beats: the 293.8 s left are 587.6 beats at two a second, cut
        // to 587.
        QCOMPARE(prompts.value(0),
                 QStringLiteral("Please type how many Beats you would like to add at the current "
                                "position.\n(Value should be between 1 and 587):"));
        const auto melody = snapshot(editor, 1);
        QCOMPARE(melody[0].start, 2.53f); // starts before the line: stays
        // The note starts at 3.02, just after the line at 3.0, so it moves by the full 2 s, as
        // does the end at 4.37. The length grows by the same amount, from 6.2 to 8.2.
        QCOMPARE(melody[1].start, 5.02f);
        QCOMPARE(melody[2].end, 6.37f);
        QCOMPARE(snapshot(editor, 3)[0].end, 5.1f); // starts before, ends after: stays
        QCOMPARE(editor->editLength, 8.2f);
        QVERIFY(!editor->positionShown);
        QCOMPARE(editor->positionTime, 0.0f);
    }

    void addSpaceToEndLengthensOnlyTheTimeLine()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        placeLine(editor, 1.5f);
        const auto before = snapshot(editor, 1);
        answerInputBoxes({"20"}, nullptr);
        editor->mnuExtendEnd->trigger();
        QCOMPARE(editor->editLength, 26.2f);
        QVERIFY(snapshot(editor, 1) == before);
        // The extra room is not part of the tune: no note moved, so there is nothing new to save.
        QVERIFY(!tuneChanged);
        // The line keeps its tune time; the view went to the end.
        QVERIFY(editor->positionShown);
        QCOMPARE(editor->positionTime, 1.5f);
        if (editor->hsbAcross->isVisible())
            QCOMPARE(editor->hsbAcross->value(), editor->hsbAcross->maximum());
        // The track's drawing is shifted left by the scroll bar's value times the scroll unit.
        // Checking it shows that the pane followed the scroll bar.
        QCOMPARE(editor->fraExternal[1]->picInternal.left,
                 -editor->hsbAcross->value() * static_cast<double>(editor->scrollUnit));

        // An empty answer adds nothing.
        answerInputBoxes({"  "}, nullptr);
        editor->mnuExtendEnd->trigger();
        QCOMPARE(editor->editLength, 26.2f);
    }

    void noSpaceIsOfferedAtTheLongestLength()
    {
        TrackLists lists;
        lists[1] = QStringList{"0000.00|1|144,60,99", "0299.40|2|144,60,0"};
        frmEditNotes *editor = openEditor(0, 299.4, lists);
        QVERIFY(editor);
        MessageBoxAnswerer answerer;
        // No input box is armed here, because both commands should stop at the message before
        // asking for a number.
        for (QAction *item : {editor->mnuExtendStart, editor->mnuExtendEnd})
            item->trigger();
        QCOMPARE(answerer.messages.size(), 2);
        QCOMPARE(answerer.messages[0],
                 QStringLiteral("The tune is already at the longest possible length, so you "
                                "cannot extend it any further."));
        QCOMPARE(editor->editLength, 300.2f);
    }

    void removeEmptySpaceFromStartAndEnd()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        answerInputBoxes({"10"}, nullptr);
        editor->mnuExtendEnd->trigger();
        QCOMPARE(editor->editLength, 16.2f);

        editor->mnuTidyRemoveSpaceStart->trigger();
        // The whole tune moves by the start of its earliest note over all tracks, 2.53 in the
        // melody. The drum at 2.55 therefore lands on 0.02 and keeps its distance, and the length
        // shrinks by the same 2.53.
        QCOMPARE(snapshot(editor, 1)[0].start, 0.0f); // the earliest note
        QCOMPARE(snapshot(editor, 4)[0].start, 2.55f - 2.53f);
        QCOMPARE(editor->editLength, 16.2f - 2.53f);
        QVERIFY(tuneChanged);
        // Nothing left to remove: nothing happens.
        const auto once = snapshot(editor, 1);
        editor->mnuTidyRemoveSpaceStart->trigger();
        QVERIFY(snapshot(editor, 1) == once);

        // The last end, each track's with its instrument's shortest length
        // after it.
        editor->mnuTidyRemoveSpaceEnd->trigger();
        double last = -1;
        for (int t : {1, 3, 4})
            for (const NoteSnapshot &n : snapshot(editor, t))
                last =
                    std::max(last, n.end + defaultNoteLength(fixtureInsts()[static_cast<size_t>(t)]) / 100.0);
        QCOMPARE(editor->editLength, editLengthFor(last));
        QVERIFY(editor->editLength < 6.0f);
        const float shortest = editor->editLength;
        // A second run has to leave the length alone; otherwise each use would trim a little more.
        editor->mnuTidyRemoveSpaceEnd->trigger();
        QCOMPARE(editor->editLength, shortest);

        save(editor);
        const TrackLists saved = savedLists(fx.tunePath);
        QCOMPARE(saved[1].first(), QStringLiteral("0000.00|1|144,60,99"));
        QCOMPARE(saved[4].first(), QStringLiteral("0000.02|1|153,38,99"));
    }

    void copyToTheLineAppendsNotesThatKeepTheirSpacing()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        QCOMPARE(editor->editLength, 6.2f);
        select(editor, 1, {2, 1});
        placeLine(editor, 4.5f); // 5.26 s needed: room enough
        editor->mnuEditCopy->trigger();
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(5));
        const auto melody = snapshot(editor, 1);
        // In selection order: note 2 first, then note 1.
        QCOMPARE(melody[3].start, 4.5f + (3.02f - 2.53f));
        QCOMPARE(melody[3].value, int16_t(62));
        QCOMPARE(melody[4].start, 4.5f);
        QCOMPARE(melody[4].end, 4.5f + (2.86f - 2.53f));
        QCOMPARE(melody[0].start, 2.53f); // the originals stay
        QCOMPARE(editor->lblNote[1].size(), size_t(5));
        QVERIFY(editor->lblNote[1][4].visible);
        QVERIFY(std::fabs(editor->lblNote[1][4].rect.left() - (4.5 + 0.2) * editor->twipsPerSec) < 1);
        QCOMPARE(editor->editLength, 6.2f);
        QVERIFY(!editor->positionShown);
        QVERIFY(tuneChanged);

        save(editor);
        // Five notes; the writer may give the last a release of its own.
        const QStringList saved = savedLists(fx.tunePath)[1];
        // The text "|1|" matches the kind field of note starts only, so a release added by the
        // writer does not change the count.
        QCOMPARE(saved.filter(QStringLiteral("|1|")).size(), 5);
        QVERIFY(saved.contains(QStringLiteral("0004.50|1|144,60,99")));
        QVERIFY(saved.contains(QStringLiteral("0004.99|1|144,62,90")));
    }

    void moveNeedingRoomAsksAndExtendsTheTune()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        select(editor, 3, {1});
        // The end would be 4.0 plus 2.49, or 6.49, and the 0.2 margin brings it to 6.69, past the
        // 6.2 available.
        placeLine(editor, 4.0f); // the bass lasts 2.49 s: 6.69 s needed
        {
            MessageBoxAnswerer no(msgNo);
            editor->mnuEditCut->trigger();
            QCOMPARE(no.messages,
                     QStringList{
                         "There is not enough room at the end of the tune to fit all these selected notes."});
            QCOMPARE(
                no.lines,
                QStringList{"Would you like the tune to be extended to fit the notes you want to move?"});
        }
        QCOMPARE(snapshot(editor, 3)[0].start, 2.61f);
        QCOMPARE(editor->editLength, 6.2f);
        QVERIFY(!tuneChanged);

        MessageBoxAnswerer yes(msgYes);
        editor->mnuEditCut->trigger();
        QCOMPARE(snapshot(editor, 3)[0].start, 4.0f);
        QCOMPARE(snapshot(editor, 3)[0].end, 4.0f + (5.1f - 2.61f));
        // The tune is extended by just what the note needs, to 6.69, and not up to the next whole
        // second.
        QCOMPARE(editor->editLength, 4.0f + (5.1f - 2.61f) + 0.2f);
        // A move changes the note in place, so the count stays at 1, where a copy would have added
        // one.
        QCOMPARE(editor->notes.numNotes(3), NoteIndex(1));
        QVERIFY(tuneChanged);

        // The room made is an action of its own, before the move.
        QCOMPARE(editor->session.actionCount(), 2L);
        // The first undo takes back the move but leaves the added room, which the second undo then
        // removes.
        editor->mnuUndo->trigger();
        QCOMPARE(snapshot(editor, 3)[0].start, 2.61f);
        QCOMPARE(editor->mnuUndo->text(), QStringLiteral("&Undo Last Action (Add Space to End)"));
        editor->mnuUndo->trigger();
        QCOMPARE(editor->editLength, 6.2f);
    }

    void notesPastTheLimitAreLeftWhereTheyWere()
    {
        TrackLists lists;
        lists[1] = QStringList{"0000.00|1|144,60,99", "0001.00|2|144,60,0",  "0002.00|1|144,62,99",
                               "0003.00|2|144,62,0",  "0004.00|1|144,64,99", "0005.00|2|144,64,0",
                               "0295.00|1|144,65,99", "0295.50|2|144,65,0"};
        frmEditNotes *editor = openEditor(0, 295.5, lists);
        QVERIFY(editor);
        QCOMPARE(editor->editLength, 296.2f);
        // The notes start at 0, 2 and 4, so on a line at 296 they would take 296 to 297, 298 to
        // 299 and 300 to 301. Only the third passes 300. The fourth note, at 295, is not selected.
        select(editor, 1, {1, 2, 3});
        placeLine(editor, 296.0f);
        MessageBoxAnswerer yes(msgYes);
        editor->mnuEditCut->trigger();
        QCOMPARE(yes.lines, QStringList{"Would you like to move the notes that CAN be fitted in?"});
        const auto melody = snapshot(editor, 1);
        QCOMPARE(melody[0].start, 296.0f);
        QCOMPARE(melody[1].end, 299.0f);
        QCOMPARE(melody[2].start, 4.0f); // would end at 301 s
        // Room for the notes moved, never past the limit.
        QVERIFY(editor->editLength <= 300.0f);
        for (const NoteSnapshot &n : melody)
            QVERIFY(n.end <= editor->editLength);
    }

    void copyOrMoveIsRefusedWithoutSelectionOrLine()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        // One answerer collects the messages of all three attempts, so they are compared as a list
        // in order: nothing selected, no line shown, and a line before time 0.
        MessageBoxAnswerer answerer;
        editor->picTrackHdg_Click(1);
        editor->mnuEditCopy->trigger();
        select(editor, 1, {1});
        editor->mnuEditCut->trigger();
        placeLine(editor, -0.1f); // in the margin before the start
        editor->mnuEditCopy->trigger();
        QCOMPARE(
            answerer.messages,
            (QStringList{"Please select the notes you want to copy.",
                         "Please click at the point where you want the selected notes to be moved, then use "
                         "the 'Move' option again.\n(The green 'position indicator' line needs to be visible "
                         "before moving).",
                         "Please click on or after Time 0 for the point where you want the selected notes to "
                         "be copied."}));
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(3));
        QVERIFY(!tuneChanged);
    }

    void popupCopyPlacesTheLineWhereTheMenuOpened()
    {
        frmEditNotes *editor = openEditor(0);
        QVERIFY(editor);
        select(editor, 4, {1});
        NotePane *pane = editor->fraExternal[4];
        // This goes backwards from a time to a mouse position: time to twips in the drawing, then
        // the scroll offset, then pixels, then screen coordinates. The command has to turn it back
        // into 1.0 s by itself, as the test never places the line.
        const double x = timeToX(1.0f, editor->twipsPerSec) + pane->picInternal.left;
        editor->popupTrack = 4;
        editor->popupX = pane->mapToGlobal(QPoint(twipsToPixelsX(x), 0)).x();
        editor->mnuPopupCopy->trigger();
        QCOMPARE(editor->notes.numNotes(4), NoteIndex(2));
        // Rounding to whole pixels loses a little of the time, so the copy is allowed to be up to
        // 0.02 s off.
        QVERIFY(std::fabs(editor->notes.note(4, 2).startTime - 1.0f) < 0.02f);
        QCOMPARE(editor->activeTrack, int16_t(4));
    }
};

QTEST_MAIN(TuneLengthTest)
#include "tune_length_test.moc"
