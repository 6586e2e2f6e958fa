// The track-volume dialog: the volumes it shows, OK scaling only the notes
// of a track, Cancel changing nothing, and the preview with the volumes as
// they stand, ended however the dialog closes.
#include "core/builtin_tables.h"
#include "core/clock.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "dialogs_test_support.h"
#include "editor/frm_set_volumes.h"
#include "gui_test_support.h"
#include "support/captured_output.h"
#include "ui/window_support.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Note-ons sent with a velocity above 0, as (note, velocity).
QList<QPair<int, int>> notesSent(const CaptureBackend &capture)
{
    QList<QPair<int, int>> notes;
    for (const CapturedMessage &m : capture.messages())
        if (m.bytes.size() == 3 && (static_cast<uint8_t>(m.bytes[0]) & 0xF0) == 0x90 && m.bytes[2] > 0)
            notes << qMakePair(int(m.bytes[1]), int(m.bytes[2]));
    return notes;
}

} // namespace

class TrackVolumesTest : public QObject
{
    Q_OBJECT

    std::shared_ptr<CaptureBackend> capture;
    double clockNow = 1000.0;

private slots:
    void initTestCase() { buildTables(); }

    void init()
    {
        capture = captureOutput();
        outputPort = 2;
        openMidiPorts(0, outputPort);
        setMonotonicSource([this] { return clockNow; });
        currentScreen = screenMain;
        tuneChanged = false;
        lstTrackTimes.clear();
        // A melody whose loudest note is 100, with the sustain pedal; a bass.
        lstTrackTimes[1] = QStringList{"0000.00|4|176,64,127", "0000.00|1|144,60,99", "0000.10|1|144,62,100",
                                       "0000.20|2|144,60,0",   "0000.30|2|128,62,64", "0000.40|4|176,64,0"};
        lstTrackTimes[3] = QStringList{"0000.00|1|146,40,60", "0000.40|2|146,40,0"};
        trackInst.fill(-1);
        trackInst[1] = 1;
        trackInst[3] = 34;
    }

    void cleanup()
    {
        setPendingEventsProcessor({});
        setMonotonicSource({});
        releaseOutput();
        capture.reset();
    }

    void showsEachTracksLoudestNoteAndScalesOnlyNotesOnOK()
    {
        const QStringList bass = lstTrackTimes[3];
        frmSetVolumes dlg;
        QVERIFY(showActive(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: Set Volumes for Tracks"));
        QCOMPARE(currentScreen, int16_t(screenTrackVolumes));
        QCOMPARE(dlg.txtVolume[1]->text(), QStringLiteral("100"));
        QCOMPARE(dlg.txtVolume[3]->text(), QStringLiteral("60"));
        QVERIFY(shown(dlg.lblNotUsed[2]) && !shown(dlg.fraScroll[2]));
        // The letter of a track not used does nothing.
        pressKey(&dlg, Qt::Key_A);
        QVERIFY(!dlg.txtVolume[2]->hasFocus());

        pressKey(&dlg, Qt::Key_M);
        QVERIFY(dlg.txtVolume[1]->hasFocus());
        dlg.txtVolume[1]->selectAll();
        typeText(&dlg, QStringLiteral("5x0"));
        QCOMPARE(dlg.txtVolume[1]->text(), QStringLiteral("50"));
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.vsbVolume[1]->value(), 50);
        pressKey(&dlg, Qt::Key_E);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(currentScreen, int16_t(screenMain));
        QVERIFY(tuneChanged);
        // 99 x 50 / 100 = 49.5 goes to the even 50; releases stay releases
        // and the pedal keeps its values.
        QCOMPARE(lstTrackTimes[1],
                 (QStringList{"0000.00|4|176,64,127", "0000.00|1|144,60,50", "0000.10|1|144,62,50",
                              "0000.20|2|144,60,0", "0000.30|2|128,62,64", "0000.40|4|176,64,0"}));
        QCOMPARE(lstTrackTimes[3], bass);
    }

    // The four track headings look alike, in bold, and "Accompaniment:" as
    // much as the others keeps clear of its frame's edge.
    void theTrackHeadingsAreAlikeInBoldAndClearOfTheirFrames()
    {
        frmSetVolumes dlg;
        QVERIFY(showActive(&dlg));
        for (size_t t = 1; t <= 4; ++t) {
            const QLabel *heading = dlg.lblTrackHdg[t];
            QVERIFY2(heading->font().bold(), qPrintable(heading->text()));
            QCOMPARE(heading->font(), dlg.lblTrackHdg[1]->font());
            const QFrame *frame = dlg.fraTrackCtrls[t];
            const int textRight =
                heading->x() + QFontMetrics(heading->font()).horizontalAdvance(heading->text());
            QVERIFY2(textRight < frame->contentsRect().right() - 1, qPrintable(heading->text()));
        }
    }

    void aVolumeStaysWithinOneTo127()
    {
        frmSetVolumes dlg;
        QVERIFY(showActive(&dlg));
        pressKey(&dlg, Qt::Key_B);
        for (int i = 0; i < 10; ++i)
            pressKey(&dlg, Qt::Key_PageDown);
        QCOMPARE(dlg.vsbVolume[3]->value(), 1);
        // 0 would make every note a release: it is not taken.
        dlg.txtVolume[3]->selectAll();
        typeText(&dlg, QStringLiteral("0"));
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(dlg.txtVolume[3]->text(), QStringLiteral("1"));
        pressKey(&dlg, Qt::Key_Up);
        pressKey(&dlg, Qt::Key_PageUp);
        QCOMPARE(dlg.vsbVolume[3]->value(), 12);
        pressKey(&dlg, Qt::Key_E);
        QCOMPARE(lstTrackTimes[3][0], QStringLiteral("0000.00|1|146,40,12"));
    }

    void cancelChangesNothing()
    {
        const TrackLists before = lstTrackTimes;
        frmSetVolumes dlg;
        QVERIFY(showActive(&dlg));
        pressKey(&dlg, Qt::Key_M);
        pressKey(&dlg, Qt::Key_PageDown);
        pressKey(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QVERIFY(lstTrackTimes == before);
        QVERIFY(!tuneChanged);
    }

    void thePreviewPlaysTheNewVolumesAndEndsWhenTheDialogCloses()
    {
        // A timer tick that comes while the preview queues must not queue
        // the same events again.
        QPointer<frmSetVolumes> dlg = new frmSetVolumes;
        setPendingEventsProcessor([&dlg] {
            QCoreApplication::processEvents();
            if (dlg)
                dlg->tmrQueue_Timer();
        });
        QVERIFY(showActive(dlg));
        dlg->vsbVolume[1]->setValue(50);
        capture->clearMessages();
        pressKey(dlg, Qt::Key_P);
        QVERIFY(dlg->previewing());
        QVERIFY(!dlg->cmdOK->isEnabled() && !dlg->cmdCancel->isEnabled());
        // E and C do nothing while it plays.
        pressKey(dlg, Qt::Key_E);
        pressKey(dlg, Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        capture->advanceBy(1000);
        QCOMPARE(notesSent(*capture), (QList<QPair<int, int>>{{60, 50}, {40, 60}, {62, 50}}));

        // Closed from its title bar while a note sounds: every note it
        // started is released.
        lstTrackTimes[1] << QStringLiteral("0000.45|1|144,64,80");
        dlg->tmrQueue_Timer();
        capture->advanceBy(1000);
        capture->clearMessages();
        dlg->close();
        QVERIFY(!dlg->previewing());
        QVERIFY(!dlg->tmrQueue->isActive());
        bool released = false;
        for (const CapturedMessage &m : capture->messages())
            released = released || (m.bytes.size() == 3 && static_cast<uint8_t>(m.bytes[0]) == 0x90 &&
                                    m.bytes[1] == 64 && m.bytes[2] == 0);
        QVERIFY(released);
        QCOMPARE(currentScreen, int16_t(screenMain));
        delete dlg;
    }

    // A volume the tune sets on its channel ends with the preview: the next
    // preview, and the notes the user plays afterwards, start level.
    void thePreviewLeavesNoVolumeOfTheTuneOnTheChannels()
    {
        lstTrackTimes[1].insert(1, QStringLiteral("0000.05|4|176,7,20"));
        QPointer<frmSetVolumes> dlg = new frmSetVolumes;
        QVERIFY(showActive(dlg));
        const auto lastVolume = [this] {
            int volume = -1;
            for (const CapturedMessage &m : capture->messages())
                if (m.bytes.size() == 3 && static_cast<uint8_t>(m.bytes[0]) == 0xB0 && m.bytes[1] == 7)
                    volume = m.bytes[2];
            return volume;
        };
        pressKey(dlg, Qt::Key_P);
        QVERIFY(dlg->previewing());
        capture->advanceBy(1000);
        QCOMPARE(lastVolume(), 20);
        dlg->tmrQueue_Timer();
        QTRY_VERIFY(!dlg->previewing());
        QCOMPARE(lastVolume(), 100);
        delete dlg;
    }
};

KANOLU_GUI_TEST_MAIN(TrackVolumesTest)
#include "track_volumes_test.moc"
