// The user set-up, driven by its keys from the Setup menu: renaming a user
// moves their tune folder and settings (and the running user with them),
// deleting asks with No as the answer Enter gives and never reaches
// outside the data folder, and Finish switching the program to General
// User with General User's own options.
#include "box_test_support.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_user_setup.h"
#include "setup_dialogs_test_support.h"
#include "ui/common_module.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

const QString users = QLatin1String(keys::usersSection);

// Makes a small file that is not empty. The folder must exist already, since opening a file for
// writing does not create one.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("MThd");
}

// Answers the program's messages that open one after another, each with
// its key, keeping their texts.
void answerInTurn(QStringList *texts, QList<Qt::Key> keys)
{
    if (keys.isEmpty())
        return;
    // Each answer sets up the next one before it presses its own key. The key press can open the
    // following message before it returns, and that message would otherwise find nobody waiting.
    // The list of texts must outlive the last answer.
    whenBoxOpensLater<frmMyMsgBox>([texts, keys](frmMyMsgBox *box) mutable {
        *texts << msgText;
        const Qt::Key now = keys.takeFirst();
        answerInTurn(texts, keys);
        QTest::keyClick(keyTarget(box), now);
    });
}

// Types the answer into the input box; a message may follow.
void typeName(const QString &name)
{
    // Only waits for the input box, so it has to be called before the key that opens the box.
    // Return accepts the typed name.
    whenBoxOpensLater<frmMyInputBox>([name](frmMyInputBox *box) {
        QTest::keyClicks(keyTarget(box), name);
        QTest::keyClick(keyTarget(box), Qt::Key_Return);
    });
}

} // namespace

class UserSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;

    QString folder(const QString &name) const { return QDir(dataFolder).filePath(name); }

    // Each test ends its act by finishing the dialog, with the F key or Enter, so the checks after
    // this call see the settings and folders as the dialog left them.
    void withDialog(const std::function<void(frmUserSetup &)> &act) { openFromMenu(w->mnuSetupUsers, act); }

    static QStringList listed(frmUserSetup &d)
    {
        QStringList names;
        for (int i = 0; i < d.lstUserNames->count(); ++i)
            names << d.lstUserNames->item(i)->text();
        return names;
    }

private slots:
    void initTestCase()
    {
        // The main window is built once and shared by the tests. It starts without the
        // time-keeping buttons, so a later test can see them appear when General User's options
        // are taken on.
        buildMainWindow([] { showTimeKeepButtons = false; });
        QVERIFY(w->mnuSetupUsers->isEnabled());
    }

    void cleanupTestCase() { closeMainWindow(); }

    // Ann (1, running, one tune) and Bob (2, no tunes).
    void init()
    {
        // Replacing the pointer also removes the previous test's temporary folder, so every test
        // starts from the same tree of folders.
        root = std::make_unique<QTemporaryDir>();
        dataFolder = root->filePath(QStringLiteral("data")) + QLatin1Char('/');
        // The settings outlive a single test. The sections are emptied before the two users are
        // written, or names and options from the test before would show up in the list.
        deleteSetting(users);
        for (const QString &s : {QStringLiteral("Settings1"), QStringLiteral("Settings2"),
                                 QStringLiteral("SettingsGeneral User")})
            deleteSetting(s);
        saveSetting(users, QStringLiteral("1"), QStringLiteral("Ann"));
        saveSetting(users, QStringLiteral("2"), QStringLiteral("Bob"));
        for (const char *name : {"Ann", "Bob", "General User"})
            QVERIFY(QDir().mkpath(folder(QLatin1String(name))));
        touch(folder(QStringLiteral("Ann/song.mid")));
        // Sets the program's state as if Ann had been chosen at the start. It has to be done each
        // time, because some tests leave General User or a renamed user running.
        personalSettings = true;
        userName = QStringLiteral("Ann");
        settingsUser = QStringLiteral("1");
        userFolder = folder(QStringLiteral("Ann"));
        openFolder = saveFolder = userFolder;
        activateMainWindow();
    }

    void deleteAsksWithNoAsTheDefault()
    {
        QStringList asked;
        withDialog([&](frmUserSetup &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Kanolu Music: User Setup"));
            QCOMPARE(helpTopic, int16_t(661));
            QVERIFY(d.optPersonalSettings->isChecked());
            QCOMPARE(listed(d), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
            // The answer is set up before the D key, as the key press does not return until the
            // question has been answered. Return takes the default button, and the unchanged list
            // shows that this was No.
            answerInTurn(&asked, {Qt::Key_Return});
            key(d, Qt::Key_D);
            QCOMPARE(listed(d).size(), 2);
            key(d, Qt::Key_F);
        });
        QCOMPARE(asked, QStringList{QStringLiteral("Are you sure you want to delete the settings for Ann?")});
        QCOMPARE(getSetting(users, QStringLiteral("1")), QStringLiteral("Ann"));
        QVERIFY(QFile::exists(folder(QStringLiteral("Ann/song.mid"))));
    }

    void deletingUsersAndTheirTunes()
    {
        // Gives Bob a settings section of his own, so that its removal together with him can be
        // seen below.
        saveSetting(QStringLiteral("Settings2"), QStringLiteral("ShowKeyboard"), QStringLiteral("0"));
        // General User's own options, which the program takes on below.
        saveSetting(QStringLiteral("SettingsGeneral User"), QStringLiteral("ShowTimeKeepButtons"),
                    QStringLiteral("1"));
        QStringList asked;
        withDialog([&](frmUserSetup &d) {
            // Bob has no tunes: his empty folder goes without a question.
            d.lstUserNames->setCurrentRow(1);
            answerInTurn(&asked, {Qt::Key_Y});
            key(d, Qt::Key_D);
            QCOMPARE(listed(d), QStringList{QStringLiteral("Ann")});
            // Ann's tunes are kept on No, her settings go.
            answerInTurn(&asked, {Qt::Key_Y, Qt::Key_N});
            // No row is chosen here: with Bob gone, the deletion goes to Ann, the only user left.
            key(d, Qt::Key_D);
            QVERIFY(listed(d).isEmpty());
            QVERIFY(!d.fraChangeDelete->isVisible());
            // Enter finishes, though the hidden Delete still has the focus.
            key(d, Qt::Key_Return);
            QVERIFY(!d.isVisible());
        });
        // One question for Bob and two for Ann, since only her folder holds tunes.
        QCOMPARE(asked.size(), 3);
        QCOMPARE(asked[2],
                 QStringLiteral("Ann has some tunes in his/her folder. Do you want to delete these tunes?"));
        QVERIFY(getAllSettings(users).empty());
        QVERIFY(getAllSettings(QStringLiteral("Settings2")).empty());
        QVERIFY(!QDir(folder(QStringLiteral("Bob"))).exists());
        QVERIFY(QFile::exists(folder(QStringLiteral("Ann/song.mid"))));
        // The running user was deleted: the program goes on as General User.
        QCOMPARE(userName, QStringLiteral("General User"));
        QCOMPARE(settingsUser, QStringLiteral("General User"));
        QCOMPARE(userFolder, folder(QStringLiteral("General User")));
        QCOMPARE(w->windowTitle(), QStringLiteral("Kanolu Music (General User)"));
        // The window was built with this option off, so finding it on proves that General User's
        // stored options were loaded and applied, not just the name changed.
        QVERIFY(showTimeKeepButtons);
        QVERIFY(w->fraKeepingTime->isVisible());
        // Put back because the window is shared: init sets the user and the folders again, but not
        // this option.
        showTimeKeepButtons = false;
        w->applyTimeKeepOption();
    }

    void deletingNeverReachesOutsideTheDataFolder()
    {
        // A damaged "Users" entry whose name leads out of the data folder.
        const QString outside = root->filePath(QStringLiteral("outside"));
        // The folder lies next to the data folder under the same root, so "../outside" taken from
        // the data folder leads to this very place.
        QVERIFY(QDir().mkpath(outside));
        touch(outside + QStringLiteral("/keep.txt"));
        // Written directly to the settings, since the dialog refuses a name with a slash in it.
        saveSetting(users, QStringLiteral("3"), QStringLiteral("../outside"));
        QStringList asked;
        withDialog([&](frmUserSetup &d) {
            d.lstUserNames->setCurrentRow(2);
            answerInTurn(&asked, {Qt::Key_Y});
            key(d, Qt::Key_D);
            // The damaged entry itself does go from the list, leaving two of the three users. Only
            // the folder it points to is left alone.
            QCOMPARE(listed(d).size(), 2);
            key(d, Qt::Key_F);
        });
        // Just the question about the settings: the one about tunes is not asked, although the
        // folder holds a file.
        QCOMPARE(asked.size(), 1);
        QVERIFY(QFile::exists(outside + QStringLiteral("/keep.txt")));
    }

    void renamingMovesTheFolderAndTheRunningUser()
    {
        const QString oldTune = folder(QStringLiteral("Ann/song.mid"));
        // Two recent tunes, one inside Ann's folder and one elsewhere. The rename has to change
        // the path of the first and leave the second as it is.
        saveSetting(QStringLiteral("Settings1"), QStringLiteral("RecentTune1"), oldTune);
        saveSetting(QStringLiteral("Settings1"), QStringLiteral("RecentTune2"),
                    QStringLiteral("/elsewhere/x.mid"));
        tuneFileName = oldTune;
        QStringList asked;
        withDialog([&](frmUserSetup &d) {
            // Refused: the same name in other letters, General User, another
            // user's name, a name that is not one plain folder name.
            for (const char *name : {"ANN", "general user", "bob", "a/b"}) {
                // Set up in the order the boxes open: first the input box, then the message that
                // refuses the name. "ANN" brings no message, as it is still the user's own name,
                // so three messages come from four tries.
                typeName(QLatin1String(name));
                if (QLatin1String(name) != QLatin1String("ANN"))
                    answerInTurn(&asked, {Qt::Key_Return});
                key(d, Qt::Key_C);
                // Waits until no box but the dialog itself is open, so that the answers for the
                // next name do not meet a box that is still closing.
                QTRY_VERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &d);
            }
            QCOMPARE(asked.size(), 3);
            QCOMPARE(
                asked[0],
                QStringLiteral("This name is already being used. Please type another name into the box."));
            QCOMPARE(listed(d), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
            // The spaces around the name are dropped: "  Anna " is listed, stored and used for the
            // folder as "Anna".
            typeName(QStringLiteral("  Anna "));
            key(d, Qt::Key_C);
            QCOMPARE(listed(d), (QStringList{QStringLiteral("Anna"), QStringLiteral("Bob")}));
            key(d, Qt::Key_F);
        });
        QCOMPARE(getSetting(users, QStringLiteral("1")), QStringLiteral("Anna"));
        QVERIFY(QFile::exists(folder(QStringLiteral("Anna/song.mid"))));
        QVERIFY(!QDir(folder(QStringLiteral("Ann"))).exists());
        QCOMPARE(userName, QStringLiteral("Anna"));
        QCOMPARE(userFolder, folder(QStringLiteral("Anna")));
        QCOMPARE(openFolder, userFolder);
        QCOMPARE(tuneFileName, folder(QStringLiteral("Anna/song.mid")));
        QCOMPARE(getSetting(QStringLiteral("Settings1"), QStringLiteral("RecentTune1")),
                 folder(QStringLiteral("Anna/song.mid")));
        QCOMPARE(getSetting(QStringLiteral("Settings1"), QStringLiteral("RecentTune2")),
                 QStringLiteral("/elsewhere/x.mid"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Kanolu Music (Anna)"));
        // init does not reset the open tune's name, so it is cleared here before the next test.
        tuneFileName.clear();
    }

    void aFolderThatCannotMoveLeavesTheNameAsItWas()
    {
        // Bob's new name is taken by a folder already.
        QVERIFY(QDir().mkpath(folder(QStringLiteral("Cy"))));
        QStringList asked;
        withDialog([&](frmUserSetup &d) {
            d.lstUserNames->setCurrentRow(1);
            typeName(QStringLiteral("Cy"));
            answerInTurn(&asked, {Qt::Key_Return});
            key(d, Qt::Key_C);
            QCOMPARE(listed(d), (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
            key(d, Qt::Key_F);
        });
        QCOMPARE(asked.size(), 1);
        QVERIFY(asked[0].startsWith(QStringLiteral("Unable to change the name of Bob")));
        // The stored name and the folder have to go on matching, so when the folder cannot move,
        // the setting must not change either.
        QCOMPARE(getSetting(users, QStringLiteral("2")), QStringLiteral("Bob"));
        QVERIFY(QDir(folder(QStringLiteral("Bob"))).exists());
    }

    void noAndFinishSwitchesToGeneralUser()
    {
        withDialog([&](frmUserSetup &d) {
            // N and Y choose whether personal settings are used, and the part for changing and
            // deleting users is shown only with Yes. The last N is the choice that Enter then
            // finishes with.
            key(d, Qt::Key_N);
            QVERIFY(!d.fraChangeDelete->isVisible());
            key(d, Qt::Key_Y);
            QVERIFY(d.fraChangeDelete->isVisible());
            key(d, Qt::Key_N);
            key(d, Qt::Key_Return);
        });
        QVERIFY(!personalSettings);
        QCOMPARE(getSetting(QLatin1String(keys::generalSection), QStringLiteral("PersonalSettings")),
                 QStringLiteral("0"));
        QCOMPARE(userName, QStringLiteral("General User"));
        // With personal settings off the title carries no user name. After the running user is
        // deleted with them still on, it reads "Kanolu Music (General User)" instead.
        QCOMPARE(w->windowTitle(), QStringLiteral("Kanolu Music"));
    }
};

KANOLU_GUI_TEST_MAIN(UserSetupTest)
#include "user_setup_test.moc"
