// The default folder for tunes, driven from the Setup menu: what OK stores
// and makes for a typed or chosen folder, the question before a folder is
// made, and the paths it refuses.
#include "box_test_support.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "main_window/frm_main.h"
#include "platform/settings_store.h"
#include "setup/frm_data_dir.h"
#include "setup_dialogs_test_support.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

QString storedFolder()
{
    return getSetting(QLatin1String(keys::generalSection), QLatin1String(keys::dataFolder),
                      QStringLiteral("<none>"));
}

} // namespace

// Most tests go through typeAndEnter, which opens the dialog, enters a path, answers the message
// boxes and leaves the dialog closed; the tree tests open it from the menu themselves. The results
// are then read from the stored setting, the folder globals and the disk. All paths lie under a
// temporary folder that init renews.
class DataDirSetupTest : public SetupDialogTestBase
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;

    // Usable once init has made root. It builds the path without creating anything or checking
    // that it exists.
    QString at(const QString &name) const { return root->filePath(name); }

    // Types the path in place of the text box's and presses Enter.
    void typeAndEnter(const QString &path, int16_t answer = msgOK, QStringList *asked = nullptr)
    {
        openFromMenu<frmDataDir>(w->mnuSetupDataDir, [&](frmDataDir &dialog) {
            frmDataDir *d = &dialog;
            QCOMPARE(d->windowTitle(), QStringLiteral("Kanolu Music: Default Folder for Your Tunes"));
            QCOMPARE(helpTopic, int16_t(671));
            // The text box starts on the data folder, all of it selected.
            QCOMPARE(d->txtPath->text(), QDir::cleanPath(dataFolder));
            // With the old path selected, the first key typed replaces it; otherwise the new path
            // would be added to its end.
            QVERIFY(d->txtPath->hasSelectedText());
            {
                // Lives just for the Enter below, so it answers the boxes which that key brings
                // up. Its messages have to be copied before the block ends.
                MessageBoxAnswerer answers(answer);
                QTest::keyClicks(keyTarget(d), path);
                QTest::keyClick(keyTarget(d), Qt::Key_Return);
                // The list is replaced, not added to, so a test can pass the same one to several
                // calls and count the latest messages alone.
                if (asked)
                    *asked = answers.messages;
            }
            // Still open means the path was refused or the question was answered No. The user must
            // be able to correct the path at once, and Escape then closes the dialog so that the
            // menu call can return.
            if (d->isVisible()) {
                QCOMPARE(d->focusWidget(), static_cast<QWidget *>(d->txtPath));
                QTest::keyClick(keyTarget(d), Qt::Key_Escape);
            }
        });
    }

private slots:
    void initTestCase()
    {
        buildMainWindow([] { showTimeKeepButtons = false; });
        QVERIFY(w->mnuSetupDataDir->isEnabled());
    }

    void cleanupTestCase() { closeMainWindow(); }

    void init()
    {
        // A new folder for each test and each data row. Replacing the pointer deletes the previous
        // folder with all that the last test made in it.
        root = std::make_unique<QTemporaryDir>();
        // Only old itself is made, not old/Ann, so theSameFolderStoresAndMakesNothing can tell
        // whether the dialog made the user's folder.
        QVERIFY(QDir().mkpath(at(QStringLiteral("old"))));
        dataFolder = at(QStringLiteral("old")) + QLatin1Char('/');
        userName = QStringLiteral("Ann");
        userFolder = at(QStringLiteral("old/Ann"));
        openFolder = saveFolder = userFolder;
        // Without this, a folder stored by the test before would hide the case in which nothing is
        // stored.
        deleteSetting(QLatin1String(keys::generalSection), QLatin1String(keys::dataFolder));
        activateMainWindow();
    }

    void theSameFolderStoresAndMakesNothing()
    {
        // The data folder typed again, so OK has nothing to change: no setting is written, and the
        // missing user folder is not made either.
        typeAndEnter(at(QStringLiteral("old/")));
        QCOMPARE(storedFolder(), QStringLiteral("<none>"));
        QVERIFY(!QDir(at(QStringLiteral("old/Ann"))).exists());
    }

    void anExistingFolderIsStoredWithItsUserFolders_data()
    {
        // All three spellings must end as the same stored path, the folder new with one separator
        // at its end.
        QTest::addColumn<QString>("typed");
        QTest::newRow("without separator") << "new";
        QTest::newRow("with separator") << "new/";
        QTest::newRow("blanks round it") << "new  ";
    }

    void anExistingFolderIsStoredWithItsUserFolders()
    {
        QFETCH(QString, typed);
        QVERIFY(QDir().mkpath(at(QStringLiteral("new"))));
        QStringList asked;
        typeAndEnter(root->path() + QLatin1Char('/') + typed, msgOK, &asked);
        // The folder is there already, so no question may come up; any message box would have been
        // recorded in this list.
        QVERIFY(asked.isEmpty());
        const QString expected = at(QStringLiteral("new")) + QLatin1Char('/');
        QCOMPARE(storedFolder(), expected);
        QCOMPARE(dataFolder, expected);
        QVERIFY(QDir(at(QStringLiteral("new/Ann"))).exists());
        // A new data folder gets the current user's folder and the General User one, though the
        // user here is Ann.
        QVERIFY(QDir(at(QStringLiteral("new/General User"))).exists());
        // The three working folders follow the data folder at once, so opening and saving do not
        // go on using old/Ann.
        QCOMPARE(userFolder, at(QStringLiteral("new/Ann")));
        QCOMPARE(openFolder, userFolder);
        QCOMPARE(saveFolder, userFolder);
    }

    void aMissingFolderIsMadeOnlyAfterYes()
    {
        QStringList asked;
        typeAndEnter(at(QStringLiteral("made")), msgNo, &asked);
        // The whole question is compared, including the path as it was typed, without the
        // separator that is added when it is stored.
        QCOMPARE(asked,
                 QStringList{QStringLiteral("The folder ") + at(QStringLiteral("made")) +
                             QStringLiteral(" does not exist. Would you like the folder to be created?")});
        QCOMPARE(storedFolder(), QStringLiteral("<none>"));
        QVERIFY(!QDir(at(QStringLiteral("made"))).exists());

        // This call passes no list, so asked keeps the message from the No above until the next
        // call replaces it.
        typeAndEnter(at(QStringLiteral("made")), msgYes);
        QCOMPARE(storedFolder(), at(QStringLiteral("made")) + QLatin1Char('/'));
        QVERIFY(QDir(at(QStringLiteral("made/Ann"))).exists());
        // Names differing only in case are different folders.
        typeAndEnter(at(QStringLiteral("MADE")), msgNo, &asked);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(storedFolder(), at(QStringLiteral("made")) + QLatin1Char('/'));
    }

    void foldersThatCannotBeUsedAreRefused()
    {
        QStringList asked;
        // The parent a is missing too. Yes to the question leads to a second box, the failure, as
        // the dialog does not make the folders above the one typed.
        typeAndEnter(at(QStringLiteral("a/b")), msgYes, &asked);
        QCOMPARE(asked.size(), 2);
        // Only the start is compared; any text after the path is left free.
        QVERIFY(asked[1].startsWith(QStringLiteral("Unable to create folder ") + at(QStringLiteral("a/b"))));
        // A relative path brings up a single message, and answering it with Yes still stores
        // nothing.
        typeAndEnter(QStringLiteral("relative/folder"), msgYes, &asked);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(storedFolder(), QStringLiteral("<none>"));
        QCOMPARE(dataFolder, at(QStringLiteral("old")) + QLatin1Char('/'));
    }

    // The tree opens on the data folder, in view, however deep it lies and
    // however many folders stand beside it.
    void theTreeOpensOnTheCurrentFolder()
    {
        const QString deep = at(QStringLiteral("a/b/c/d/e"));
        // Makes 00 to 39, which with tunes gives the 41 rows waited for below. Digits sort before
        // letters, so tunes comes last and the tree has to scroll to show it.
        for (int i = 0; i < 40; ++i)
            QVERIFY(QDir().mkpath(deep + QStringLiteral("/%1").arg(i, 2, 10, QLatin1Char('0'))));
        QVERIFY(QDir().mkpath(deep + QStringLiteral("/tunes")));
        dataFolder = deep + QStringLiteral("/tunes/");
        // Shows that the steps below were reached: a dialog that did not open would otherwise let
        // the test pass with nothing checked.
        bool ran = false;
        // The folders are read in while the box is open: the box waits
        // longer than the reads may take.
        whenBoxOpensLater<frmDataDir>([&](frmDataDir *d) {
            ran = true;
            const auto inView = [d, &deep] {
                // Looked up again at each try, since rows still being read in can change where the
                // folder stands.
                const QModelIndex folder = d->folders->index(deep + QStringLiteral("/tunes"));
                return folder.isValid() && d->dirDirs->currentIndex() == folder &&
                       d->dirDirs->viewport()->rect().contains(d->dirDirs->visualRect(folder));
            };
            // Once the folders beside it have been read in, which moves it.
            QTRY_COMPARE(d->folders->rowCount(d->folders->index(deep)), 41);
            QTRY_VERIFY(inView());
            // Placing the tree on the folder must leave the text box holding the same path,
            // without the separator that dataFolder ends with.
            QCOMPARE(d->txtPath->text(), deep + QStringLiteral("/tunes"));
            QTest::keyClick(keyTarget(d), Qt::Key_Escape);
        });
        // Returns once the dialog has closed, so the locals that the steps use by reference are
        // still alive while they run.
        w->mnuSetupDataDir->trigger();
        QVERIFY(ran);
    }

    void aFolderChosenInTheTreeTakesTheTextBox()
    {
        QVERIFY(QDir().mkpath(at(QStringLiteral("old/inner"))));
        bool ran = false;
        whenBoxOpens([&](QDialog *box) {
            auto *d = qobject_cast<frmDataDir *>(box);
            // A failed check returns from this function alone, before ran is set, so the check of
            // ran after the menu call fails as well.
            QVERIFY(d);
            QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget *>(d));
            ran = true;
            QCOMPARE(d->driveOf(at(QStringLiteral("old"))), d->driveOf(root->path()));
            // The drive list starts on the drive that holds the data folder.
            QCOMPARE(d->drvDrives->currentText(), d->driveOf(at(QStringLiteral("old"))));
            const QModelIndex inner = d->folders->index(at(QStringLiteral("old/inner")));
            QVERIFY(inner.isValid());
            // Choosing in the tree fills the text box, and Enter then takes the path from there,
            // as if it had been typed.
            d->dirDirs->setCurrentIndex(inner);
            QCOMPARE(d->txtPath->text(), at(QStringLiteral("old/inner")));
            QTest::keyClick(keyTarget(d), Qt::Key_Return);
        });
        w->mnuSetupDataDir->trigger();
        QVERIFY(ran);
        // The chosen path gets its closing separator when it is stored, just as a typed one does.
        QCOMPARE(storedFolder(), at(QStringLiteral("old/inner")) + QLatin1Char('/'));
    }
};

KANOLU_GUI_TEST_MAIN(DataDirSetupTest)
#include "data_dir_setup_test.moc"
