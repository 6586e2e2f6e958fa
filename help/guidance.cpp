#include "help/guidance.h"

#include "core/session_state.h"
#include "core/startup_hints.h"
#include "core/tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "core/user_settings.h"
#include "help/frm_hints.h"
#include "main_window/frm_main.h"
#include "platform/settings_writers.h"
#include "ui/dialog_support.h"

namespace kanolu
{

namespace
{

std::function<void(QWidget *)> &colourSetupOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

// The option is on for this run either way; the user should know it will
// not be there next time.
void saved(bool ok)
{
    if (!ok)
        myMsgBox(
            QStringLiteral("Your choice could not be stored in the settings, so it will be lost when you "
                           "leave the program."),
            msgOKOnly, QLatin1String(programTitle));
}

void followUp(HintFollowUp step, frmMain *window)
{
    switch (step) {
    case HintFollowUp::none:
        break;
    case HintFollowUp::showRecordingButtons:
        saved(saveRecordingSettings());
        if (window)
            window->applyRecordingButtonsOption();
        break;
    case HintFollowUp::openColourSetup:
        if (colourSetupOpener())
            colourSetupOpener()(window);
        break;
    case HintFollowUp::rebuildKeyboard:
        saved(saveKeyboardSettings(userSettingsSection()));
        if (window) {
            window->buildKeyboard();
            window->fitMainWindow();
        }
        break;
    case HintFollowUp::showPlaybackOptions:
        saved(saveRecordingSettings());
        if (window && tuneState == stateStopped)
            window->fraPlaybackRate->show();
        break;
    case HintFollowUp::showTimeKeepButtons:
        saved(saveTimeKeepSetting());
        if (window)
            window->applyTimeKeepOption();
        break;
    }
}

} // namespace

void setColourSetupOpener(std::function<void(QWidget *parent)> opener)
{
    colourSetupOpener() = std::move(opener);
}

void showStartupHint()
{
    nextHintID = skipDoneHints(nextHintID, hintsDoneNow());
    if (!hintIsDue(nextHintID, timesUsed, lastHintAt))
        return;

    const int16_t hint = nextHintID;
    // The answer of this showing only: a dialog closed by its close box
    // leaves everything as it was.
    hintAnswer = 0;
    {
        frmHints dialog(mainForm());
        dialog.exec();
    }
    // The dialog's answer may have opened other windows meanwhile; the main
    // window is looked up again rather than kept.
    followUp(applyHintAnswer(hint, hintAnswer), mainForm());
    if (frmMain *window = mainForm())
        window->arrangeMainWindow();
}

void offerHelpIntro()
{
    if (myMsgBox(helpIntroMessage(), msgYesNo, helpIntroTitle(), helpIntroQuestion()) != msgYes)
        return;
    helpTopic = helpIntroTopic;
    // The help window opens once the program has one.
    openHelpScreen(mainForm());
}

void showHintsDialog()
{
    const int16_t style = showHints ? int16_t(msgYesNo) : int16_t(msgYesNo + msgDefaultButton2);
    showHints =
        myMsgBox(hintsQuestionMessage(), style, QLatin1String(programTitle), hintsQuestionLine()) == msgYes;
}

void showContactDetails()
{
    ContactLines lines;
    readContactDetails(lines);
    myMsgBox(contactMessage(lines), msgOKOnly, QLatin1String(programTitle));
}

} // namespace kanolu
