// The user-name dialog at start-up: choosing a known user, typing a new one,
// the names it refuses, and what it leaves in the settings.
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "platform/settings_store.h"
#include "ui/dialog_support.h"
#include "setup/frm_get_user_name.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Runs the user-name dialog against a users section that each test fills through setUsers, then
// compares three results: userName, settingsUser and the stored section. The dialog starts with a
// list of known users, or in typing mode when there are none, and keys lead from one to the other.
// A known user changes only the two globals, a new one also adds an entry, and leaving without OK
// gives the general user. The last test spoils the settings file, so the order of the tests
// matters.
const QString users = QLatin1String(keys::usersSection);
const QString general = QLatin1String(keys::generalUser);

// Replaces the whole section: the number becomes the key and the name its value. A failed QVERIFY
// returns only from this helper, so the calling test runs on, though marked as failed.
void setUsers(const QList<QPair<int, QString>> &list)
{
    deleteSetting(users);
    for (const auto &[number, name] : list)
        QVERIFY(saveSetting(users, QString::number(number), name));
}

// A map sorts by key, so two snapshots compare equal whatever order the settings come in.
QMap<QString, QString> storedUsers()
{
    QMap<QString, QString> m;
    for (const auto &[k, v] : getAllSettings(users))
        m.insert(k, v);
    return m;
}

} // namespace

// There is no cleanup slot: init resets the shared state before each test and data row, and the
// dialogs are locals that end with their test.
class GetUserNameTest : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A marker that is neither a stored user nor the general user, so a test can tell whether
        // the dialog has set the names.
        userName = QStringLiteral("someone");
        settingsUser = QStringLiteral("someone");
        deleteSetting(users);
    }

    void firstUserIsTypedAndGetsNumberOne()
    {
        frmGetUserName dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Kanolu Music: User Name"));
        QVERIFY(showActive(&dlg));
        auto *list = dlg.lstUserNames;
        auto *text = dlg.txtUserName;
        auto *heading = dlg.lblName0;
        // With no stored users there is nothing to choose from, so the dialog skips the list and
        // the text box stands in its place.
        QVERIFY(dlg.typingMode());
        QVERIFY(!list->isVisible());
        QVERIFY(text->isVisible());
        QCOMPARE(text->pos(), list->pos());
        QCOMPARE(heading->text(), QStringLiteral("Please type in your name:"));
        // The help topic follows the mode: 322 while typing a name, 323 while choosing from the
        // list.
        QCOMPARE(helpTopic, int16_t(322));
        // Focus arrives through the event loop, so the check is repeated until it holds or times
        // out.
        QTRY_VERIFY(text->hasFocus());
        QCOMPARE(heading->palette().color(QPalette::Window), focusHeadingColour);

        // The spaces around the name must be dropped: both userName and the stored value are plain
        // "Anna".
        typeText(&dlg, QStringLiteral("  Anna  "));
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(userName, QStringLiteral("Anna"));
        QCOMPARE(settingsUser, QStringLiteral("1"));
        QCOMPARE(storedUsers(), (QMap<QString, QString>{{QStringLiteral("1"), QStringLiteral("Anna")}}));
    }

    void newUserTakesTheLowestFreeNumber_data()
    {
        // Numbers in use before the dialog opens. With 1, 2 and 4 taken the gap at 3 is filled
        // rather than 5 added; with 2 and 3 taken the new user gets 1.
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1 2 4") << QList<int>{1, 2, 4} << QStringLiteral("3");
        QTest::newRow("2 3") << QList<int>{2, 3} << QStringLiteral("1");
    }

    void newUserTakesTheLowestFreeNumber()
    {
        QFETCH(QList<int>, taken);
        QFETCH(QString, expected);
        QList<QPair<int, QString>> list;
        for (int n : taken)
            list.append({n, QStringLiteral("User%1").arg(n)});
        setUsers(list);

        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        auto *list0 = dlg.lstUserNames;
        // One row for each user and the New User entry last, so for 1, 2 and 4 there are four
        // rows.
        QCOMPARE(list0->count(), taken.size() + 1);
        QCOMPARE(list0->item(list0->count() - 1)->text(), QStringLiteral("(New User)"));
        // The number of Down presses below counts on this start: three of them go from row 0 to
        // row 3, the New User entry.
        QCOMPARE(list0->currentRow(), 0);
        QCOMPARE(helpTopic, int16_t(323));
        QTRY_VERIFY(list0->hasFocus());

        // Down to the New User entry, Enter to type a name.
        for (int i = 0; i < taken.size(); ++i)
            pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(dlg.typingMode());
        QCOMPARE(helpTopic, int16_t(322));
        QTRY_VERIFY(dlg.txtUserName->hasFocus());
        typeText(&dlg, QStringLiteral("Zed"));
        pressKey(&dlg, Qt::Key_Return);

        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, QStringLiteral("Zed"));
        QCOMPARE(settingsUser, expected);
        QCOMPARE(storedUsers().value(expected), QStringLiteral("Zed"));
        // Exactly one entry more shows that the new user did not overwrite another one.
        QCOMPARE(storedUsers().size(), taken.size() + 1);
    }

    void choosingAKnownUserWritesNothing()
    {
        setUsers({{1, QStringLiteral("Anna")}, {2, QStringLiteral("Ben")}});
        const auto before = storedUsers();
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, QStringLiteral("Ben"));
        // The number the user is stored under, not the row: Ben stands in row 1 but has number 2.
        QCOMPARE(settingsUser, QStringLiteral("2"));
        QCOMPARE(storedUsers(), before);
    }

    void clickOnTheEnterPicturePressesOK()
    {
        // Number 5 in row 0 makes a mix-up of row and stored number show.
        setUsers({{5, QStringLiteral("Anna")}});
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        auto *pic = dlg.picEnter;
        QTest::mouseClick(pic, Qt::LeftButton);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, QStringLiteral("Anna"));
        QCOMPARE(settingsUser, QStringLiteral("5"));
    }

    void refusedNamesAreAskedForAgain_data()
    {
        QTest::addColumn<QString>("typed");
        // An empty message here means that only the start of the text is checked, which these rows
        // share.
        QTest::addColumn<QString>("message");
        const QString used =
            QStringLiteral("This name is already being used. Please type another name into the box.");
        QTest::newRow("empty") << QStringLiteral("   ")
                               << QStringLiteral("Please type your name into the box.");
        // Names are compared without regard to case, so "aNNA" clashes with the stored "Anna".
        QTest::newRow("other case") << QStringLiteral("aNNA") << used;
        QTest::newRow("general user") << QStringLiteral("GENERAL user") << used;
        // The list's own entry is reserved too, since a user of that name could not be told from
        // it.
        QTest::newRow("new user entry") << QStringLiteral("(new user)") << used;
        // This row and the next two could lead out of the user's place or split into several parts
        // if used as a folder name.
        QTest::newRow("dot dot") << QStringLiteral("..") << QString();
        QTest::newRow("slash") << QStringLiteral("../elsewhere") << QString();
        QTest::newRow("backslash") << QStringLiteral("a\\b") << QString();
        // Shows that 65 characters are refused, not where the limit lies.
        QTest::newRow("too long") << QString(65, QLatin1Char('x')) << QString();
    }

    void refusedNamesAreAskedForAgain()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        setUsers({{1, QStringLiteral("Anna")}});
        const auto before = storedUsers();
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        // Anna is in row 0, so one Down reaches the New User entry and Enter switches to typing.
        pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Return);
        QVERIFY(dlg.typingMode());
        auto *text = dlg.txtUserName;
        // Set directly, so that the box holds exactly this text, whatever characters are in it.
        text->setText(typed);
        {
            // The block ends the answerer's life before Escape is pressed; that step must bring no
            // message and gets no help with one.
            MessageBoxAnswerer answerer;
            pressKey(&dlg, Qt::Key_Return);
            QCOMPARE(answerer.messages.size(), 1);
            if (!message.isEmpty())
                QCOMPARE(answerer.messages.first(), message);
            else
                QVERIFY2(answerer.messages.first().startsWith(QStringLiteral("A user name")),
                         qPrintable(answerer.messages.first()));
        }
        // A refusal keeps the dialog open with the focus back in the box, ready for another name.
        QVERIFY(dlg.isVisible());
        QTRY_VERIFY(text->hasFocus());
        QCOMPARE(storedUsers(), before);

        // Escape now: the general user, and still nothing written.
        pressKey(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, general);
        QCOMPARE(settingsUser, general);
        QCOMPARE(storedUsers(), before);
    }

    void aStoredNameThatIsNoFolderNameIsNotTaken()
    {
        // Written straight to the settings, past the checks on typed names, so the dialog has to
        // check a stored name again when it is chosen.
        setUsers({{1, QStringLiteral("../../outside")}, {2, QStringLiteral("Ben")}});
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        MessageBoxAnswerer answerer;
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(answerer.messages.size(), 1);
        QVERIFY(dlg.isVisible());
        // The marker from init is still there, so the refused name was not taken even for a moment
        // that lasted.
        QCOMPARE(userName, QStringLiteral("someone"));
        QTRY_VERIFY(dlg.lstUserNames->hasFocus());
        // The refusal leaves the list on row 0, so one Down reaches Ben.
        pressKey(&dlg, Qt::Key_Down);
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(userName, QStringLiteral("Ben"));
    }

    void noSelectionAsksForOne()
    {
        setUsers({{1, QStringLiteral("Anna")}});
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        // This clears the selection but leaves the current row as it was, so the dialog must go by
        // the selection and not by the current row.
        dlg.lstUserNames->clearSelection();
        MessageBoxAnswerer answerer;
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(answerer.messages, QStringList{QStringLiteral(
                                        "Please choose your name from the list. (If your name is not in the "
                                        "list, choose 'New User).")});
        QVERIFY(dlg.isVisible());
    }

    void closingWithoutOKGivesTheGeneralUser_data()
    {
        QTest::addColumn<bool>("typing");
        QTest::addColumn<bool>("closeBox");
        // Each row gives the mode first and then the way of closing.
        QTest::newRow("list, Escape") << false << false;
        QTest::newRow("typing, Escape") << true << false;
        QTest::newRow("typing, close box") << true << true;
    }

    void closingWithoutOKGivesTheGeneralUser()
    {
        QFETCH(bool, typing);
        QFETCH(bool, closeBox);
        setUsers({{1, QStringLiteral("Anna")}});
        const auto before = storedUsers();
        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        if (typing) {
            pressKey(&dlg, Qt::Key_Down);
            pressKey(&dlg, Qt::Key_Return);
            // A name typed but not confirmed must be dropped: Carl may appear neither in userName
            // nor in the settings.
            typeText(&dlg, QStringLiteral("Carl"));
        }
        // The two ways out reach the dialog by different events, one as a window close and one as
        // a key, and must end alike.
        if (closeBox)
            dlg.close();
        else
            pressKey(&dlg, Qt::Key_Escape);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, general);
        QCOMPARE(settingsUser, general);
        QCOMPARE(storedUsers(), before);
    }

    // Must stay last: it leaves the settings file unwritable.
    void aNewUserThatCannotBeStoredContinuesAsTheGeneralUser()
    {
        setUsers({});
        // Writes out what is pending first, so that the dialog's own save is the one that meets
        // the blocked path.
        QVERIFY(syncSettings());
        // Where the settings file should be written stands a folder instead.
        const QString path = settingsFilePath();
        // A folder cannot be made where a file of that name stands, so the file goes first.
        QFile::remove(path);
        QVERIFY(QDir().mkpath(path));

        frmGetUserName dlg;
        QVERIFY(showActive(&dlg));
        // No users are stored, so the dialog is already in typing mode and takes the name at once.
        typeText(&dlg, QStringLiteral("Anna"));
        MessageBoxAnswerer answerer;
        pressKey(&dlg, Qt::Key_Return);
        QCOMPARE(answerer.messages.size(), 1);
        QVERIFY2(answerer.messages.first().startsWith(QStringLiteral("Unable to save the new user 'Anna'")),
                 qPrintable(answerer.messages.first()));
        // Unlike a refused name, a failed save closes the dialog, since typing another name would
        // not help; the user goes on as the general user.
        QVERIFY(!dlg.isVisible());
        QCOMPARE(userName, general);
        QCOMPARE(settingsUser, general);
    }
};

KANOLU_GUI_TEST_MAIN(GetUserNameTest)
#include "get_user_name_test.moc"
