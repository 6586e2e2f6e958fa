// Opening and saving tunes from the main window: the quick save of the
// save prompt, Save and Save As, opening our own tunes and other programs'
// MIDI files, broken files, the offer to save a changed tune and the
// recent-tune items of the File menu.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/queued_playback.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_file_reader.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "main_window/frm_save.h"
#include "main_window_test_support.h"
#include "platform/settings_store.h"
#include "support/file_contents.h"
#include "support/file_size_limit.h"
#include "support/pipe_writer.h"
#include "support/tune_bytes.h"
#include "ui/dialog_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Tempo 120 then 60 beats a minute after one beat (480 ticks).
const Bytes tempoChanges{0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83,
                         0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40};
// A note two beats long, on the piano.
const Bytes twoBeatNote{0x00, 0xC0, 0x00, 0x00, 0x90, 60, 99, 0x87, 0x40, 0x80, 60, 0};

// The first and last columns a text's letters cover, drawn from x = 0.
std::pair<int, int> inkColumns(const QString &text, const QFont &font)
{
    // Measures real letter pixels by drawing the text once into an image and scanning it, because
    // font metrics alone give the advance, not the columns that hold ink.
    const QFontMetrics fm(font);
    // Spare columns on both sides, so that a letter reaching past its advance is not cut off. They
    // are taken away again below, so the results count from the text's own x = 0.
    const int pad = 8;
    QImage image(fm.horizontalAdvance(text) + 2 * pad, fm.height(), QImage::Format_ARGB32);
    // A new QImage has undefined pixels. Starting from full transparency makes "alpha not 0" mean
    // "a letter covers this pixel".
    image.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished with the image before the
        // pixels are read.
        QPainter p(&image);
        p.setFont(font);
        // drawText takes the baseline, not the top, so the ascent puts the whole height of the
        // letters inside the image.
        p.drawText(QPoint(pad, fm.ascent()), text);
    }
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) != 0) {
                if (first < 0)
                    first = x - pad;
                // Overwritten by each later column with ink, so it ends on the rightmost one.
                last = x - pad;
                // One covered pixel settles the column. Leaving the inner loop here keeps the
                // column from being looked at further.
                break;
            }
    // A text without ink, such as one of blanks, gives {-1, -1}.
    return {first, last};
}

// The columns a label's letters cover, in its window's terms.
std::pair<int, int> inkColumns(const QLabel *label)
{
    // Adding the label's x holds for text drawn from the label's left edge. That x is relative to
    // the label's parent, so two results can be compared only when the labels share a parent.
    const auto [first, last] = inkColumns(label->text(), label->font());
    return {label->x() + first, label->x() + last};
}

} // namespace

// The editor tests' fixture brings the main window, the user's folder and
// the captured output.
class TuneFilesTest : public QObject, private EditorFixture
{
    Q_OBJECT

    QStringList dialogsAsked;
    // What the replaced file dialog returns, read at the moment the dialog would open. Empty
    // stands for a dialog that was cancelled.
    QString dialogAnswer;

    // Joins the name to the user's folder without creating anything, so it also serves for files
    // that must not exist.
    QString userPath(const QString &name) const { return userFolder + u'/' + name; }

    // Returns the path it was given, so that a call can stand where the path is needed, or an
    // empty string when the file cannot be opened. The QFile closes as it goes out of scope, so
    // the bytes are written out before the caller opens the file.
    QString writeFile(const QString &path, const Bytes &bytes)
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        return path;
    }

    // Called at the start of a test. It loads the main window and puts a lambda in place of the
    // file dialog, so that Open and Save As run without waiting for a user. Without it a command
    // that asks for a file would stop the test.
    void loadWindow()
    {
        QVERIFY(loadMainWindow(w));
        w->chooseTuneFile = [this](const frmMain::TuneFileDialog &d) {
            // Title and starting folder go into one string, so a test can check both at once, as
            // in "Save Tune|" followed by the folder.
            dialogsAsked << (d.title + u'|' + d.folder);
            return dialogAnswer;
        };
    }

    // A tune as a recording leaves it: two piano notes and a drum.
    void recordedTune()
    {
        // Fills the shared tune state by hand instead of recording. The values must agree with
        // each other: lists, instruments, state and length all describe the same tune.
        lstTrackTimes.clear();
        // Each entry is time|kind|MIDI bytes. In "0000.25|1|144,60,99" status 144 (0x90) is a
        // note-on on channel 1 for note 60. The same status with velocity 0, in the entries of
        // kind 2, releases the note.
        lstTrackTimes[1] = QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0001.00|1|144,64,99",
                                       "0001.60|2|144,64,0"};
        // Status 153 (0x99) is a note-on on channel 10, the percussion channel of General MIDI.
        lstTrackTimes[4] = QStringList{"0000.00|1|153,36,99", "0000.10|2|153,36,0"};
        // -1 marks a track without an instrument. Tracks 1 and 4, which have entries above, get
        // theirs next.
        trackInst.fill(-1);
        trackInst[1] = 1;
        trackInst[4] = 36;
        tuneState = stateStopped;
        // Changed and without a file name: in this state Save shows the save prompt instead of
        // writing straight away. Tests that must not be asked set tuneChanged back to false.
        tuneChanged = true;
        tuneFileName.clear();
        // The time of the last event, the release at 0001.60.
        tuneLen = 1.6;
        // Triggering a disabled QAction does nothing. As no recording has run through the window,
        // the two save commands are enabled here by hand.
        for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs})
            a->setEnabled(true);
    }

    // Reads the captions from the visible items only, top to bottom. Slots count from 1 to 6, and
    // the "(None)" item, when shown, is item 1 and appears in the result too.
    QStringList recentMenuCaptions() const
    {
        QStringList captions;
        for (size_t i = 1; i <= 6; ++i)
            if (w->mnuOpenRecentTune[i]->isVisible())
                captions << w->mnuOpenRecentTune[i]->text();
        return captions;
    }

    // Reads the stored setting, not the menu, because the two can differ: a hidden menu may still
    // have a stored list behind it. A slot not in use gives an empty string.
    QString storedRecent(int n) const { return getSetting(userSettingsSection(), keys::recentTuneKey(n)); }

    // The state that a failed opening must leave. It checks the shared tune, the MIDI file object
    // and the commands together, so that no trace of the earlier tune or of the broken file stays
    // in any of them.
    void checkNewEmptyTune()
    {
        QCOMPARE(tuneState, int16_t(stateEmpty));
        QVERIFY(tuneFileName.isEmpty());
        QVERIFY(!tuneChanged);
        QVERIFY(isKanoluTune);
        QCOMPARE(lstTrackTimes, TrackLists{});
        QCOMPARE(tuneLen, 0.0);
        // No track may remain from the file that could not be read.
        QCOMPARE(Midifile1().fileTrackCount(), 0);
        // These commands need a tune to work on, so an empty one must turn them off.
        for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuFileConvertToWav, w->mnuEditNotes,
                           w->mnuAddTrack, w->mnuDeleteTrack, w->mnuTracksVolumes})
            QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
        // Opening stays possible, so that the user can pick another file.
        QVERIFY(w->mnuOpenAnyTune->isEnabled());
    }

    // Opens a broken file through Open Any Tune and returns the message shown.
    QString openBroken(const Bytes &bytes)
    {
        dialogAnswer = writeFile(data->filePath(QStringLiteral("broken.mid")), bytes);
        QString told;
        // Must come before the trigger: the message box is modal, so trigger() returns only once
        // the box has been answered, and told is filled by then.
        answerNextBox(told);
        w->mnuOpenAnyTune->trigger();
        return told;
    }

private slots:
    // The tune and its settings are globals that outlive a test, so what the tests here rely on is
    // put back to a known value before each one.
    void init()
    {
        setUp();
        selectInstInKanolu = true;
        showPlayProgress = false;
        isKanoluTune = true;
        tuneBeatRate = 0;
        lstTrackTimes.clear();
        dialogsAsked.clear();
        dialogAnswer.clear();
        // Midifile1() gives one shared object. Closing it keeps a file opened by an earlier test
        // from showing up in the next.
        Midifile1().closeFile();
    }

    void cleanup() { tearDown(); }

    // Hands over an edited tune with values in each part, then checks that the globals took the
    // lists, the instruments and the rate, and that the rate list in the window moved with them.
    void anEditedTuneBecomesTheMainWindowsOwn()
    {
        loadWindow();
        EditedTune tune;
        tune.lists[1] = {QStringLiteral("0001.00|1|144,60,99"), QStringLiteral("0001.50|2|144,60,0")};
        tune.lists[4] = {QStringLiteral("0002.00|1|153,36,90"), QStringLiteral("0002.10|2|153,36,0")};
        tune.instruments.fill(-1);
        tune.instruments[1] = 41;
        tune.instruments[4] = 36;
        tune.playRate = 4;
        // Not the row 20 that a tune just opened shows, so the check below can tell this row from
        // that one.
        tune.speedRow = 16;
        w->takeEditedTune(tune);
        QCOMPARE(lstTrackTimes, tune.lists);
        QCOMPARE(trackInst, tune.instruments);
        QCOMPARE(playRate, int16_t(4));
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 16);
    }

    // Takes one tune through quick save, opening, Save As and Save, comparing memory, stored
    // settings and window after each step. The steps build on each other, so their order matters.
    void quickSaveOpenAndSaveAgainGiveTheSameBytes()
    {
        loadWindow();
        QCOMPARE(recentMenuCaptions(), QStringList{QStringLiteral("    (None)")});
        QVERIFY(!w->mnuOpenRecentTune[1]->isEnabled());
        recordedTune();
        // A copy, because the shared lists are cleared and loaded again further down.
        const TrackLists recorded = lstTrackTimes;

        QString heading, offered;
        int16_t helpShown = 0;
        // Takes the place of the help window and only notes which topic was set when help was
        // asked for.
        setHelpScreenOpener([&helpShown](QWidget *) { helpShown = helpTopic; });
        // Runs when the prompt opens, which happens inside the trigger below, so it must be in
        // place first. What it reads is kept in variables outside it, because the prompt is gone
        // when the checks run.
        whenBoxOpens([&](QDialog *box) {
            auto *prompt = qobject_cast<frmSave *>(box);
            QVERIFY(prompt);
            heading = prompt->lblHdg->text();
            offered = prompt->lblQuickSaveName->text();
            QCOMPARE(box->windowTitle(), QStringLiteral("Kanolu Music: Save Tune"));
            // F1 goes first, while the prompt is still open. Q then chooses the quick save and
            // closes it.
            QTest::keyClick(keyTarget(box), Qt::Key_F1);
            QTest::keyClick(keyTarget(box), Qt::Key_Q);
        });
        w->mnuFileSaveTune->trigger();
        // The opener holds a reference to the local helpShown, so it must be taken away before
        // that variable ends.
        setHelpScreenOpener({});
        QCOMPARE(helpShown, int16_t(541));
        QCOMPARE(heading, QStringLiteral("Do you want to save this tune now?"));
        // The name is offered without its extension; the file saved below is tune0001.mid.
        QCOMPARE(offered, QStringLiteral("tune0001"));

        const QString saved = userPath(QStringLiteral("tune0001.mid"));
        QVERIFY(QFile::exists(saved));
        QCOMPARE(tuneFileName, saved);
        QVERIFY(!tuneChanged);
        QCOMPARE(storedRecent(1), saved);
        QCOMPARE(recentMenuCaptions(), QStringList{QStringLiteral("    &1  tune0001")});
        QCOMPARE(w->recentTunePaths[1], saved);
        // A quick save chooses the name itself, so the file dialog was never asked for.
        QVERIFY(dialogsAsked.isEmpty());
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Tune name: "));
        QCOMPARE(w->lblFileName->text(), QStringLiteral("tune0001"));

        // A valid MIDI file holding the notes.
        MidiFile check;
        // Read back through a MidiFile of its own, so the result comes from the bytes on disk and
        // not from what the window still holds.
        OpenedTune back;
        QString error;
        QVERIFY2(readTuneFile(check, saved, back, error), qPrintable(error));
        // Compares the four recorded entries only, so anything the saved track holds after them
        // does not matter here. The drum track must match in full.
        QCOMPARE(back.lists[1].mid(0, 4), recorded[1]);
        QCOMPARE(back.lists[4], recorded[4]);

        // Open it again from the menu, as a new tune stands in its place.
        lstTrackTimes.clear();
        // With the lists and instruments emptied, whatever is found after opening must have come
        // from the file.
        trackInst.fill(-1);
        w->mnuOpenRecentTune[1]->trigger();
        QCOMPARE(tuneFileName, saved);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(isKanoluTune);
        // Compared with the lists read back from the file rather than the recorded ones, since the
        // file's track 1 is only known to begin with the recorded entries.
        QCOMPARE(lstTrackTimes, back.lists);
        QCOMPARE(trackInst[1], int16_t(1));
        QCOMPARE(trackInst[4], int16_t(36));
        QCOMPARE(openFolder, userFolder);
        for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuFileConvertToWav, w->mnuFileNewTune,
                           w->mnuEditNotes})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        for (QAction *a : {w->mnuAddTrack, w->mnuDeleteTrack, w->mnuTracksVolumes})
            QVERIFY2(a->isEnabled(), qPrintable(a->text()));
        QCOMPARE(w->activeSection, int16_t(2));
        QVERIFY(w->cmdStartPlay->isEnabled());
        // An opened tune is ready to play but not to record over, so the two start buttons must
        // differ.
        QVERIFY(!w->cmdStartRecord->isEnabled());
        QCOMPARE(w->lblFileName->text(), QStringLiteral("tune0001"));
        // isVisibleTo asks whether the frame would show if the window did, so the answer does not
        // depend on the window itself being on the screen.
        QVERIFY(w->fraInstrumentNoDetail->isVisibleTo(w.get()));
        QVERIFY(!w->fraInstrumentDetail->isVisibleTo(w.get()));
        QCOMPARE(w->lblInstrumentHidden[0]->text(),
                 QStringLiteral("The details for this section are hidden until you start a new tune."));
        QCOMPARE(w->lblKeyboardHidden->text(),
                 QStringLiteral("The keyboard is hidden until you start a new tune, or add a new track."));
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 20);
        QCOMPARE(w->lblPlayStatus->text(), QStringLiteral("Tune name: "));
        QVERIFY(w->lblPlayStatus->isVisibleTo(w.get()));
        QVERIFY(w->fraTimeKeepNoDetail->isVisibleTo(w->fraKeepingTime));
        QVERIFY(!w->fraTimeKeepDetail->isVisibleTo(w->fraKeepingTime));
        QCOMPARE(w->lblTimeKeepHidden->text(),
                 QStringLiteral("The details for this section are hidden until you start a new tune."));

        // Save As elsewhere: byte for byte the file that was opened.
        const QString copy = data->filePath(QStringLiteral("copy.mid"));
        // Typed without an extension. The program adds it, so the file to look for is copy.mid.
        dialogAnswer = data->filePath(QStringLiteral("copy"));
        w->mnuFileSaveAs->trigger();
        QCOMPARE(dialogsAsked, QStringList{QStringLiteral("Save Tune|") + userFolder});
        // Opening and saving must lose nothing and add nothing, down to the last byte.
        QCOMPARE(fileContents(copy), fileContents(saved));
        QCOMPARE(tuneFileName, copy);
        QCOMPARE(saveFolder, data->path());
        QCOMPARE(storedRecent(1), copy);
        // The new file takes slot 1 and pushes the earlier one down.
        QCOMPARE(storedRecent(2), saved);
        // A tune outside the user's folder is listed with its folder, while one inside it is
        // listed by name alone.
        QCOMPARE(recentMenuCaptions(), (QStringList{QStringLiteral("    &1  ") + data->path() + "/copy",
                                                    QStringLiteral("    &2  tune0001")}));

        // Save again under its own name: the same bytes, the menu as it was.
        const QByteArray before = fileContents(copy);
        // The tune has a name by now, so this writes to copy.mid without the prompt; no answer is
        // prepared for one.
        w->mnuFileSaveTune->trigger();
        QCOMPARE(fileContents(copy), before);
        QCOMPARE(storedRecent(1), copy);
        // Slot 3 still empty shows that saving a listed tune again did not lengthen the list.
        QCOMPARE(storedRecent(3), QString());
    }

    // Opens two files without the program's own marks. They are played from the file itself, so
    // the note lists stay empty and the commands that work on notes are off.
    void otherProgramsFilesAreMeasuredAndOurCommandsDisabled()
    {
        loadWindow();
        // 0x01E0 is 480 ticks to a beat. The tempo changes stand in the first track and the note
        // in the second, which is why the first track expected below is 2.
        const QString type1 = writeFile(data->filePath(QStringLiteral("type1.mid")),
                                        header(1, 2, 0x01E0) + chunk(tempoChanges) + chunk(twoBeatNote));
        // One track holds both, and the note's delta time counts from the last tempo event, so the
        // note starts at tick 480. The capital .MID must be accepted as well.
        const QString type0 = writeFile(data->filePath(QStringLiteral("type0.MID")),
                                        header(0, 1, 0x01E0) + chunk(tempoChanges + twoBeatNote));
        struct Case {
            QString path;
            int32_t firstTrack;
            double length;
        };
        // Measured as it plays, through the tempo change: half a second at
        // the first tempo, then the note's two beats at a second each (the
        // format-0 file's note starts after the change).
        showPlayProgress = true;
        // In type1 the note runs from tick 0 to 960: one beat at 0.5 s and one at 1 s make 1.5 s.
        // In type0 it runs from 480 to 1440: 0.5 s before it and two beats at 1 s make 2.5 s.
        for (const Case &c : {Case{type1, 2, 1.5}, Case{type0, 1, 2.5}}) {
            dialogsAsked.clear();
            dialogAnswer = c.path;
            w->mnuOpenAnyTune->trigger();
            QCOMPARE(dialogsAsked.size(), 1);
            // Only the title is checked, because the starting folder changes between rounds: the
            // first opening moves it to the file's folder.
            QVERIFY(dialogsAsked[0].startsWith(QStringLiteral("Open Tune|")));
            QCOMPARE(tuneFileName, c.path);
            QVERIFY(!isKanoluTune);
            QCOMPARE(tuneState, int16_t(stateStopped));
            QCOMPARE(firstFileTrack, c.firstTrack);
            // The length is a sum of floating-point times, so it is compared to within a
            // millisecond.
            QVERIFY(qAbs(tuneLen - c.length) < 1e-3);
            QVERIFY(w->lblTotalTime->isVisibleTo(w.get()));
            QCOMPARE(w->lblTotalTime->text(), formatMinSec(tuneLen, false));
            // Nothing is put into the track lists. The name held by Midifile1() shows where the
            // tune is kept instead.
            QCOMPARE(lstTrackTimes, TrackLists{});
            QCOMPARE(Midifile1().fileName(), c.path);
            QCOMPARE(w->lblFileName->text(), QFileInfo(c.path).completeBaseName());
            QCOMPARE(w->lblInstChosenHdg->text(), QStringLiteral("Instruments Chosen: "));
            QCOMPARE(w->lblInstChosen[1]->text(),
                     QStringLiteral("Unknown (tune not created in this program)"));
            for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuEditNotes, w->mnuAddTrack,
                               w->mnuDeleteTrack, w->mnuTracksVolumes})
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            QVERIFY(w->mnuFileConvertToWav->isEnabled());
            QVERIFY(w->mnuFileNewTune->isEnabled());
            QCOMPARE(storedRecent(1), c.path);
        }
        // Only the file's own name gives the tune's name.
        QCOMPARE(recentMenuCaptions(), (QStringList{QStringLiteral("    &1  ") + data->path() + "/type0",
                                                    QStringLiteral("    &2  ") + data->path() + "/type1"}));
        // The next Open dialog is to start in the folder of the last tune opened.
        QCOMPARE(openFolder, data->path());
    }

    // Sets the program's track mark against a system-exclusive message in three files. The box
    // must come only where both are present.
    void playOnlyFilesSayWhyOnceAsTheyOpen()
    {
        loadWindow();
        const Bytes melody = text("KanoluTrack=1") + Bytes{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0};
        // The 0x05 is the length of what follows, the closing 0xF7 included, so it must change if
        // bytes are added or taken away.
        const Bytes sysEx{0x00, 0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
        const QString playOnly =
            writeFile(data->filePath(QStringLiteral("sysex.mid")), ownTune({melody + sysEx}));
        const QString ours = writeFile(data->filePath(QStringLiteral("ours.mid")), ownTune({melody}));
        // The same message as in the first file but without the track mark, so it must open
        // without a word.
        const QString theirs =
            writeFile(data->filePath(QStringLiteral("theirs.mid")),
                      header(1, 2, 0x01E0) + chunk(tempoChanges) + chunk(twoBeatNote + sysEx));
        struct Case {
            QString path;
            bool said;
        };
        for (const Case &c : {Case{playOnly, true}, Case{ours, false}, Case{theirs, false}}) {
            QString title;
            // Made anew for each file, so its records cover this opening only. It is in place for
            // the silent files too, where an unexpected box would show up in seen.
            ModalScript script({[&title](QDialog *box) {
                title = box->windowTitle();
                QTest::keyClick(keyTarget(box), Qt::Key_O);
            }});
            dialogAnswer = c.path;
            w->mnuOpenAnyTune->trigger();
            QCOMPARE(tuneFileName, c.path);
            QCOMPARE(tuneState, int16_t(stateStopped));
            if (!c.said) {
                QCOMPARE(script.seen, QStringList{});
                continue;
            }
            // Said once, after the tune is set up to be played.
            QCOMPARE(script.messages.size(), 1);
            const QString told = script.messages[0];
            QVERIFY2(
                told.startsWith(QStringLiteral("This file is marked as a Kanolu Music tune, but it holds a "
                                               "system-exclusive message")),
                qPrintable(told));
            QVERIFY2(
                told.contains(QStringLiteral("You can play it and convert it to WAV format, but you cannot "
                                             "edit its notes or save it")),
                qPrintable(told));
            QCOMPARE(title, QStringLiteral("Kanolu Music"));
            // In spite of its mark the file is handled like one from another program: it plays,
            // but there are no lists to edit or save.
            QVERIFY(!isKanoluTune);
            QCOMPARE(lstTrackTimes, TrackLists{});
            QVERIFY(w->cmdStartPlay->isEnabled());
            for (QAction *a : {w->mnuFileSaveTune, w->mnuFileSaveAs, w->mnuEditNotes})
                QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
            QVERIFY(w->mnuFileConvertToWav->isEnabled());
        }
    }

    // Each case starts from a full tune with a file name, so that checkNewEmptyTune can show that
    // a failed opening really clears the old one away.
    void brokenFilesEndInANewEmptyTune()
    {
        loadWindow();
        const Bytes note{0x00, 0x90, 60, 99, 0x0A, 0x90, 60, 0};
        struct Case {
            const char *what;
            Bytes bytes;
            const char *reason;
        };
        // Five bytes are cut from the end, so the last track is shorter than its header says.
        Bytes truncated = ownTune({note});
        truncated.resize(truncated.size() - 5);
        // reason is a piece of text that the message must contain, so that the user is told what
        // is wrong with the file.
        const Case cases[] = {
            {"division 0", header(1, 2, 0x0000) + chunk(text("Program=Kanolu")) + chunk(note), "division"},
            {"track 9", ownTune({text("KanoluTrack=9") + note}), "KanoluTrack=9"},
            {"truncated", truncated, ""},
            {"garbage", Bytes{'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF}, ""},
        };
        for (const Case &c : cases) {
            recordedTune();
            tuneFileName = userPath(QStringLiteral("old.mid"));
            tuneChanged = false; // nothing to ask before opening
            const QString told = openBroken(c.bytes);
            QVERIFY2(told.startsWith(QStringLiteral("Error opening tune: ")), c.what);
            // "Error opening tune: " is 20 characters long, so anything longer carries a reason
            // after it.
            QVERIFY2(told.size() > 20, c.what);
            QVERIFY2(told.contains(QLatin1String(c.reason)), qPrintable(told));
            checkNewEmptyTune();
        }
    }

    void aPipeOrAFolderIsRefusedAtOnceAndEndsInANewEmptyTune()
    {
        loadWindow();
        const QString pipe = userPath(QStringLiteral("pipe.mid"));
        // Opening a pipe for reading can block until something opens it for writing, so a program
        // that tried to read this one could hang. The check of hadToRelease() at the end shows
        // that it never came to that.
        PipeWriterOfLastResort writer(pipe);
        QVERIFY(writer.made());
        const QString folder = userPath(QStringLiteral("folder.mid"));
        // The name ends in .mid, so only a look at what the path really is can tell the folder
        // from a tune.
        QVERIFY(QDir().mkdir(folder));
        // Typed into Open Any Tune, and a recent tune that has become one.
        saveSetting(userSettingsSection(), keys::recentTuneKey(1), folder);
        // The setting was written directly, so the menu must read it again before item 1 stands
        // for the folder.
        w->refreshRecentTunes();
        // The first command takes the pipe from dialogAnswer. The second asks no dialog and takes
        // the folder from the stored list.
        for (QAction *command : {w->mnuOpenAnyTune, w->mnuOpenRecentTune[1]}) {
            recordedTune();
            tuneFileName = userPath(QStringLiteral("old.mid"));
            tuneChanged = false;
            dialogAnswer = pipe;
            QString told;
            answerNextBox(told);
            command->trigger();
            QCOMPARE(told,
                     QStringLiteral("Error opening tune: It is a folder, a device or a pipe, not a file."));
            checkNewEmptyTune();
        }
        QVERIFY(!writer.hadToRelease());
    }

    // A recent tune whose file has gone is found out before anything is replaced, so the tune in
    // memory stays. That sets it apart from a broken file, which ends in an empty tune.
    void missingTuneChangesNothing()
    {
        loadWindow();
        // Only the path is made up; no file is ever written there.
        const QString gone = userPath(QStringLiteral("gone.mid"));
        saveSetting(userSettingsSection(), keys::recentTuneKey(1), gone);
        w->refreshRecentTunes();
        recordedTune();
        tuneChanged = false;
        const TrackLists before = lstTrackTimes;
        QString told;
        answerNextBox(told);
        w->mnuOpenRecentTune[1]->trigger();
        QCOMPARE(told, QStringLiteral("This tune file has been deleted."));
        QCOMPARE(lstTrackTimes, before);
        QCOMPARE(tuneState, int16_t(stateStopped));
        QVERIFY(tuneFileName.isEmpty());
    }

    void aFailedSaveNeverCountsAsSaved()
    {
        loadWindow();
        // The quick save into a folder that has gone.
        recordedTune();
        // With the folder gone the quick save has nowhere to write.
        QVERIFY(QDir(userFolder).removeRecursively());
        QString told;
        // Two boxes follow each other. The answer for the error box must be prepared before Q is
        // pressed, because that box opens while the key is still being handled.
        whenBoxOpens([&told](QDialog *box) {
            answerNextBox(told);
            QTest::keyClick(keyTarget(box), Qt::Key_Q);
        });
        // False tells the caller not to go on, as the tune would be lost.
        QVERIFY(!w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QVERIFY(told.startsWith(QStringLiteral("Unable to save tune: ")));
        QVERIFY(tuneChanged);
        QVERIFY(tuneFileName.isEmpty());
        QCOMPARE(storedRecent(1), QString());
        QCOMPARE(recentMenuCaptions(), QStringList{QStringLiteral("    (None)")});

        // Save As over a tune on a disk that fills up halfway: the file
        // chosen is left as it was.
        QVERIFY(QDir().mkpath(userFolder));
        // Known old contents, so that even a partly written file would be noticed.
        const QString chosen = writeFile(userPath(QStringLiteral("keep.mid")), Bytes{'o', 'l', 'd'});
        dialogAnswer = chosen;
        // Emptied so that the first message cannot satisfy the check of the second.
        told.clear();
        answerNextBox(told);
        {
            // Limited to 64 so that writing fails partway and not at the opening. The block ends
            // the limit's life before the checks, which go on to use files themselves.
            const FileSizeLimit diskFull(64);
            w->mnuFileSaveAs->trigger();
        }
        QVERIFY(told.startsWith(QStringLiteral("Unable to save tune: ")));
        QCOMPARE(fileContents(chosen), QByteArray("old"));
        QVERIFY(tuneChanged);
        QVERIFY(tuneFileName.isEmpty());
        QCOMPARE(storedRecent(1), QString());
        QCOMPARE(saveFolder, userFolder);
    }

    // A full stop in a typed name is part of the name: the tune still gets
    // its extension, and a tune already under the full name is asked about
    // before it is replaced.
    void aNameWithAFullStopGetsTheExtensionAndReplacesNothingUnasked()
    {
        loadWindow();
        recordedTune();
        // What follows the last full stop looks like an extension but is not one, so ".mid" must
        // be added after it and not in place of it.
        dialogAnswer = userPath(QStringLiteral("Song v1.2"));
        const QString saved = userPath(QStringLiteral("Song v1.2.mid"));
        w->mnuFileSaveAs->trigger();
        QCOMPARE(tuneFileName, saved);
        QVERIFY(QFile::exists(saved));
        QVERIFY(!QFile::exists(dialogAnswer));
        QCOMPARE(storedRecent(1), saved);
        const QByteArray first = fileContents(saved);

        // Saved again under the same typed name, answered No, then Yes.
        lstTrackTimes[1].append(QStringLiteral("0002.00|1|144,67,99"));
        // The added note makes the tune's bytes differ from the first save, so comparing files
        // shows whether the tune was replaced.
        lstTrackTimes[1].append(QStringLiteral("0002.50|2|144,67,0"));
        tuneChanged = true;
        QString asked;
        whenBoxOpens([&asked](QDialog *box) {
            asked = boxMessage(box);
            QTest::keyClick(keyTarget(box), Qt::Key_N);
        });
        // The dialog was given "Song v1.2" and cannot know that "Song v1.2.mid" is in the way. The
        // program must therefore ask once it has added the extension.
        w->mnuFileSaveAs->trigger();
        QCOMPARE(asked, QStringLiteral("Song v1.2.mid already exists.\nDo you want to replace it?"));
        QCOMPARE(fileContents(saved), first);
        QVERIFY(tuneChanged);

        // Enter alone takes No, the default: the tune there stays.
        asked.clear();
        // Return presses the default button, which must be the answer that destroys nothing.
        answerNextBox(asked, Qt::Key_Return);
        w->mnuFileSaveAs->trigger();
        QVERIFY(asked.endsWith(QStringLiteral("Do you want to replace it?")));
        QCOMPARE(fileContents(saved), first);
        QVERIFY(tuneChanged);
        QCOMPARE(tuneFileName, saved);

        answerNextBox(asked, Qt::Key_Y);
        w->mnuFileSaveAs->trigger();
        // Only after Yes do the bytes on disk change and the tune count as saved.
        QVERIFY(fileContents(saved) != first);
        QVERIFY(!tuneChanged);
        QVERIFY(!QFile::exists(dialogAnswer));
    }

    void aReadOnlyTuneIsNamedAndSaveAsOffered()
    {
        loadWindow();
        recordedTune();
        const QString path = writeFile(userPath(QStringLiteral("kept.mid")), Bytes{'o', 'l', 'd'});
        // Leaves the file readable but takes away the right to write to it.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));
        tuneFileName = path;
        const QString other = userPath(QStringLiteral("copy.mid"));
        dialogAnswer = other;
        QString told;
        answerNextBox(told, Qt::Key_Y);
        // Goes through two steps: the box, answered Yes, leads on to Save As, which takes the
        // other name from dialogAnswer.
        w->mnuFileSaveTune->trigger();
        QCOMPARE(told,
                 QStringLiteral("Unable to save tune: the file '") + path +
                     QStringLiteral("' is read-only.\nDo you want to save the tune under another name?"));
        QCOMPARE(fileContents(path), QByteArray("old"));
        // Yes asked for one file name. The count must still be one after the second round, where
        // No is to open no dialog.
        QCOMPARE(dialogsAsked.size(), 1);
        QCOMPARE(tuneFileName, other);
        QVERIFY(QFile::exists(other));
        QVERIFY(!tuneChanged);

        // Answered No: nothing is saved and the tune stays changed.
        tuneFileName = path;
        // Both values are set back because the Save As above gave the tune another name and marked
        // it as saved.
        tuneChanged = true;
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_N); });
        w->mnuFileSaveTune->trigger();
        QCOMPARE(fileContents(path), QByteArray("old"));
        QCOMPARE(dialogsAsked.size(), 1);
        QVERIFY(tuneChanged);
        QCOMPARE(tuneFileName, path);
    }

    void changedTuneWithANameIsAskedYesOrNo()
    {
        loadWindow();
        recordedTune();
        const QString path = userPath(QStringLiteral("mine.mid"));
        // The name is set but no file exists yet, so finding one afterwards proves the save.
        tuneFileName = path;
        QString asked;
        whenBoxOpens([&asked](QDialog *box) {
            asked = boxMessage(box);
            QTest::keyClick(keyTarget(box), Qt::Key_Y);
        });
        // True means that the caller may go on, here because the tune was saved under the name it
        // has.
        QVERIFY(w->checkSaveTune(
            QStringLiteral("Do you want to save the last tune, before you exit the program?")));
        QCOMPARE(asked, QStringLiteral("Do you want to save the last tune, before you exit the program?"));
        QVERIFY(QFile::exists(path));
        QVERIFY(!tuneChanged);
        QVERIFY(dialogsAsked.isEmpty());
        QCOMPARE(storedRecent(1), path);

        // Answered No: nothing saved, the caller may go on.
        tuneChanged = true;
        // Removed so that a file found after answering No could only come from an unwanted save.
        QFile::remove(path);
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_N); });
        // True again although the tune is still changed: the user has decided to let it go. The
        // result tells whether to go on, not whether a save took place.
        QVERIFY(w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QVERIFY(!QFile::exists(path));
        QVERIFY(tuneChanged);

        // With the recording buttons hidden nothing is asked.
        showRecordingButtons = false;
        // No answer is prepared, because no box may open here even though tuneChanged is still
        // true.
        QVERIFY(w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QVERIFY(!QFile::exists(path));
    }

    // Goes through the ways to leave the prompt. The result is true after No and after a finished
    // save, and false when the prompt is closed or the file dialog is cancelled.
    void savePromptOffersTheNextFreeNameAndCanBeDeclined()
    {
        loadWindow();
        // One byte is enough: the files only have to take up the first two names, which leaves
        // tune0003 as the next free one.
        for (const char *name : {"tune0001.mid", "tune0002.mid"})
            writeFile(userPath(QLatin1String(name)), Bytes{0});
        recordedTune();
        QString offered;
        whenBoxOpens([&offered](QDialog *box) {
            auto *prompt = qobject_cast<frmSave *>(box);
            QVERIFY(prompt);
            offered = prompt->lblQuickSaveName->text();
            // The ")." follows the name's letters.
            QVERIFY(inkColumns(prompt->lblRBracket).first > inkColumns(prompt->lblQuickSaveName).second);
            QTest::keyClick(keyTarget(box), Qt::Key_N);
        });
        QVERIFY(w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QCOMPARE(offered, QStringLiteral("tune0003"));
        QVERIFY(!QFile::exists(userPath(QStringLiteral("tune0003.mid"))));
        QVERIFY(tuneChanged);

        // Closed without a button: nothing saved, and the caller should stay.
        whenBoxOpens([](QDialog *box) { box->close(); });
        QVERIFY(!w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QVERIFY(tuneChanged);

        // Save As from the prompt, the dialog cancelled.
        dialogAnswer.clear();
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_S); });
        // Cancelling the file dialog counts as not having decided, so the caller is held back and
        // nothing about the tune changes.
        QVERIFY(!w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QCOMPARE(dialogsAsked.size(), 1);
        QVERIFY(tuneChanged);
        QVERIFY(tuneFileName.isEmpty());

        // Quick save: tune0003, listed at the top.
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Q); });
        QVERIFY(w->checkSaveTune(QStringLiteral("Do you want to save this tune now?")));
        QCOMPARE(tuneFileName, userPath(QStringLiteral("tune0003.mid")));
        // The first two files were written by the test and not saved by the program, so they are
        // not in the list.
        QCOMPARE(recentMenuCaptions(), QStringList{QStringLiteral("    &1  tune0003")});
    }

    void recentItemsOpenTheTunePickedEvenWhenSavingMovesIt()
    {
        loadWindow();
        recordedTune();
        // Keeps the two saves and what follows from meeting a question about an unsaved tune.
        tuneChanged = false;
        const QString a = userPath(QStringLiteral("a.mid"));
        const QString b = userPath(QStringLiteral("b.mid"));
        QVERIFY(w->FinishSaveTune(a));
        QVERIFY(w->FinishSaveTune(b));
        // The latest save stands first, so item 2 is a until something else is saved.
        QCOMPARE(recentMenuCaptions(),
                 (QStringList{QStringLiteral("    &1  b"), QStringLiteral("    &2  a")}));

        // A changed, unsaved tune: item 2 (a) is picked, the quick save
        // lists tune0001 at the top, and still a is opened and promoted.
        lstTrackTimes[1] = QStringList{"0000.00|1|144,72,99", "0000.50|2|144,72,0"};
        // Note 72 is not in a.mid, whose first note is 60. The last look at the list can thus tell
        // which tune is loaded.
        tuneFileName.clear();
        tuneChanged = true;
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Q); });
        // The quick save makes the list tune0001, b, a, so item 2 would now be b. The path must be
        // taken from the item before the save, or the wrong tune would open.
        w->mnuOpenRecentTune[2]->trigger();
        QCOMPARE(tuneFileName, a);
        QCOMPARE(recentMenuCaptions(),
                 (QStringList{QStringLiteral("    &1  a"), QStringLiteral("    &2  tune0001"),
                              QStringLiteral("    &3  b")}));
        QCOMPARE(lstTrackTimes[1].first(), QStringLiteral("0000.25|1|144,60,99"));

        // Saving under a listed name in other letter case is another file.
        QVERIFY(w->FinishSaveTune(userPath(QStringLiteral("A.mid"))));
        QCOMPARE(storedRecent(1), userPath(QStringLiteral("A.mid")));
        // Saving under a listed name changes neither the menu nor the folder.
        saveFolder = QStringLiteral("/elsewhere");
        // The file is in the list already, so it keeps its place behind the others, and the folder
        // for the next Save As stays as set above.
        QVERIFY(w->FinishSaveTune(b));
        QCOMPARE(storedRecent(1), userPath(QStringLiteral("A.mid")));
        QCOMPARE(saveFolder, QStringLiteral("/elsewhere"));
    }

    // Tunes saved in a deep folder outside the user's own: the File menu
    // keeps to the screen, each item showing its tune's whole name after
    // the folder shortened in its middle, and opens the tune by its whole
    // path.
    void recentTunesInALongFolderKeepTheFileMenuOnTheScreen()
    {
        loadWindow();
        const QString folder = data->filePath(QStringLiteral(
            "Documents/Music collections/Recordings made during the summer holidays in the mountains/"
            "Keyboard practice"));
        QVERIFY(QDir().mkpath(folder));
        const QStringList names{QStringLiteral("Morning waltz"), QStringLiteral("Evening song"),
                                QStringLiteral("Rock & Roll"), QStringLiteral("Fourth"),
                                QStringLiteral("A fifth tune with a longer name")};
        recordedTune();
        // Each save goes to the top of the list, so the last name ends up as item 1.
        for (const QString &name : names)
            QVERIFY(w->FinishSaveTune(folder + u'/' + name + QStringLiteral(".mid")));
        tuneChanged = false;

        const QRect screen = w->screen()->availableGeometry();
        w->mnuFile->popup(screen.topLeft());
        // The menu has its final size and place only once it is on the screen, so the measuring
        // must wait for that.
        QVERIFY(QTest::qWaitForWindowExposed(w->mnuFile));
        QVERIFY2(w->mnuFile->width() <= screen.width(),
                 qPrintable(QStringLiteral("the menu is %1 wide").arg(w->mnuFile->width())));
        QVERIFY(screen.contains(w->mnuFile->geometry()));
        const QFontMetrics fm(w->mnuFile->font());
        for (int i = 1; i <= 5; ++i) {
            // A single & in a caption marks the shortcut letter, so one that belongs to a name is
            // doubled. This undoes the doubling for the comparison with the real name.
            const QString shown =
                w->mnuOpenRecentTune[size_t(i)]->text().replace(QStringLiteral("&&"), QStringLiteral("&"));
            // Newest first: item 1 is names[4] and item 5 is names[0].
            const QString name = names[5 - i];
            // U+2026 is the ellipsis that stands for the part of the folder left out. The name
            // after the last slash must be whole.
            QVERIFY2(shown.startsWith(QStringLiteral("    &%1  ").arg(i)) &&
                         shown.endsWith(QLatin1Char('/') + name) && shown.contains(QChar(0x2026)),
                     qPrintable(shown));
            // The & at position 4, after the four blanks, marks the shortcut and is not drawn, so
            // it is taken out before measuring.
            QVERIFY2(fm.horizontalAdvance(QString(shown).remove(4, 1)) <= screen.width() / 2,
                     qPrintable(shown));
        }
        w->mnuFile->hide();

        // Item 3 is names[2], "Rock & Roll". Its path must come with the single & and the full
        // folder, not from the caption.
        w->mnuOpenRecentTune[3]->trigger();
        QCOMPARE(tuneFileName, folder + QStringLiteral("/Rock & Roll.mid"));
        QCOMPARE(storedRecent(1), tuneFileName);
    }

    // Tunes whose names run to 150 to 240 characters, in the user's own
    // folder and in another: the File menu keeps to the screen, each item
    // shows the start and the end of its name (the end often tells them
    // apart), the pointer resting on an item shows its whole path, and
    // the item opens its tune.
    void recentTunesWithLongNamesKeepTheFileMenuOnTheScreen()
    {
        loadWindow();
        const QString elsewhere = data->filePath(QStringLiteral("Recordings"));
        QVERIFY(QDir().mkpath(elsewhere));
        // 44 characters repeated six times give 264, more than the longest name below needs.
        const QString words = QStringLiteral("Variations on a theme heard at the harbour, ").repeated(6);
        QStringList paths;
        for (const int length : {150, 180, 210, 240}) {
            // For 150 the ending is 24 characters long, so 126 are taken from the words and the
            // name is exactly 150. The number at the end is all that tells the names apart once
            // their middle is cut.
            const QString end = QStringLiteral(" - Rock & Roll, take %1").arg(length);
            const QString name = words.left(length - end.size()) + end;
            // 180 and 240 are multiples of 60 and go to the other folder; 150 and 210 go to the
            // user's own.
            paths << (length % 60 == 0 ? elsewhere : userFolder) + u'/' + name + QStringLiteral(".mid");
        }
        recordedTune();
        {
            // Catches any message box during the four saves. The list must stay empty, so names of
            // this length are saved without complaint.
            MessageBoxAnswerer boxes;
            for (const QString &path : paths)
                QVERIFY2(w->FinishSaveTune(path), qPrintable(path));
            QCOMPARE(boxes.messages, QStringList{});
        }
        tuneChanged = false;

        const QRect screen = w->screen()->availableGeometry();
        w->mnuFile->popup(screen.topLeft());
        QVERIFY(QTest::qWaitForWindowExposed(w->mnuFile));
        QVERIFY2(w->mnuFile->width() <= screen.width(),
                 qPrintable(QStringLiteral("the menu is %1 wide").arg(w->mnuFile->width())));
        QVERIFY(screen.contains(w->mnuFile->geometry()));
        for (int i = 1; i <= 4; ++i) {
            QAction *item = w->mnuOpenRecentTune[size_t(i)];
            const QString path = paths[4 - i];
            const QString name = QFileInfo(path).completeBaseName();
            // The caption is taken as it stands, so the doubled && is looked for below instead of
            // being undone.
            const QString shown = item->text();
            QVERIFY2(shown.startsWith(QStringLiteral("    &%1  ").arg(i)) &&
                         shown.contains(QStringLiteral("Variations on a ")) &&
                         shown.endsWith(QStringLiteral("Rock && Roll, take ") + name.right(3)) &&
                         shown.contains(QChar(0x2026)),
                     qPrintable(shown));
            QCOMPARE(item->toolTip(), path);

            // The whole path where the pointer rests on the item.
            const QRect place = w->mnuFile->actionGeometry(item);
            // The event is sent by hand, so the test needs neither a real pointer nor the delay
            // before a tip appears. It carries the same spot in the menu's terms and in the
            // screen's.
            QHelpEvent rest(QEvent::ToolTip, place.center(), w->mnuFile->mapToGlobal(place.center()));
            QApplication::sendEvent(w->mnuFile, &rest);
            QTRY_VERIFY(QToolTip::isVisible());
            QCOMPARE(QToolTip::text(), path);
        }
        // The tip is a window of its own, so it is hidden along with the menu and does not stay
        // over what follows.
        QToolTip::hideText();
        w->mnuFile->hide();

        // Item 2 is paths[2], the name of 210 characters in the user's folder.
        w->mnuOpenRecentTune[2]->trigger();
        QCOMPARE(tuneFileName, paths[2]);
        QCOMPARE(storedRecent(1), tuneFileName);
    }

    // Turns the open commands off and on again, then hides the recording buttons, and compares
    // what the menu shows with what is stored.
    void openCommandsFollowTheRecordingButtons()
    {
        loadWindow();
        // Only slot 3 is filled. The menu closes the gap and shows the tune as item 1, while its
        // stored place stays 3.
        saveSetting(userSettingsSection(), keys::recentTuneKey(3), userPath(QStringLiteral("x.mid")));
        w->disableOpen();
        QVERIFY(!w->mnuOpenAnyTune->isEnabled());
        QVERIFY(!w->mnuFileOpenTune->isEnabled());
        // With opening turned off the list is hidden altogether, not just disabled.
        QCOMPARE(recentMenuCaptions(), QStringList{});
        w->enableOpen();
        QVERIFY(w->mnuOpenAnyTune->isEnabled());
        QVERIFY(w->mnuFileOpenTune->isEnabled());
        QCOMPARE(recentMenuCaptions(), QStringList{QStringLiteral("    &1  x")});
        QVERIFY(w->mnuOpenRecentTune[1]->isEnabled());
        // The full path is kept split by item number: the folder here, and below it the file name
        // with its extension.
        QCOMPARE(w->recentTuneFolders[1], userFolder);
        QCOMPARE(w->recentTuneNames[1], QStringLiteral("x.mid"));

        // Hidden buttons: no recent tune, not even "(None)".
        showRecordingButtons = false;
        w->refreshRecentTunes();
        QCOMPARE(recentMenuCaptions(), QStringList{});
        // A tune saved meanwhile is listed once.
        recordedTune();
        // The stored list must be searched, not the menu: the tune is in slot 3 although no item
        // shows it. Otherwise it would be stored a second time in slot 1.
        QVERIFY(w->FinishSaveTune(userPath(QStringLiteral("x.mid"))));
        QCOMPARE(storedRecent(1), QString());
        QCOMPARE(storedRecent(3), userPath(QStringLiteral("x.mid")));
    }

    void savePromptKeepsItsPlaceAndLooks()
    {
        loadWindow();
        // The prompt takes its heading from this global, so it must be set before the prompt is
        // made.
        savePrompt = QStringLiteral(
            "You must save a tune before you can edit it.\r\nDo you want to save this tune now?");
        // Made but never shown, so the places checked below are those the labels have as soon as
        // the prompt exists.
        frmSave prompt(w.get(), w.get());
        QCOMPARE(prompt.lblHdg->text(), savePrompt);
        QCOMPARE(prompt.Label1->text(), QStringLiteral("(Tune will be saved as"));
        QCOMPARE(prompt.lblRBracket->text(), QStringLiteral(")."));
        QCOMPARE(prompt.Label2->text(), QStringLiteral("(You will be asked for the file name next)."));
        // The answer before any button is pressed, which lets a prompt that was just closed be
        // told from one that was answered.
        QCOMPARE(prompt.answer(), frmSave::notAnswered);

        // "(Tune will be saved as tune0001)." reads as one sentence: one
        // blank before the name, the ")." right against it.
        for (const QLabel *l : {prompt.Label1, prompt.lblQuickSaveName, prompt.lblRBracket})
            QCOMPARE(l->y(), prompt.Label1->y());
        const QString name = prompt.lblQuickSaveName->text();
        QCOMPARE(name, QStringLiteral("tune0001"));
        // The last column covered by the "as" that ends Label1.
        const int as = inkColumns(prompt.Label1).second;
        const auto [nameLeft, nameRight] = inkColumns(prompt.lblQuickSaveName);
        const int bracket = inkColumns(prompt.lblRBracket).first;
        // The name is bold and its neighbours are not, so widths must be measured with the font of
        // the text they belong to.
        const QFont plain = prompt.Label1->font();
        const QFont bold = prompt.lblQuickSaveName->font();
        const int blank = QFontMetrics(plain).horizontalAdvance(u' ');
        // With ink ending at column 100 and the name starting at 105, 105 - 100 - 1 = 4 columns
        // are clear. Anything from one column less than a blank up to two blanks passes.
        QVERIFY2(nameLeft - as - 1 >= blank - 1 && nameLeft - as - 1 <= 2 * blank,
                 qPrintable(QStringLiteral("%1 clear columns before the name").arg(nameLeft - as - 1)));
        // As the name and ")." stand in one line of text.
        const int together = QFontMetrics(bold).horizontalAdvance(name) - 1 - inkColumns(name, bold).second +
                             inkColumns(QStringLiteral(")."), plain).first;
        // If the name advances 60 columns, its ink ends at 57 and the bracket's ink starts at 1,
        // then together is 60 - 1 - 57 + 1 = 3. The gap may be from 0, where the letters touch, up
        // to that.
        QVERIFY2(bracket - nameRight - 1 >= 0 && bracket - nameRight - 1 <= together,
                 qPrintable(QStringLiteral("%1 clear columns before \").\", %2 in one text")
                                .arg(bracket - nameRight - 1)
                                .arg(together)));
    }
};

// The class is declared in a .cpp file, so the code that moc makes from it has to be included
// after it, below.
KANOLU_GUI_TEST_MAIN(TuneFilesTest)
#include "tune_files_test.moc"
