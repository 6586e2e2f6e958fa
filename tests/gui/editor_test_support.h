#pragma once
// A main window with a tune saved and opened again, as a user who recorded
// and saved it has it, and the note editor opened on it from Tracks > Edit
// Notes. MIDI output goes to a capture backend, so a test can read every
// message sent. Call setUp() from init() and tearDown() from cleanup().
#include "box_test_support.h"
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_choose_instrument.h"
#include "editor/frm_edit_notes.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "platform/settings_store.h"
#include "support/captured_output.h"
#include "support/data_folder.h"
#include "ui/dialog_support.h"
#include "ui/instrument_lists.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

namespace kanolu::testing
{

// Two piano notes on the melody track and a drum on the rhythm track.
inline TrackLists twoTrackLists()
{
    TrackLists lists;
    lists[1] =
        QStringList{"0000.25|1|144,60,99", "0000.75|2|144,60,0", "0001.00|1|144,72,90", "0001.60|2|144,72,0"};
    lists[4] = QStringList{"0000.00|1|153,38,99", "0000.10|2|153,38,0"};
    return lists;
}

class EditorFixture
{
public:
    std::shared_ptr<CaptureBackend> capture;
    std::unique_ptr<QTemporaryDir> data;
    std::unique_ptr<frmMain> w;
    QString tunePath;
    // The help topic the last help-screen request asked for, 0 for none.
    int16_t helpOpenedAt = 0;

    void setUp()
    {
        capture = captureOutput();
        // The built-in port 1, where Play reopens the output.
        outputPort = 1;
        openMidiPorts(0, 1);
        QVERIFY(useNewDataFolder(data));
        deleteSetting(userSettingsSection());
        showKeyboard = false;
        showRecordingButtons = true;
        showTimeKeepButtons = false;
        showPlayProgress = true;
        enablePlaySpeedChange = true;
        timesUsed = 5;
        playRate = 0;
        tuneChanged = false;
        tuneFileName.clear();
        helpOpenedAt = 0;
        setHelpScreenOpener([this](QWidget *) { helpOpenedAt = helpTopic; });
    }

    void tearDown()
    {
        setHelpScreenOpener({});
        if (frmEditNotes *editor = editNotesForm()) {
            tuneChanged = false;
            editor->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        w.reset();
        releaseOutput();
        data.reset();
    }

    // Saves the lists and slots as "name.mid" in the user's folder and opens
    // the file again in a new main window. Slots not given are -1.
    void openTune(const TrackLists &lists, const InstrumentSlots &insts, int16_t beatRate, double length,
                  const QString &name = QStringLiteral("fixture"))
    {
        makeMainWindow(w);
        lstTrackTimes = lists;
        trackInst = insts;
        tuneBeatRate = beatRate;
        tuneLen = length;
        tunePath = userFolder + u'/' + name + QStringLiteral(".mid");
        QVERIFY(w->FinishSaveTune(tunePath));
        w->finishOpenTune(tunePath);
        QCOMPARE(lstTrackTimes, lists);
        QVERIFY(w->mnuEditNotes->isEnabled());
    }

    // Opens the editor as the menu item does; null when it did not open.
    frmEditNotes *editNotes()
    {
        w->mnuEditNotes->trigger();
        frmEditNotes *editor = editNotesForm();
        if (editor)
            static_cast<void>(QTest::qWaitForWindowExposed(editor));
        return editor;
    }
};

// Types an answer into the input box and presses Enter.
inline ModalScript::Step answer(const QString &text)
{
    return [text](QDialog *box) {
        auto *edit = box->findChild<QLineEdit *>();
        QVERIFY(edit);
        edit->setText(text);
        QTest::keyClick(keyTarget(box), Qt::Key_Return);
    };
}

// Picks the sound numbered sound in the Choose Instrument dialog and OK.
inline ModalScript::Step chooseSound(int16_t sound)
{
    return [sound](QDialog *box) {
        auto *dlg = qobject_cast<frmInstrument *>(box);
        QVERIFY(dlg);
        for (int type = 0; type < dlg->lstInstrumentTypes->count(); ++type) {
            dlg->lstInstrumentTypes->setCurrentRow(type);
            dlg->lstInstrumentTypes_Click();
            for (int i = 0; i < dlg->lstInstrumentNames->count(); ++i) {
                dlg->lstInstrumentNames->setCurrentRow(i);
                if (selectedItemNumber(*dlg->lstInstrumentNames) == sound) {
                    dlg->lstInstrumentNames_Click();
                    dlg->cmdOK->click();
                    return;
                }
            }
        }
        QFAIL("sound not offered");
    };
}

// What an undo or a redo must bring back exactly, apart from the
// selection: the notes, the lists a save writes, the instruments, the
// length and the speed.
struct EditorState {
    std::array<std::vector<EditorNote>, 5> notes;
    TrackLists lists;
    InstrumentSlots insts{};
    float editLength = 0;
    int16_t playRateStep = 0;
};

inline EditorState stateOf(frmEditNotes *e)
{
    EditorState s;
    for (int t = 1; t <= 4; ++t) {
        for (int i = 1; i <= e->notes.numNotes(t); ++i)
            s.notes[static_cast<size_t>(t)].push_back(e->notes.note(t, i));
        // The lists as a save would write them.
        e->repopulateListBox(t);
    }
    s.lists = e->notes.lstTrackTimes;
    s.insts = e->notes.editTrackInst;
    s.editLength = e->editLength;
    s.playRateStep = e->playRateStep;
    return s;
}

inline bool sameNote(const EditorNote &a, const EditorNote &b)
{
    return a.startTime == b.startTime && a.endTime == b.endTime && a.value == b.value &&
           a.volume == b.volume && a.present == b.present;
}

// Notes added since `want` was taken may remain, hidden.
inline void compareStates(const EditorState &got, const EditorState &want)
{
    for (size_t t = 1; t <= 4; ++t) {
        QVERIFY(got.notes[t].size() >= want.notes[t].size());
        for (size_t i = 0; i < got.notes[t].size(); ++i) {
            if (i >= want.notes[t].size()) {
                QVERIFY2(!got.notes[t][i].present,
                         qPrintable(QStringLiteral("track %1 note %2").arg(t).arg(i + 1)));
                continue;
            }
            QVERIFY2(sameNote(got.notes[t][i], want.notes[t][i]),
                     qPrintable(QStringLiteral("track %1 note %2: %3-%4 %5 %6 / %7-%8 %9 %10")
                                    .arg(t)
                                    .arg(i + 1)
                                    .arg(got.notes[t][i].startTime)
                                    .arg(got.notes[t][i].endTime)
                                    .arg(got.notes[t][i].value)
                                    .arg(got.notes[t][i].volume)
                                    .arg(want.notes[t][i].startTime)
                                    .arg(want.notes[t][i].endTime)
                                    .arg(want.notes[t][i].value)
                                    .arg(want.notes[t][i].volume)));
        }
    }
    for (size_t t = 1; t <= 4; ++t)
        QVERIFY2(got.lists[t] == want.lists[t],
                 qPrintable(QStringLiteral("track %1: %2 / %3")
                                .arg(t)
                                .arg(got.lists[t].join(u' '), want.lists[t].join(u' '))));
    QCOMPARE(got.lists, want.lists);
    QCOMPARE(got.insts, want.insts);
    // Lengths are sums and differences of Singles.
    QVERIFY(std::fabs(got.editLength - want.editLength) < 1e-3f);
    QCOMPARE(got.playRateStep, want.playRateStep);
}

} // namespace kanolu::testing
