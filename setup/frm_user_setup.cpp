/*
 * Edits the list of users and the choice between own and shared settings. The two differ in
 * timing: a rename or delete is carried out on settings and folders at once, while the choice
 * waits for cmdFinish_Click. Each list row carries its user's number, and comparing it with
 * settingsUser tells whether the running user is affected. Deleting that user only sets a flag,
 * and the move to General User follows when the dialog ends, in cmdFinish_Click or in done. A
 * message box can outlast the dialog, so the methods check that it still exists before they touch
 * it again.
 */
#include "setup/frm_user_setup.h"

#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "platform/settings_store.h"
#include "platform/user_options.h"
#include "platform/widget_routines.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicUsers = 661;
constexpr double left = 240, innerWidth = 7200;

QString title()
{
    return QLatin1String(programTitle);
}

} // namespace

frmUserSetup::frmUserSetup(QWidget *parent, RunningUserHost *host)
    : SetupDialog(parent, "frmUserSetup", QStringLiteral("User Setup")), m_host(host)
{
    auto *fraPersonalSettings =
        new QGroupBox(QStringLiteral("Would you like each user to have their own settings?"), this);
    fraPersonalSettings->setObjectName(QStringLiteral("fraPersonalSettings"));
    setGeometryTwips(fraPersonalSettings, left, 120, innerWidth, 2040);
    // The boxed Y completes this caption to "Yes", and the N further down completes "No".
    optPersonalSettings = addBoxedOption(fraPersonalSettings, "optPersonalSettings", QStringLiteral("    es"),
                                         QStringLiteral("Y"), [this] { choose(optPersonalSettings); });
    setGeometryTwips(optPersonalSettings, 180, 330, 900, 330);
    wrappedText(fraPersonalSettings,
                QStringLiteral(
                    "When the program starts, it will ask for the user's name, and then show the screen as "
                    "that person had it last."),
                1140, 330, 5880, 600);
    optSameSettings = addBoxedOption(fraPersonalSettings, "optSameSettings", QStringLiteral("    o"),
                                     QStringLiteral("N"), [this] { choose(optSameSettings); });
    setGeometryTwips(optSameSettings, 180, 1080, 900, 330);
    wrappedText(
        fraPersonalSettings,
        QStringLiteral("The program is easier to use, but everyone sees the same screen. (Also select this "
                       "option if only one person will be using the program)."),
        1140, 1080, 5880, 780);

    fraChangeDelete = new QGroupBox(QStringLiteral("Set up users"), this);
    fraChangeDelete->setObjectName(QStringLiteral("fraChangeDelete"));
    setGeometryTwips(fraChangeDelete, left, 2280, innerWidth, 2520);
    auto *listHeading = new CaptionLabel(QStringLiteral("List of Users:"), 8, fraChangeDelete);
    listHeading->setObjectName(QStringLiteral("lblUserNamesHdg"));
    setGeometryTwips(listHeading, 180, 300, 2400, 285);
    lstUserNames = new QListWidget(fraChangeDelete);
    lstUserNames->setObjectName(QStringLiteral("lstUserNames"));
    setGeometryTwips(lstUserNames, 180, 600, 2760, 1740);
    new HeadingHighlight(lstUserNames, listHeading);
    onPictureClick(listHeading, [this] {
        if (isActionable(lstUserNames))
            lstUserNames->setFocus();
    });
    cmdChangeUser = addButton(fraChangeDelete, "cmdChangeUser", QStringLiteral("Change"));
    setGeometryTwips(cmdChangeUser, 3180, 600, 1200, 420);
    wrappedText(fraChangeDelete,
                QStringLiteral("To change a user's name, select it from the list, then press 'Change'."),
                4500, 600, 2580, 780);
    cmdDeleteUser = addButton(fraChangeDelete, "cmdDeleteUser", QStringLiteral("Delete"));
    setGeometryTwips(cmdDeleteUser, 3180, 1560, 1200, 420);
    wrappedText(fraChangeDelete,
                QStringLiteral("To delete a user, select their name from the list, then press 'Delete'."),
                4500, 1560, 2580, 780);

    addPageButtons(4980, left + innerWidth);
    // A second name for the same button, so whatever is set on cmdOK holds for cmdFinish too. A
    // lookup by object name has to use "cmdOK".
    cmdOK = cmdFinish;
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    for (QPushButton *b : {cmdBack, cmdNext, cmdCancel})
        b->hide();
    // No Cancel: the close box alone leaves without Finish.
    setFixedSize(twipsToPixelsX(left * 2 + innerWidth), twipsToPixelsY(5580));

    connect(cmdChangeUser, &QPushButton::clicked, this, &frmUserSetup::cmdChangeUser_Click);
    connect(cmdDeleteUser, &QPushButton::clicked, this, &frmUserSetup::cmdDeleteUser_Click);
    connect(optPersonalSettings, &QRadioButton::clicked, this, [this] { showUsersPart(); });
    connect(optSameSettings, &QRadioButton::clicked, this, [this] { showUsersPart(); });

    setTopic(helpTopicUsers);
    // The list is filled before showUsersPart runs, because that method looks at the number of
    // rows. Selecting the first row gives Change and Delete a user to work on from the start.
    fillUserNames(*lstUserNames);
    currentUserDeleted = false;
    if (lstUserNames->count() > 0)
        lstUserNames->setCurrentRow(0);
    (personalSettings ? optPersonalSettings : optSameSettings)->setChecked(true);
    showUsersPart();
    finishBuilding();
}

void frmUserSetup::showUsersPart()
{
    // Without users there is nothing to change or delete, so the frame stays hidden even when Yes
    // is chosen.
    fraChangeDelete->setVisible(optPersonalSettings->isChecked() && lstUserNames->count() > 0);
}

// Reads the users again and selects the row nearest to the one asked for: with 3 users listed, a
// request for row 5 selects row 2.
void frmUserSetup::refillList(int select)
{
    fillUserNames(*lstUserNames);
    // With no rows the upper limit below would be -1, under the lower limit of 0, which std::clamp
    // does not allow.
    if (lstUserNames->count() == 0)
        return;
    lstUserNames->setFocus();
    lstUserNames->setCurrentRow(std::clamp(select, 0, lstUserNames->count() - 1));
}

void frmUserSetup::cmdChangeUser_Click()
{
    // Turns null if the dialog is destroyed while one of the boxes below is open. Members may be
    // used after a box only once this has been checked.
    QPointer<frmUserSetup> self(this);
    QListWidgetItem *item = lstUserNames->currentItem();
    // A list can have a current item that is not selected, so both are tested.
    if (!item || !item->isSelected()) {
        myMsgBox(QStringLiteral("Please select the name you want to change."), msgOKOnly, title());
        if (!self)
            return;
        lstUserNames->setFocus();
        if (lstUserNames->count() > 0)
            lstUserNames->setCurrentRow(0);
        return;
    }
    // Everything needed is read from the item before the input box opens, so the item pointer is
    // not used after it.
    const int row = lstUserNames->row(item);
    const int number = item->data(Qt::UserRole).toInt();
    const QString oldName = item->text();
    const QString newName =
        myInputBox(QStringLiteral("Please type the new name for ") + oldName + QStringLiteral(":"),
                   QStringLiteral("Change User Name"))
            .trimmed();
    if (!self)
        return;
    // Spaces alone are trimmed to nothing and change nothing. The comparison ignores case, so
    // typing "anna" for "Anna" also ends here.
    if (newName.isEmpty() || newName.compare(oldName, Qt::CaseInsensitive) == 0)
        return;
    // The name becomes a folder's name, as at start-up.
    QString why;
    if (!isValidUserName(newName, &why)) {
        myMsgBox(why + QStringLiteral(" Please type another name into the box."), msgOKOnly, title());
        return;
    }
    if (userNameExists(newName, *lstUserNames)) {
        myMsgBox(QStringLiteral("This name is already being used. Please type another name into the box."),
                 msgOKOnly, title());
        return;
    }
    // The folder first, then the settings; stopped at the first
    // failure, so the two never disagree.
    if (!renameUser(number, oldName, newName, &why)) {
        myMsgBox(QStringLiteral("Unable to change the name of ") + oldName + QStringLiteral(": ") + why,
                 msgOKOnly, title());
        // The list is read again after a failure too, with the same row selected.
        if (self)
            refillList(row);
        return;
    }
    // settingsUser is text, hence the conversion of the number. The host hears of the new name
    // only after renameUser has succeeded.
    if (QString::number(number) == settingsUser) {
        // The running user follows the new name at once.
        if (m_host)
            m_host->renameRunningUser(oldName, newName);
        currentUserRenamed = true;
    }
    refillList(row);
}

void frmUserSetup::cmdDeleteUser_Click()
{
    QPointer<frmUserSetup> self(this);
    QListWidgetItem *item = lstUserNames->currentItem();
    if (!item || !item->isSelected()) {
        myMsgBox(QStringLiteral("Please select the person whose settings you want to delete."), msgOKOnly,
                 title());
        if (!self)
            return;
        lstUserNames->setFocus();
        if (lstUserNames->count() > 0)
            lstUserNames->setCurrentRow(0);
        return;
    }
    // No is the default answer: a stray Enter deletes nothing.
    const QString name = item->text();
    const int number = item->data(Qt::UserRole).toInt();
    if (myMsgBox(QStringLiteral("Are you sure you want to delete the settings for ") + name +
                     QStringLiteral("?"),
                 msgYesNo | msgDefaultButton2, title()) != msgYes ||
        !self)
        return;
    // The settings go first, whatever is answered about the tunes. A No to that later question
    // keeps only the folder.
    deleteUserSettings(number);
    if (QString::number(number) == settingsUser)
        currentUserDeleted = true;
    // Only a folder directly inside the data folder is touched;
    // a user without one has nothing to delete.
    const QString folder = userTuneFolder(name);
    bool failed = false;
    // Starts as true, so a folder without files is removed without a question. If the user keeps
    // the tunes, failed stays false and no message follows.
    bool removeTunes = true;
    if (folderHasFiles(folder)) {
        removeTunes =
            myMsgBox(name + QStringLiteral(" has some tunes in his/her folder. Do you want to delete these "
                                           "tunes?"),
                     msgYesNo | msgDefaultButton2, title()) == msgYes;
        if (!self)
            return;
    }
    if (removeTunes)
        failed = !removeTuneFolder(folder);
    // refillList has to come first: showUsersPart then sees the new number of rows and hides the
    // frame once the last user is gone.
    refillList(0);
    showUsersPart();
    // Nothing after this box touches the dialog, so no check of self is needed.
    if (failed)
        myMsgBox(QStringLiteral("Unable to remove all of the tune files from the '") + folder +
                     QStringLiteral("' folder. You will need to do this manually."),
                 msgOKOnly, title());
}

void frmUserSetup::cmdFinish_Click()
{
    personalSettings = optPersonalSettings->isChecked();
    saveSetting(QLatin1String(keys::generalSection), QLatin1String(keys::personalSettings.name),
                QLatin1String(keys::flagText(personalSettings)));
    // Two cases lead to General User: the running user was deleted, or everyone shares one set of
    // settings from now on. If General User is already running, nothing is switched.
    if ((currentUserDeleted || !personalSettings) && settingsUser != QLatin1String(keys::generalUser))
        switchToGeneralUser();
    // Comes after the switch, because the title can contain the running user's name.
    showTitle();
    // Must be set before accept(), which calls done(): there it tells Finish from a plain close.
    m_finished = true;
    accept();
}

// Finish and the close box both end up here, since QDialog routes accept() and reject() through
// done().
void frmUserSetup::done(int result)
{
    // Closed without Finish after the running user was deleted: settings
    // written later must not bring the deleted user's section back.
    if (!m_finished && currentUserDeleted && settingsUser != QLatin1String(keys::generalUser)) {
        switchToGeneralUser();
        showTitle();
    }
    SetupDialog::done(result);
}

void frmUserSetup::switchToGeneralUser()
{
    if (m_host)
        m_host->switchToUser(QLatin1String(keys::generalUser), QLatin1String(keys::generalUser));
}

void frmUserSetup::showTitle()
{
    // For a user called Anna with own settings, " (Anna)" follows the program's title. With shared
    // settings the title stands alone.
    if (m_host)
        m_host->showRunningUserTitle(
            personalSettings ? title() + QStringLiteral(" (") + userName + QStringLiteral(")") : title());
}

bool frmUserSetup::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_Y:
        choose(optPersonalSettings);
        return true;
    // N means No in this dialog, so it is taken here and does not reach the base class.
    case Qt::Key_N:
        choose(optSameSettings);
        return true;
    case Qt::Key_U:
        if (isActionable(lstUserNames))
            lstUserNames->setFocus();
        return true;
    case Qt::Key_C:
        // The key counts as handled even when the button cannot be used, so the press goes no
        // further. D works the same way.
        if (isActionable(cmdChangeUser)) {
            cmdChangeUser->setFocus();
            cmdChangeUser->click();
        }
        return true;
    case Qt::Key_D:
        if (isActionable(cmdDeleteUser)) {
            cmdDeleteUser->setFocus();
            cmdDeleteUser->click();
        }
        return true;
    case Qt::Key_F:
        cmdFinish_Click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The default button, unless another button has the focus. Delete
        // keeps the focus once the last user is gone and its frame hidden:
        // Enter then finishes.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()); b && b != cmdOK && isActionable(b))
            b->click();
        else
            cmdFinish_Click();
        return true;
    case Qt::Key_Escape:
        // No Cancel button.
        return true;
    // Back is hidden here, so its key is swallowed.
    case Qt::Key_B:
        return true;
    default:
        return SetupDialog::handleKey(event);
    }
}

} // namespace kanolu
