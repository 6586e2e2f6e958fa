// The track dialogs and the Tracks menu's commands that open them: which
// tracks Add Track and Delete Track offer, their keys and questions, and
// what the main window does with the answer; the Choose Instrument dialog
// in its instrument and rhythm forms.
#include "box_test_support.h"
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "editor/frm_add_delete_track.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_choose_rhythm_inst.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "support/captured_output.h"
#include "support/data_folder.h"
#include "ui/instrument_lists.h"
#include "ui/window_support.h"
#include "ui/wrapping_label.h"

#include <QDir>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Reads the choice from the radio buttons themselves: an enabled button is an offered track.
// Tracks are numbered 1 to 4, and index 0 is left out.
QStringList offered(const frmAddDeleteTrack &dlg)
{
    QStringList names;
    for (int t = 1; t <= 4; ++t)
        if (dlg.optTrack[static_cast<size_t>(t)]->isEnabled())
            names << trackTypeNames[static_cast<size_t>(t)];
    return names;
}

// A line holds the time and then, last, the MIDI status, note and velocity. 144 is a note-on on
// the first channel, and the same status with velocity 0 is the release.
const QString note1 = QStringLiteral("0000.00|1|144,60,99");
const QString noteOff1 = QStringLiteral("0000.50|2|144,60,0");

} // namespace

// The dialogs take their task from global state (trackDialogMode, chosenTrack, instrDialogMode,
// chosenInstrument) and leave their answer there, so a test sets these before it makes a dialog.
// Modal dialogs are answered by a ModalScript created before the key or command that opens them:
// its steps are used in the order the boxes appear, and seen records what appeared.
class TrackDialogsTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    // The folder holds the tune that savedTune() writes, so it must outlast the window. It is
    // replaced for each test.
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<frmMain> w;

    // Melody and Bass recorded, saved and opened again.
    void savedTune()
    {
        // Needs the main window loaded. Saving and reopening, rather than only filling the lists,
        // leaves a tune with a file name and no unsaved changes, which the menu tests start from.
        lstTrackTimes.clear();
        lstTrackTimes[1] = QStringList{note1, noteOff1};
        lstTrackTimes[3] = QStringList{"0000.00|1|146,40,90", "0001.00|2|146,40,0"};
        // -1 marks a slot without an instrument. Tracks 1 and 3 then get theirs, while 2 and 4
        // stay free to be added.
        trackInst.fill(-1);
        trackInst[1] = 1;
        trackInst[3] = 34;
        tuneLen = 1;
        tuneState = stateStopped;
        const QString path = data->filePath(QStringLiteral("song.mid"));
        QVERIFY(w->FinishSaveTune(path));
        w->finishOpenTune(path);
        QCOMPARE(tuneFileName, path);
        QVERIFY(!tuneChanged);
    }

private slots:
    void initTestCase()
    {
        // Closing the last window would otherwise ask the application to quit, and these tests
        // close dialog after dialog.
        QApplication::setQuitOnLastWindowClosed(false);
        buildTables();
    }

    void init()
    {
        // The data folder and the capture are made first, so that the ports open on the capture.
        // The globals below outlive a test, and resetting them keeps one test's tune or choice out
        // of the next.
        QVERIFY(useNewDataFolder(data));
        capture = captureOutput();
        openMidiPorts(0, 1);
        currentScreen = screenMain;
        selectInstInKanolu = true;
        showKeyboard = false;
        showRecordingButtons = true;
        showTimeKeepButtons = false;
        timesUsed = 5;
        isKanoluTune = true;
        playRate = 0;
        tuneChanged = false;
        tuneFileName.clear();
        lstTrackTimes.clear();
        trackChosen.fill(false);
    }

    void cleanup()
    {
        // The order matters: the window goes while the output and its data folder still exist, the
        // output is released before the capture is dropped, and the folder goes last.
        w.reset();
        releaseOutput();
        capture.reset();
        data.reset();
    }

    // ---- Add/Delete Track ----

    void addingOffersOnlyEmptyMelodicTracks_data()
    {
        // The tracks that already hold notes, and the names still offered. Rhythm is left out even
        // when it is empty, as the first and third rows show.
        QTest::addColumn<QList<int>>("used");
        QTest::addColumn<QStringList>("offers");
        QTest::newRow("melody and bass") << QList<int>{1, 3} << QStringList{"Accompaniment"};
        QTest::newRow("rhythm alone") << QList<int>{4} << QStringList{"Melody", "Accompaniment", "Bass"};
        QTest::newRow("all three") << QList<int>{1, 2, 3} << QStringList{};
    }

    void addingOffersOnlyEmptyMelodicTracks()
    {
        QFETCH(QList<int>, used);
        QFETCH(QStringList, offers);
        // One line is enough to count as used. The other tracks are empty because init() cleared
        // the lists.
        for (int t : used)
            lstTrackTimes[t] = QStringList{note1};
        // Mode 2 makes the dialog add a track and mode 3 makes it delete one, as the window titles
        // show. It is set before the dialog is made.
        trackDialogMode = 2;
        frmAddDeleteTrack dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: Add a Track"));
        QCOMPARE(offered(dlg), offers);
        QVERIFY(shown(dlg.lblRhythmTrackNotes));
        // A track not offered shows its plain name and no boxed letter.
        QCOMPARE(dlg.optTrack[4]->text(), QStringLiteral("Rhythm"));
        QVERIFY(!shown(dlg.picTrackHdg[4]));
        if (offers.isEmpty()) {
            QVERIFY(!shown(dlg.cmdOK));
            QVERIFY(dlg.lblHdg->text().startsWith(QStringLiteral("Because you are using all the tracks")));
            // O still answers, asking for a track.
            ModalScript script({keys({Qt::Key_Return})});
            pressKey(&dlg, Qt::Key_O);
            QCOMPARE(script.seen, QStringList{"kanolu::frmMyMsgBox:Please select a track."});
            QVERIFY(dlg.isVisible());
        } else {
            QCOMPARE(dlg.lblHdg->text(),
                     QStringLiteral("You have chosen to add a track. Which track would you like to add?"));
        }
    }

    void aLetterChoosesAnOfferedTrackAndOKAnswersIt()
    {
        lstTrackTimes[1] = QStringList{note1};
        lstTrackTimes[3] = QStringList{note1};
        trackDialogMode = 2;
        frmAddDeleteTrack dlg;
        QVERIFY(showActive(&dlg));
        // M is not offered; A is.
        pressKey(&dlg, Qt::Key_M);
        // -1 means that no track is selected, so the letter of a track not offered has changed
        // nothing.
        QCOMPARE(dlg.selectedTrack(), int16_t(-1));
        pressKey(&dlg, Qt::Key_A);
        QVERIFY(dlg.optTrack[2]->isChecked());
        pressKey(&dlg, Qt::Key_O);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The answer is a flag at the track's own number, here 2. The places not written in the
        // braces are false, which fills up the ten.
        QCOMPARE(trackChosen, (std::array<bool, 10>{false, false, true, false, false}));
    }

    void deletingAsksFirstAndCancelChoosesNothing()
    {
        lstTrackTimes[3] = QStringList{note1};
        lstTrackTimes[4] = QStringList{note1};
        trackDialogMode = 3;
        {
            frmAddDeleteTrack dlg;
            QVERIFY(showActive(&dlg));
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: Delete a Track"));
            // The reverse of adding: the tracks that hold notes are offered, and Rhythm is among
            // them.
            QCOMPARE(offered(dlg), (QStringList{"Bass", "Rhythm"}));
            QVERIFY(!shown(dlg.lblRhythmTrackNotes));
            pressKey(&dlg, Qt::Key_B);
            {
                // No is the default: Enter keeps the dialog and its choice.
                ModalScript script({keys({Qt::Key_Return})});
                pressKey(&dlg, Qt::Key_O);
                QCOMPARE(script.seen,
                         QStringList{"kanolu::frmMyMsgBox:Are you sure you want to delete the Bass track? "
                                     "(This will delete all the notes in the track)."});
            }
            QVERIFY(dlg.isVisible());
            // Refusing the question leaves Bass selected, so a second O asks again without a new
            // choice.
            QCOMPARE(dlg.selectedTrack(), int16_t(3));
            ModalScript script({keys({Qt::Key_Y})});
            pressKey(&dlg, Qt::Key_O);
            QVERIFY(!dlg.isVisible());
            QCOMPARE(trackChosen, (std::array<bool, 10>{false, false, false, true, false}));
        }
        // Cancel after choosing a track (and a choice left from before).
        frmAddDeleteTrack dlg;
        QVERIFY(showActive(&dlg));
        pressKey(&dlg, Qt::Key_R);
        QVERIFY(dlg.optTrack[4]->isChecked());
        pressKey(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(trackChosen, (std::array<bool, 10>{}));
    }

    void deleteTrackFromTheMenuEmptiesTheTrack()
    {
        QVERIFY(loadMainWindow(w));
        savedTune();
        QVERIFY(w->mnuDeleteTrack->isEnabled());
        // The second step answers the question that O opens from inside the first dialog, so the
        // two boxes are open together.
        ModalScript script({keys({Qt::Key_B, Qt::Key_O}), keys({Qt::Key_Y})});
        w->mnuDeleteTrack->trigger();
        QCOMPARE(script.seen.size(), 2);
        QCOMPARE(script.seen[0], QStringLiteral("kanolu::frmAddDeleteTrack"));
        QVERIFY(lstTrackTimes[3].isEmpty());
        QCOMPARE(lstTrackTimes[1].size(), 2);
        // Deleting leaves 0 in the track's slot, not the -1 that savedTune() puts in slots without
        // an instrument. Melody keeps both of its lines.
        QCOMPARE(trackInst[3], int16_t(0));
        QVERIFY(tuneChanged);
    }

    // Set Volume for Tracks: OK scales the chosen track's notes, and the
    // tune saved afterwards holds them; releases stay releases.
    void setVolumeScalesTheTrackThatTheSavedFileHolds()
    {
        QVERIFY(loadMainWindow(w));
        savedTune();
        QVERIFY(w->mnuTracksVolumes->isEnabled());
        ModalScript script({keys({Qt::Key_B, Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_E})});
        w->mnuTracksVolumes->trigger();
        QCOMPARE(script.seen, QStringList{QStringLiteral("kanolu::frmSetVolumes")});
        QVERIFY(tuneChanged);
        // The tune is saved and read back into a new OpenedTune, so the check is on what the file
        // holds and not on the lists in memory.
        QVERIFY(w->saveTune());

        MidiFile file;
        OpenedTune saved;
        QString error;
        QVERIFY2(readTuneFile(file, tuneFileName, saved, error), qPrintable(error));
        // Two presses of Page Down bring the note from 90 to 70. The release keeps velocity 0; a
        // larger value would turn it into a new note. Melody, which was not chosen, comes back
        // unchanged.
        QCOMPARE(saved.lists[3], (QStringList{"0000.00|1|146,40,70", "0001.00|2|146,40,0"}));
        QCOMPARE(saved.lists[1], (QStringList{note1, noteOff1}));
    }

    void addTrackCancelledInTheInstrumentDialogAddsNothing()
    {
        QVERIFY(loadMainWindow(w));
        savedTune();
        // Copies taken before the command. By the time the second dialog is cancelled a track has
        // already been picked, and neither the state nor the instruments may show it.
        const int16_t stateBefore = tuneState;
        const InstrumentSlots instsBefore = trackInst;
        // A and O pick Accompaniment, C cancels the instrument dialog and Enter closes the message
        // that follows.
        ModalScript script({keys({Qt::Key_A, Qt::Key_O}), keys({Qt::Key_C}), keys({Qt::Key_Return})});
        w->mnuAddTrack->trigger();
        QCOMPARE(script.seen,
                 (QStringList{"kanolu::frmAddDeleteTrack", "kanolu::frmInstrument",
                              "kanolu::frmMyMsgBox:Adding track abandoned: no instrument chosen."}));
        QCOMPARE(tuneState, stateBefore);
        QVERIFY(trackInst == instsBefore);
    }

    void addTrackSetsUpTheTrackWithItsInstrument()
    {
        QVERIFY(loadMainWindow(w));
        savedTune();
        // Drops what loading and opening the tune sent, so a program change found below comes from
        // adding the track.
        capture->clearMessages();
        // Type 4 (guitars), its second entry, on the Accompaniment track.
        ModalScript script({keys({Qt::Key_A, Qt::Key_O}),
                            keys({Qt::Key_T, Qt::Key_4, Qt::Key_Return, Qt::Key_Down, Qt::Key_Return})});
        w->mnuAddTrack->trigger();
        QCOMPARE(script.seen, (QStringList{"kanolu::frmAddDeleteTrack", "kanolu::frmInstrument"}));
        QCOMPARE(chosenTrack, int16_t(2));
        QCOMPARE(tuneState, int16_t(stateTrackSetUp));
        QCOMPARE(curTrack, int16_t(2));
        // Types are counted from 1 but the entries of a type from 0, so [4][1] is the second entry
        // of type 4.
        const int16_t program = instsOfType[4][1];
        QCOMPARE(trackInst[2], program);
        // Channels count from 0 and tracks from 1, so track 2 plays on channel 1.
        QCOMPARE(curChannel, int16_t(1));
        bool sent = false;
        for (const CapturedMessage &m : capture->messages())
            sent = sent || m.bytes == QByteArray{"\xC1"} + char(program - 1);
        QVERIFY(sent);
    }

    void addTrackOnAnUnsavedTuneWithoutButtonsDoesNothing()
    {
        QVERIFY(loadMainWindow(w));
        lstTrackTimes[1] = QStringList{note1, noteOff1};
        tuneChanged = true;
        showRecordingButtons = false;
        trackDialogMode = 0;
        const int16_t stateBefore = tuneState;
        // An empty script has no answers to give but still records what opens, so an empty seen
        // shows that no dialog appeared.
        ModalScript script({});
        // The handler is called directly because triggering a disabled action does nothing, which
        // would leave the handler's own check untested.
        w->mnuAddTrack_Click();
        QVERIFY(script.seen.isEmpty());
        QCOMPARE(trackDialogMode, int16_t(0));
        QCOMPARE(tuneState, stateBefore);
    }

    // ---- Choose Instrument ----

    void instrumentFormSelectsTheProgramAndAnswersIt()
    {
        chosenTrack = 3;
        instrDialogMode = true;
        // chosenInstrument carries the value both ways: the dialog opens with this program
        // selected and O writes the selection back.
        chosenInstrument = 34;
        frmInstrument dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: Choose Instrument (Bass Track)"));
        QCOMPARE(selectedItemNumber(*dlg.lstInstrumentNames), int16_t(34));
        QVERIFY(shown(dlg.cmdSeeInstrument));
        pressKey(&dlg, Qt::Key_O);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(chosenInstrument, int16_t(34));
    }

    // Hear sounds on the track the dialog chooses for, and leaves the rhythm
    // channel's kit alone.
    void hearSoundsOnTheTracksOwnChannel_data()
    {
        QTest::addColumn<int>("track");
        QTest::addColumn<bool>("instrumentForm");
        QTest::addColumn<int>("sound");
        // Channels are counted from 0, so 9 is the rhythm channel. A drum kit chosen for the bass
        // is heard there too, not on the bass's own channel.
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("programChange");
        QTest::newRow("melody") << 1 << true << 34 << 0 << true;
        QTest::newRow("accompaniment") << 2 << true << 34 << 1 << true;
        QTest::newRow("bass") << 3 << true << 34 << 2 << true;
        QTest::newRow("drum kit on the bass") << 3 << true << 129 << 9 << false;
        QTest::newRow("rhythm sound") << 4 << false << 42 << 9 << false;
    }

    void hearSoundsOnTheTracksOwnChannel()
    {
        QFETCH(int, track);
        QFETCH(bool, instrumentForm);
        QFETCH(int, sound);
        QFETCH(int, channel);
        QFETCH(bool, programChange);
        // The demonstration waits on this clock, which moves on each time
        // events are let run.
        double now = 0;
        setMonotonicSource([&now] { return now; });
        // A hundred rounds of events move the clock on by one second. With a clock that stood
        // still, the demonstration's waits would not end.
        setPendingEventsProcessor([&now] {
            now += 0.01;
            QCoreApplication::processEvents();
        });
        chosenTrack = static_cast<int16_t>(track);
        instrDialogMode = instrumentForm;
        chosenInstrument = static_cast<int16_t>(sound);
        frmInstrument dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(selectedItemNumber(*dlg.lstInstrumentNames), int16_t(sound));
        capture->clearMessages();
        pressKey(&dlg, Qt::Key_H);
        // Both functions refer to the local variable now, so they are removed before it goes out
        // of scope.
        setMonotonicSource({});
        setPendingEventsProcessor({});

        int programs = 0;
        int notes = 0;
        for (const CapturedMessage &m : capture->messages()) {
            const int status = static_cast<uchar>(m.bytes[0]);
            // The low four bits of the status are the channel. Checking them on every message
            // captured catches a stray one on another track's channel.
            QCOMPARE(status & 0x0F, channel);
            if ((status & 0xF0) == 0xC0) {
                ++programs;
                // The program goes out counted from 0, so sound 34 is sent as 33.
                QCOMPARE(static_cast<uchar>(m.bytes[1]), uchar(sound - 1));
            } else if ((status & 0xF0) == 0x90) {
                ++notes;
            }
        }
        // A program change on channel 9 would replace the kit the rhythm track uses, so the drum
        // kit and rhythm sound rows expect none.
        QCOMPARE(programs, programChange ? 1 : 0);
        QVERIFY(notes > 0);
        pressKey(&dlg, Qt::Key_C);
    }

    void typesListKeysAndEnter()
    {
        chosenTrack = 1;
        instrDialogMode = true;
        // 0 names no instrument, and the dialog then opens on the first type and its first name.
        chosenInstrument = 0;
        frmInstrument dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.lstInstrumentTypes->currentRow(), 0);
        QCOMPARE(dlg.lstInstrumentNames->currentRow(), 0);
        pressKey(&dlg, Qt::Key_T);
        QCOMPARE(QApplication::focusWidget(), dlg.lstInstrumentTypes);
        // A letter that is no entry's key changes nothing.
        pressKey(&dlg, Qt::Key_Z);
        QCOMPARE(dlg.lstInstrumentTypes->currentRow(), 0);
        pressKey(&dlg, Qt::Key_3);
        // The 3 key picks the third type, which is row 2 but index 3 in instsOfType, where types
        // count from 1.
        QCOMPARE(dlg.lstInstrumentTypes->currentRow(), 2);
        QCOMPARE(selectedItemNumber(*dlg.lstInstrumentNames), instsOfType[3][0]);
        // Enter in the types moves on to the names without closing.
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), dlg.lstInstrumentNames);
        pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(chosenInstrument, instsOfType[3][1]);
    }

    void rhythmFormHasNoSeeAndNothingChosenActsAsCancel()
    {
        chosenTrack = 4;
        instrDialogMode = false;
        // A note no rhythm type holds: no type, no name.
        chosenInstrument = 100;
        frmInstrument dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: Choose Instrument (Rhythm Track)"));
        QVERIFY(!shown(dlg.cmdSeeInstrument));
        QVERIFY(dlg.lstInstrumentTypes->selectedItems().isEmpty());
        QCOMPARE(dlg.lstInstrumentNames->count(), 0);
        // S has no effect in this form, so the picture stays hidden. H has no selected sound to
        // play, so nothing is sent.
        pressKey(&dlg, Qt::Key_S);
        QVERIFY(!shown(dlg.picInstrument));
        capture->clearMessages();
        pressKey(&dlg, Qt::Key_H);
        QVERIFY(capture->messages().empty());
        pressKey(&dlg, Qt::Key_O);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // With nothing selected O rejects the dialog, and the caller's value stays as it was.
        QCOMPARE(chosenInstrument, int16_t(100));
    }

    // ---- Change Rhythm Instruments ----

    void aRhythmLineHandsOverToTheRhythmForm()
    {
        // Index 0 is not a line; the lines start at 1, so the second holds note 42. The -1 on the
        // third is shown as no instrument.
        rhythmChoices = {0, 36, 42, -1, 0, 0, 0};
        instrDialogMode = false;
        QString caption;
        int16_t shownSound = 0;
        // The second step reads the caption and the selected sound before it sends its keys,
        // because the last of them closes the dialog.
        ModalScript script({keys({Qt::Key_2}), [&](QDialog *box) {
                                auto *dlg = qobject_cast<frmInstrument *>(box);
                                QVERIFY(dlg);
                                caption = dlg->windowTitle();
                                shownSound = selectedItemNumber(*dlg->lstInstrumentNames);
                                // keys() returns a function, which is called here on the box. Down
                                // moves one name on from 42, so the accepted sound has to differ.
                                keys({Qt::Key_N, Qt::Key_Down, Qt::Key_Return})(box);
                            }});
        {
            // The QPointer becomes null if the dialog deletes itself on closing, and deleting a
            // null pointer does nothing, so the delete is right in either case.
            QPointer<frmChooseRhythmInst> dlg = new frmChooseRhythmInst;
            QCOMPARE(dlg->windowTitle(), QStringLiteral("Kanolu Music: Choose Rhythm Instruments"));
            QCOMPARE(dlg->lblRhythmInst[2]->text(), rhythmSoundNames[42]);
            QCOMPARE(dlg->lblRhythmInst[3]->text(), QStringLiteral("(No Instrument)"));
            dlg->exec();
            delete dlg;
        }
        QCOMPARE(script.seen, (QStringList{"kanolu::frmChooseRhythmInst", "kanolu::frmInstrument"}));
        QCOMPARE(caption, QStringLiteral("Kanolu Music: Choose Instrument (Rhythm Track)"));
        QCOMPARE(shownSound, int16_t(42));
        // The chosen line's number stays here after both dialogs have closed, so it is known which
        // line the new sound is for.
        QCOMPARE(dialogRhythmLine, int16_t(2));
        QVERIFY(chosenInstrument > 0);
        QVERIFY(chosenInstrument != 42);
    }

    void closingTheRhythmDialogChoosesNoLine()
    {
        rhythmChoices = {0, 36, 42, 200, 0, 0, 0};
        // Set to a line beforehand, so the 0 checked after close() shows that closing clears an
        // earlier choice.
        dialogRhythmLine = 2;
        frmChooseRhythmInst dlg;
        QVERIFY(showActive(&dlg));
        // A note the catalogue does not name still shows.
        QCOMPARE(dlg.lblRhythmInst[3]->text(), QStringLiteral("(Note 200)"));
        dlg.close();
        QCOMPARE(dialogRhythmLine, int16_t(0));
    }
};

// Supplies the program's main function for this class. The moc output included below belongs to
// the Q_OBJECT class declared in this .cpp file.
KANOLU_GUI_TEST_MAIN(TrackDialogsTest)
#include "track_dialogs_test.moc"
