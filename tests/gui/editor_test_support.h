#pragma once
// A main window with a tune saved and opened again, as a user who recorded
// and saved it has it, and the note editor opened on it from Tracks > Edit
// Notes. MIDI output goes to a capture backend, so a test can read every
// message sent. Call setUp() from init() and tearDown() from cleanup().
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "editor/frm_edit_notes.h"
#include "help/guidance.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace kanolu::testing
{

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
        capture = std::make_shared<CaptureBackend>();
        MIDIOutput1().setBackendOverride(capture);
        // The built-in port 1, where Play reopens the output.
        outputPort = 1;
        openMidiPorts(0, 1);
        data = std::make_unique<QTemporaryDir>();
        dataFolder = data->path() + u'/';
        userName = settingsUser = QStringLiteral("General User");
        userFolder = data->filePath(userName);
        QVERIFY(QDir().mkpath(userFolder));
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
        MIDIOutput1().closeOutput();
        MIDIOutput1().setBackendOverride({});
        data.reset();
    }

    // Saves the lists and slots as "name.mid" in the user's folder and opens
    // the file again in a new main window. Slots not given are -1.
    void openTune(const TrackLists &lists, const InstrumentSlots &insts, int16_t beatRate, double length,
                  const QString &name = QStringLiteral("fixture"))
    {
        w = std::make_unique<frmMain>();
        w->Form_Load();
        w->FinishFormLoad();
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

} // namespace kanolu::testing
