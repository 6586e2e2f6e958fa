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
#include "support/edit_session_state.h"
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

    // Waits for the first help the editor offers a new user, which comes
    // and goes as it opens; false when it never came. The bound is wide: a
    // machine busy with other work can take seconds to open the editor.
    bool firstHelpShown()
    {
        return QTest::qWaitFor([this] { return helpOpenedAt != 0; }, 20000);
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
// selection.
using EditorState = SessionState;

inline EditorState stateOf(frmEditNotes *e)
{
    return stateOf(e->session);
}

// Notes added since `want` was taken may remain, hidden.
inline void compareStates(const EditorState &got, const EditorState &want)
{
    const QString difference = stateDifference(got, want);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

} // namespace kanolu::testing
