// The note editor opened from the main window's Tracks > Edit Notes on a
// saved tune: its panes, notes and grid, the first-use help, the hand-back
// on saving and the question on closing.
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_file.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "editor/note_editor_host.h"
#include "editor/note_pane.h"
#include "editor_test_support.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "support/file_contents.h"
#include "support/tune_bytes.h"
#include "ui/dialog_support.h"
#include "ui/wrapping_label.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// A window the editor opens over that only notes what the editor asks of it.
class RecordingHost : public NoteEditorHost
{
public:
    QColor editorBackColour() const override { return QColor(10, 120, 200); }
    QIcon editorIcon() const override
    {
        QPixmap face(16, 16);
        face.fill(Qt::red);
        return QIcon(face);
    }
    SpeedChoices editorSpeedChoices() const override
    {
        return {QStringList{QStringLiteral("slow"), QStringLiteral("normal"), QStringLiteral("fast")}, 2};
    }
    void takeEditedTune(const EditedTune &tune) override
    {
        taken = tune;
        calls << QStringLiteral("take");
    }
    bool saveTune() override
    {
        calls << QStringLiteral("save");
        return true;
    }
    bool saveTuneAs() override
    {
        calls << QStringLiteral("save as");
        return true;
    }
    void reopenForEditing(const QString &fileName) override { calls << QStringLiteral("reopen ") + fileName; }
    void noteEditorClosed(double tuneLength) override
    {
        calls << QStringLiteral("closed %1").arg(tuneLength);
    }

    EditedTune taken;
    QStringList calls;
};

// Puts the main window back as the editor's host however a test ends.
struct HostStandIn {
    HostStandIn(NoteEditorHost *standIn, NoteEditorHost *original) : original(original)
    {
        setNoteEditorHost(standIn);
    }
    ~HostStandIn() { setNoteEditorHost(original); }
    NoteEditorHost *original;
};

} // namespace

class EditNotesTest : public QObject
{
    Q_OBJECT

    EditorFixture fx;
    std::shared_ptr<CaptureBackend> &capture = fx.capture;
    std::unique_ptr<QTemporaryDir> &data = fx.data;
    std::unique_ptr<frmMain> &w = fx.w;
    QString &tunePath = fx.tunePath;
    int16_t &helpOpenedAt = fx.helpOpenedAt;

    // The fixture saved and opened again from the main window.
    void openFixture(int16_t beatRate)
    {
        InstrumentSlots insts;
        insts.fill(-1);
        insts[1] = 1;
        insts[4] = 38;
        fx.openTune(twoTrackLists(), insts, beatRate, 1.7);
    }

    frmEditNotes *editNotes() { return fx.editNotes(); }

private slots:
    void init() { fx.setUp(); }
    void cleanup() { fx.tearDown(); }

    void opensInPanesOnTheTimeGridAndSavesTheSameBytes()
    {
        openFixture(0);
        const QByteArray saved = fileContents(tunePath);
        QVERIFY(!saved.isEmpty());

        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QVERIFY(editor->isVisible());
        QVERIFY(!w->isVisible());
        QCOMPARE(currentScreen, int16_t(screenEditor));
        QCOMPARE(editor->windowTitle(), QStringLiteral("Kanolu Music: Edit Notes (fixture)"));

        // The first opening for this user shows the editor's first help.
        QTRY_COMPARE(helpOpenedAt, int16_t(709));
        QCOMPARE(getSetting(userSettingsSection(), QLatin1String(keys::editNotesShown.name)),
                 QStringLiteral("1"));

        // Tracks 1 and 4 used: two panes, the rhythm pane its own height.
        QVERIFY(editor->fraTrack[1]->isVisible());
        QVERIFY(!editor->fraTrack[2]->isVisible());
        QVERIFY(!editor->fraTrack[3]->isVisible());
        QVERIFY(editor->fraTrack[4]->isVisible());
        QCOMPARE(editor->fraTrack[1]->y(), twipsToPixelsY(360));
        const double h = editor->paneLayout.paneHeight;
        QVERIFY(h >= 1725 && h <= 0.8 * editor->paneLayout.freeHeight);
        QCOMPARE(editor->fraTrack[1]->height(), twipsToPixelsY(h));
        QCOMPARE(editor->fraTrack[4]->y(), twipsToPixelsY(360 + h + 90));
        QCOMPARE(editor->fraTrack[4]->height(), twipsToPixelsY(1755));
        QVERIFY(!editor->cmdOtherTracks->isVisible());
        QCOMPARE(editor->lblInstChosen[1]->text(), QStringLiteral("Piano"));

        // 100 pixels a second, time 0 a fifth of a second in, 9 pixels a row.
        QCOMPARE(editor->twipsPerSec, float(twipsPerPixelX() * 100));
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(2));
        const QRectF first = editor->lblNote[1][0].rect;
        QCOMPARE(first.left(), (0.25 + 0.2) * editor->twipsPerSec);
        QCOMPARE(first.width(), 0.5 * editor->twipsPerSec);
        QCOMPARE(first.height(), twipsPerPixelY() * 9);
        // The drum of rhythm slot 1 lies on the top row of its pane.
        QCOMPARE(editor->lblNote[4][0].rect.top(), (1350 - twipsPerPixelY() * 9) * (1 - 21.0 / 22));

        // What the pane shows: the note where it belongs over the pane's colour.
        NotePane *pane = editor->fraExternal[1];
        const QImage picture = pane->grab().toImage();
        const int noteX = twipsToPixelsX(first.left() + pane->picInternal.left) + 10;
        const int noteY = twipsToPixelsY(first.top() + pane->picInternal.top) + 4;
        QVERIFY(QRect(QPoint(0, 0), picture.size()).contains(noteX, noteY));
        QCOMPARE(picture.pixelColor(noteX, noteY), QColor(255, 255, 255));
        QCOMPARE(picture.pixelColor(noteX, noteY - 20), QColor(255, 224, 192));

        // The time grid, labelled in playback seconds; no choice of grid.
        QCOMPARE(editor->lblTimeBeatHdg->text(), QStringLiteral("sec >>"));
        QVERIFY(!editor->beatMode);
        QCOMPARE(editor->editLength, 2.2f);
        QCOMPARE(editor->numTimeLines, int16_t(5)); // 0 to 2 s every 0.5 s
        QCOMPARE(editor->grid.lines[0].x, 0.2f * editor->twipsPerSec);
        QCOMPARE(editor->grid.labels[1].text, QStringLiteral("0.5"));
        QVERIFY(!editor->mnuShowTimeLines->isVisible());
        QVERIFY(!editor->mnuShowBeatLines->isVisible());

        // Saving without an edit writes the very same file.
        QVERIFY(QFile::remove(tunePath));
        editor->mnuFileSave->trigger();
        QCOMPARE(fileContents(tunePath), saved);

        // Closing asks nothing and shows the main window again.
        editor->mnuFileExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editNotesForm());
        QVERIFY(w->isVisible());
        QCOMPARE(currentScreen, int16_t(screenMain));
        QCOMPARE(lstTrackTimes, twoTrackLists());
        QVERIFY(!tuneChanged);
    }

    void beatGridOfATuneWithABeatRate()
    {
        openFixture(120);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QVERIFY(editor->beatMode);
        QCOMPARE(editor->lblTimeBeatHdg->text(), QStringLiteral("beats >>"));
        QVERIFY(editor->mnuShowBeatLines->isChecked());
        // 2.2 s at two lines a beat, 0.25 s apart.
        QCOMPARE(editor->numBeatLines, int16_t(9));
        QCOMPARE(editor->lastBeatPos, 5.0f);
        QCOMPARE(editor->grid.labels[1].text, QStringLiteral(".4"));

        // The time grid takes the beat grid's place entirely, and a change
        // of grid either way leaves no note selected.
        editor->selectNote(1, 1);
        editor->selectNote(4, 1);
        editor->mnuShowTimeLines->trigger();
        for (size_t t : {1, 4})
            QVERIFY(editor->selection[t].empty());
        QVERIFY(!editor->beatMode);
        QCOMPARE(editor->grid.lines.size(), size_t(editor->numTimeLines));
        for (const GridLabel &l : editor->grid.labels)
            QVERIFY(!l.italic);
        QVERIFY(editor->mnuShowTimeLines->isChecked());
        QVERIFY(!editor->mnuShowBeatLines->isChecked());
        editor->selectNote(1, 2);
        editor->mnuShowBeatLines->trigger();
        QVERIFY(editor->selection[1].empty());
        QVERIFY(editor->beatMode);
    }

    // "Any track" needs more than one track to choose from, or the rhythm
    // track's sounds.
    void theSelectionMenuOffersAnyTrackOnlyWithAChoice_data()
    {
        QTest::addColumn<QList<int>>("tracks");
        QTest::addColumn<bool>("offered");
        QTest::newRow("melody alone") << QList<int>{1} << false;
        QTest::newRow("bass alone") << QList<int>{3} << false;
        QTest::newRow("rhythm alone") << QList<int>{4} << true;
        QTest::newRow("melody and rhythm") << QList<int>{1, 4} << true;
        QTest::newRow("melody and bass") << QList<int>{1, 3} << true;
    }

    void theSelectionMenuOffersAnyTrackOnlyWithAChoice()
    {
        QFETCH(QList<int>, tracks);
        QFETCH(bool, offered);
        const TrackLists all = twoTrackLists();
        TrackLists lists;
        InstrumentSlots insts;
        insts.fill(-1);
        for (int t : tracks) {
            const auto i = static_cast<size_t>(t);
            lists[i] = t == 4 ? all[4] : all[1];
            if (t == 2 || t == 3) // the melody's notes, moved onto this track's own channel
                lists[i].replaceInStrings(QStringLiteral("|144,"), QStringLiteral("|%1,").arg(144 + t - 1));
            if (t == 4)
                insts[4] = 38;
            else
                insts[i] = 1;
        }
        fx.openTune(lists, insts, 0, 1.7);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QCOMPARE(editor->mnuSelectAllOther->isVisible(), offered);
        QCOMPARE(editor->mnuDeselectAllOther->isVisible(), offered);
        QCOMPARE(editor->fraApplyTracks->isVisibleTo(editor), tracks.size() > 1);
    }

    void theHelpMenuOffersTheHelpIndex()
    {
        openFixture(0);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QTRY_COMPARE(helpOpenedAt, int16_t(709));
        helpOpenedAt = 0;
        QVERIFY(editor->mnuHelpIndex->isVisible());
        QVERIFY(editor->mnuHelpIndex->isEnabled());

        // A topic chosen in the index opens the help screen on it.
        int16_t chosen = 0;
        whenBoxOpens([&chosen](QDialog *box) {
            chosen = helpTopic;
            auto *list = box->findChild<QListWidget *>();
            QVERIFY(list);
            QTest::keyClick(keyTarget(box), Qt::Key_Return);
            chosen = helpTopic;
        });
        editor->mnuHelpIndex->trigger();
        QVERIFY(chosen > 0);
        QCOMPARE(helpOpenedAt, chosen);

        // Cancelled: no help screen and the editor's topic as it was.
        helpOpenedAt = 0;
        helpTopic = 700;
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Escape); });
        editor->mnuHelpIndex->trigger();
        QCOMPARE(helpOpenedAt, int16_t(0));
        QCOMPARE(helpTopic, int16_t(700));
    }

    void closingWithEditsAsksAndNoKeepsTheMainTune()
    {
        openFixture(0);
        const TrackLists before = lstTrackTimes;
        const double lengthBefore = tuneLen;
        const QByteArray saved = fileContents(tunePath);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);

        // An edit: the second note made longer.
        editor->notes.note(1, 2).endTime = 2.5f;
        tuneChanged = true;
        QString asked, line;
        whenBoxOpens([&](QDialog *box) {
            asked = boxMessage(box);
            line = boxLine(box);
            QTest::keyClick(keyTarget(box), Qt::Key_N);
        });
        editor->mnuFileExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(asked,
                 QStringLiteral("Do you want to save the changes to this tune before you return to the "
                                "main screen? (If you do not save the changes now, they will be lost)."));
        QCOMPARE(line, QStringLiteral("Save Changes?"));
        QVERIFY(!editNotesForm());
        QCOMPARE(lstTrackTimes, before);
        QCOMPARE(tuneLen, lengthBefore);
        QVERIFY(!tuneChanged);
        QCOMPARE(fileContents(tunePath), saved);
        QVERIFY(w->isVisible());
    }

    void closingWithEditsAndYesSavesThemWithEveryOtherEvent()
    {
        openFixture(0);
        // The tune in hand holds a sustain pedal's presses besides its notes.
        lstTrackTimes[1].insert(2, QStringLiteral("0000.60|4|176,64,127"));
        lstTrackTimes[1].append(QStringLiteral("0001.70|4|176,64,0"));
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        editor->notes.note(1, 2).endTime = 2.5f;
        tuneChanged = true;
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Y); });
        editor->mnuFileExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        TrackLists expected = twoTrackLists();
        expected[1] = QStringList{"0000.25|1|144,60,99", "0000.60|4|176,64,127", "0000.75|2|144,60,0",
                                  "0001.00|1|144,72,90", "0001.70|4|176,64,0",   "0002.50|2|144,72,0"};
        QCOMPARE(lstTrackTimes, expected);
        QVERIFY(!tuneChanged);
        QCOMPARE(tuneLen, 2.5);
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("2.5 sec"));

        // The file holds the edit.
        lstTrackTimes.clear();
        w->finishOpenTune(tunePath);
        QCOMPARE(lstTrackTimes[1].last(), QStringLiteral("0002.50|2|144,72,0"));
    }

    // The length shown after the editor closes, and after the speed list
    // is turned off, is the length the tune then plays for.
    void theLengthShownFollowsTheSpeedTheTunePlaysAt()
    {
        openFixture(0);
        tuneLen = 2.5;
        w->lstPlayRateTimes->setCurrentRow(24); // "2 times slower"
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("5.0 sec"));
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        editor->mnuFileExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!editNotesForm());
        QCOMPARE(w->lstPlayRateTimes->currentRow(), 24);
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("5.0 sec"));

        enablePlaySpeedChange = false;
        w->applyRecordingButtonsOption();
        QVERIFY(w->fraPlaybackRate->isHidden());
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("2.5 sec"));
        enablePlaySpeedChange = true;
        w->applyRecordingButtonsOption();
        QCOMPARE(w->lblTotalTime->text(), QStringLiteral("5.0 sec"));
    }

    void theEditorDealsOnlyWithTheWindowItOpenedOver()
    {
        openFixture(0);
        const TrackLists mainLists = lstTrackTimes;
        const bool speedChangeWas = enablePlaySpeedChange;
        enablePlaySpeedChange = true;
        RecordingHost host;
        HostStandIn standIn(&host, w.get());
        frmEditNotes *editor = openNoteEditor();
        enablePlaySpeedChange = speedChangeWas;
        QVERIFY(editor);
        QPointer<frmEditNotes> guard(editor);

        // It looks like the host and offers the host's speeds.
        QCOMPARE(editor->centralWidget()->palette().color(QPalette::Window), host.editorBackColour());
        QCOMPARE(editor->windowIcon().pixmap(16, 16).toImage().pixelColor(0, 0), QColor(Qt::red));
        QCOMPARE(editor->lstPlayRateTimes->count(), 3);
        QCOMPARE(editor->lstPlayRateTimes->currentRow(), 2);

        // A save hands the edited tune over and has the host save it; the
        // main window, not the host here, keeps its tune.
        editor->notes.note(1, 2).endTime = 2.5f;
        tuneChanged = true;
        editor->mnuFileSave->trigger();
        QCOMPARE(host.calls, (QStringList{QStringLiteral("take"), QStringLiteral("save")}));
        QCOMPARE(host.taken.lists[1].last(), QStringLiteral("0002.50|2|144,72,0"));
        QCOMPARE(host.taken.lists[4], twoTrackLists()[4]);
        QCOMPARE(host.taken.instruments[1], int16_t(1));
        QCOMPARE(host.taken.instruments[4], int16_t(38));
        QCOMPARE(host.taken.speedRow, 2);
        QCOMPARE(lstTrackTimes, mainLists);

        // Re-open closes the editor, then asks the host to open the file
        // and the editor again.
        host.calls.clear();
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Y); });
        editor->mnuFileReopen->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        QCOMPARE(host.calls, (QStringList{QStringLiteral("closed %1").arg(tuneLen),
                                          QStringLiteral("reopen ") + tunePath}));
    }

    void aSaveThatFailsLeavesTheTuneChanged()
    {
        openFixture(0);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        editor->notes.note(1, 1).endTime = 0.9f;
        tuneChanged = true;
        // The tune's folder has gone: the save cannot be made.
        tuneFileName = data->filePath(QStringLiteral("gone/fixture.mid"));
        QString failure;
        whenBoxOpens([&failure](QDialog *box) {
            whenBoxOpens([&failure](QDialog *next) {
                failure = boxMessage(next);
                QTest::keyClick(keyTarget(next), Qt::Key_O);
            });
            QTest::keyClick(keyTarget(box), Qt::Key_Y);
        });
        editor->mnuFileExit->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(failure.startsWith(QStringLiteral("Unable to save tune: ")), qPrintable(failure));
        // The edits are the main window's tune now, and not yet saved.
        QVERIFY(tuneChanged);
        QCOMPARE(lstTrackTimes[1][1], QStringLiteral("0000.90|2|144,60,0"));
    }

    void aTuneWithoutEventsIsNotOpened()
    {
        makeMainWindow(w);
        lstTrackTimes.clear();
        tuneFileName = userFolder + QStringLiteral("/empty.mid");
        tuneChanged = false;
        QString told;
        answerNextBox(told);
        w->mnuEditNotes_Click();
        QCOMPARE(told, QStringLiteral("This tune has no notes to edit."));
        QVERIFY(!editNotesForm());
        QVERIFY(w->isVisible());
    }

    void aTrackOfMoreThan32767NotesIsEditedWhole()
    {
        // Four notes every 20 ms for 200 s, forty pitches taking turns,
        // each released 10 ms later.
        constexpr int count = 40000;
        TrackLists lists;
        for (int i = 0; i < count; ++i) {
            const double start = 0.02 * (i / 4);
            lists[1] << formatTrackEvent(start, kindNoteOn, 144, 40 + i % 40, 99)
                     << formatTrackEvent(start + 0.01, kindNoteOff, 144, 40 + i % 40, 0);
        }
        lists[1].sort();
        makeMainWindow(w);
        lstTrackTimes = lists;
        trackInst.fill(-1);
        trackInst[1] = 1;
        tuneLen = 199.99;
        tuneFileName = userFolder + QStringLiteral("/crowded.mid");
        tuneChanged = false;
        w->mnuEditNotes_Click();
        frmEditNotes *editor = editNotesForm();
        QVERIFY(editor);
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(count));
        QCOMPARE(editor->lblNote[1].size(), size_t(count));
        QVERIFY(editor->lblNote[1].back().visible);

        // The last note selected, deleted and brought back by an undo.
        editor->noteLblClick(1, count);
        QCOMPARE(editor->selection[1].currentNote, NoteIndex(count));
        QCOMPARE(editor->selection[1].entries(), std::vector<NoteIndex>{count});
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_Y); });
        QTest::keyClick(editor->windowHandle(), Qt::Key_Delete);
        QVERIFY(!editor->notes.note(1, count).present);
        QVERIFY(editor->selection[1].entries().empty());
        // The undo says there is no more to undo.
        whenBoxOpens([](QDialog *box) { QTest::keyClick(keyTarget(box), Qt::Key_O); });
        QTest::keyClick(editor->windowHandle(), Qt::Key_F8);
        QVERIFY(editor->notes.note(1, count).present);
        QCOMPARE(editor->selection[1].entries(), std::vector<NoteIndex>{count});
    }

    void aTrackTheEditorCannotHoldIsRefused()
    {
        makeMainWindow(w);
        lstTrackTimes.clear();
        for (int i = 0; i <= maxTrackNotes; ++i)
            lstTrackTimes[2] << QStringLiteral("0000.00|1|145,60,99");
        tuneFileName = userFolder + QStringLiteral("/crowded.mid");
        tuneChanged = false;
        QString told;
        answerNextBox(told);
        w->mnuEditNotes_Click();
        QCOMPARE(told, QStringLiteral("The Accompaniment track has more notes than the note editor can hold "
                                      "(1000000), so this tune cannot be edited."));
        QVERIFY(!editNotesForm());
        QVERIFY(w->isVisible());
        lstTrackTimes.clear();
    }

    // A note released at 9999.99 s, the latest a tune of ours holds: far
    // past what the editor shows.
    void aTuneLongerThanTheEditorShowsOpensOnItsLongestTimeLine()
    {
        makeMainWindow(w);
        const Bytes bytes = header(1, 2, 0xE704) + chunk(text("Program=Kanolu")) +
                            chunk(Bytes{0x00, 0x90, 60, 99, 0xBD, 0x84, 0x3F, 0x80, 60, 0});
        const QString path = userFolder + QStringLiteral("/endless.mid");
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
        }
        w->finishOpenTune(path);
        QVERIFY(qAbs(tuneLen - 9999.99) < 1e-6);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QCOMPARE(editor->editLength, 301.2f);
        QCOMPARE(editor->numTimeLines, int16_t(603));
        // The note is drawn to the time line's end, and kept whole.
        QCOMPARE(editor->notes.numNotes(1), NoteIndex(1));
        QCOMPARE(editor->notes.note(1, 1).endTime, 9999.99f);
        const QRectF drawn = editor->lblNote[1][0].rect;
        QVERIFY(drawn.right() <= (301.2 + 0.2) * editor->twipsPerSec + 1);
    }

    void thePositionLineIsTheEditorsOwnFlag()
    {
        openFixture(0);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        QCOMPARE(editor->calculateTimeFromPlayLine(), 0.0f);
        // A click one second to the right of time 0 on the melody pane.
        NotePane *pane = editor->fraExternal[1];
        const QPoint at(twipsToPixelsX(1.2 * editor->twipsPerSec), 10);
        QTest::mouseClick(pane, Qt::LeftButton, {}, at);
        QVERIFY(editor->positionShown);
        QCOMPARE(editor->activeTrack, int16_t(1));
        QVERIFY(qAbs(editor->calculateTimeFromPlayLine() - 1.0f) < 0.02f);
        // With the melody's pane out of sight the line still reads.
        editor->fraTrack[1]->hide();
        QVERIFY(qAbs(editor->calculateTimeFromPlayLine() - 1.0f) < 0.02f);
        editor->hidePlayLine();
        QCOMPARE(editor->calculateTimeFromPlayLine(), 0.0f);
    }

    void aNoteMovedIntoAPaintedStretchIsPaintedThere()
    {
        openFixture(0);
        frmEditNotes *editor = editNotes();
        QVERIFY(editor);
        NotePane *pane = editor->fraExternal[1];
        const double tps = editor->twipsPerSec;
        // The stretch from 1.7 s on, painted once with no note in it.
        const QRect stretch(twipsToPixelsX((1.7 + 0.2) * tps + pane->picInternal.left), 0,
                            twipsToPixelsX(0.4 * tps), pane->height());
        const QColor ground(255, 224, 192);
        const QRectF old = editor->lblNote[1][0].rect;
        const int y = twipsToPixelsY(old.top() + pane->picInternal.top) + 4;
        QCOMPARE(pane->grab(stretch).toImage().pixelColor(10, y), ground);
        // The first note, far to its left, moved into it.
        editor->positionNote(1, 1, 1.75f, 2.0f, 60);
        const QImage shown = pane->grab(stretch).toImage();
        const int x =
            twipsToPixelsX(editor->lblNote[1][0].rect.left() + pane->picInternal.left) - stretch.left();
        QCOMPARE(shown.pixelColor(x + 5, y), QColor(255, 255, 255));
        QCOMPARE(
            pane->grab().toImage().pixelColor(twipsToPixelsX(old.left() + pane->picInternal.left) + 5, y),
            ground);
    }
};

KANOLU_GUI_TEST_MAIN(EditNotesTest)
#include "edit_notes_test.moc"
