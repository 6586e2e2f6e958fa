#include "help/guidance.h"

#include "core/session_state.h"
#include "core/startup_hints.h"
#include "core/tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "core/user_settings.h"
#include "help/frm_hints.h"
#include "platform/settings_writers.h"
#include "ui/dialog_support.h"

#include <QPointer>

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

struct GuidanceHost {
    QPointer<QWidget> window;
    std::function<void(HintFollowUp)> applyHint;
};

GuidanceHost &host()
{
    static GuidanceHost h;
    return h;
}

// Stores what the answer turned on, then has the host window show it.
void followUp(HintFollowUp step)
{
    switch (step) {
    case HintFollowUp::none:
        break;
    case HintFollowUp::showRecordingButtons:
    case HintFollowUp::showPlaybackOptions:
        saved(saveRecordingSettings());
        break;
    case HintFollowUp::openColourSetup:
        if (colourSetupOpener())
            colourSetupOpener()(host().window);
        break;
    case HintFollowUp::rebuildKeyboard:
        saved(saveKeyboardSettings(userSettingsSection()));
        break;
    case HintFollowUp::showTimeKeepButtons:
        saved(saveTimeKeepSetting());
        break;
    }
    if (host().window && host().applyHint)
        host().applyHint(step);
}

} // namespace

void setColourSetupOpener(std::function<void(QWidget *parent)> opener)
{
    colourSetupOpener() = std::move(opener);
}

void setGuidanceHost(QWidget *window, std::function<void(HintFollowUp)> applyHint)
{
    host() = {window, std::move(applyHint)};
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
        frmHints dialog(host().window);
        // Nobody asked for it: a note key held or tapped as the program
        // starts must not turn a feature on unseen.
        dialog.guardKeysOnOpening();
        dialog.exec();
    }
    // The dialog's answer may have opened other windows meanwhile; whether
    // the host is still there is asked again rather than kept.
    followUp(applyHintAnswer(hint, hintAnswer));
}

void offerHelpIntro()
{
    if (myMsgBox(helpIntroMessage(), msgYesNo, helpIntroTitle(), helpIntroQuestion()) != msgYes)
        return;
    helpTopic = helpIntroTopic;
    // The help window opens once the program has one.
    openHelpScreen(host().window);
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
