// The tips a new user sees: shown by the main window's load while the user
// has never left the program, stepped through and printed from the keys.
#include "box_test_support.h"
#include "core/clock.h"
#include "core/session_state.h"
#include "core/user_settings.h"
#include "dialogs_test_support.h"
#include "gui_test_support.h"
#include "help/frm_first_use.h"
#include "main_window/frm_main.h"
#include "main_window_test_support.h"
#include "support/x11_keys.h"
#include "ui/frm_my_msg_box.h"

#include <QFile>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace kanolu;
using namespace kanolu::testing;

namespace
{

// Drives the new-user tips dialog in two ways: openTips makes it directly, and makeMainWindow lets
// the main window's load bring it up when timesUsed is 0. In the second case the handler must be
// registered from the load's callback, because the dialog opens and has to be closed before the
// load ends. Handlers run inside that load, so they note what they see in locals that the test
// checks afterwards. Time comes from clockNow and printers come from a replaceable factory;
// cleanup puts both back.
void press(frmFirstUse *tips, Qt::Key key)
{
    QTest::keyClick(keyTarget(tips), key);
}

} // namespace

// Qt Test runs the private slots in the order they stand here, on a single object, with init
// before and cleanup after each test and each data row. Members therefore carry over between tests
// unless init sets them again.
class FirstUseTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> folder;
    // A member rather than a local, so that handlers running in the middle of the load can look at
    // the window through it.
    std::unique_ptr<frmMain> w;
    // Seconds, as the program's monotonic clock. It is not set back between tests; code here
    // relies only on how far it moves, not on its value.
    double clockNow = 100;

    // A dialog made and shown the way FinishFormLoad shows it.
    static std::unique_ptr<frmFirstUse> openTips()
    {
        // Returns null instead of using QVERIFY, whose bare return does not compile in a function
        // that returns a value. Callers must check the result before sending keys.
        auto tips = std::make_unique<frmFirstUse>();
        tips->show();
        tips->activateWindow();
        if (!QTest::qWaitForWindowActive(tips.get()))
            return nullptr;
        return tips;
    }

private slots:
    void init()
    {
        // Replacing the pointer also deletes the previous test's folder, so each test starts with
        // no files, which the numbered PDF names depend on.
        folder = std::make_unique<QTemporaryDir>();
        userName = QStringLiteral("General User");
        settingsUser = QStringLiteral("General User");
        userFolder = folder->path();
        showKeyboard = true;
        numberOfOctaves = 3;
        keySize = 1;
        maxKeyboardWidth = 11000;
        // The lambda reads clockNow at each call, so adding to the member is enough to move the
        // program's time on.
        setMonotonicSource([this] { return clockNow; });
    }

    void cleanup()
    {
        // The window goes first, while the clock it was made with is still in place.
        w.reset();
        setMonotonicSource({});
        // Factories set by tests capture locals by reference, so none may outlive its test.
        frmFirstUse::setPrinterFactory({});
        // Override cursors form a stack and each restore removes one, hence the loop. A cursor
        // left over would make windowReady false in a later test.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }

    void aNewUserSeesTheTipsOnceTheWindowIsReady()
    {
        timesUsed = 0;
        bool shown = false;
        bool windowReady = false;
        // Declared after the flags that the handler captures by reference, so it is destroyed
        // before them and a handler bound to it cannot write to dead locals.
        QObject context;
        // Looked for from the second half of the load, which shows them.
        makeMainWindow(w, {}, [&](frmMain &) {
            whenBoxOpens(
                [&](QDialog *box) {
                    // Another kind of box leaves shown false, and the check after the load reports
                    // it.
                    auto *tips = qobject_cast<frmFirstUse *>(box);
                    shown = tips != nullptr;
                    if (!tips)
                        return;
                    // Shown, sized and with its keyboard, but not yet loaded.
                    windowReady = w->isVisible() && w->whiteKeyWidth > 0 && !w->formLoaded &&
                                  !QApplication::overrideCursor();
                    QCOMPARE(tips->windowTitle(), QStringLiteral("Kanolu Music: New User"));
                    QCOMPARE(tips->lblWelcome->text(), QStringLiteral("Welcome to 'Kanolu Music'!"));
                    // Without this step the keys would arrive at the very time the dialog opened,
                    // when it may still be ignoring them.
                    clockNow += openingKeyGuardSecs + 0.1; // the user has read them
                    // Three presses go from page 1 to page 4 and the fourth finishes, which closes
                    // the dialog and lets the load go on.
                    for (int i = 0; i < 4; ++i)
                        press(tips, Qt::Key_N);
                },
                &context);
        });
        // Checked out here because a failed check inside the handler leaves only the handler, and
        // a box that never opened would run no check at all.
        QVERIFY(shown);
        QVERIFY(windowReady);
        QVERIFY(w->formLoaded);
    }

    // The tips open by themselves as the welcome screen closes by itself,
    // while the user may be trying out the note keys: N, F and P are
    // among them.
    void theTipsAtTheFirstStartTakeOnlyKeysPressedForThem_data()
    {
        // Strokes as X11 sends them (X11Keys::play).
        QTest::addColumn<QString>("strokes");
        // Expected results: page 1 with 0 prints means that no stroke was taken. In the last row
        // the two N presses after the pause go from page 1 to 3, and P then prints once.
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("printed");
        QTest::newRow("N held") << "N~ N~f N~ N~ N~ N~" << 1 << 0;
        QTest::newRow("F held") << "F~ F~ F~f F~ F~" << 1 << 0;
        // Each of these letters would act if it were taken: N and F step forward, and P prints
        // from page 2 on. One stroke let through would therefore show in the page or in the print
        // count.
        QTest::newRow("tapping N and P")
            << "N+ N- 0.3s P+ P- 0.3s N+ N- 0.3s P+ P- 0.3s N+ N- 0.3s P+ P- 0.3s F+ F-" << 1 << 0;
        // Let go, then pressed with the tips in view: they step and print.
        QTest::newRow("pressed after a quiet pause") << "N~ later N- N+ N- N+ N- P+ P-" << 3 << 1;
    }

    void theTipsAtTheFirstStartTakeOnlyKeysPressedForThem()
    {
        QFETCH(QString, strokes);
        QFETCH(int, page);
        QFETCH(int, printed);
        timesUsed = 0;
        int printersMade = 0;
        frmFirstUse::setPrinterFactory([&] {
            // Counts requests for a printer, so a print that was started shows even if no file
            // came of it.
            ++printersMade;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(folder->filePath(QStringLiteral("tips.pdf")));
            return printer;
        });
        X11Keys keys;
        QString closedEarly;
        int pageShown = 0;
        QObject context;
        makeMainWindow(w, {}, [&](frmMain &) {
            // Waits for the tips by type, so the handler gets a frmFirstUse and needs no cast.
            whenBoxOpensLater<frmFirstUse>(
                [&](frmFirstUse *tips) {
                    closedEarly = keys.play(tips, strokes, clockNow);
                    // Read before reject, while the dialog still exists; closing it is what lets
                    // makeMainWindow return.
                    pageShown = tips->currentPage();
                    tips->reject();
                },
                &context);
        });
        QVERIFY(w->formLoaded);
        QCOMPARE(closedEarly, QString());
        QCOMPARE(pageShown, page);
        QCOMPARE(printersMade, printed);
    }

    void aUserWhoHasLeftTheProgramBeforeSeesNoTips()
    {
        timesUsed = 1;
        bool shown = false;
        QObject context; // nothing may be left waiting for the next test's dialog
        makeMainWindow(w, {}, [&](frmMain &) {
            whenBoxOpens(
                [&shown](QDialog *box) {
                    shown = true;
                    // Closes a box that should not have come, so that the test fails on the flag
                    // instead of waiting in the load.
                    box->reject();
                },
                &context);
        });
        QVERIFY(w->formLoaded);
        QVERIFY(!shown);
    }

    void thePersonalUserIsGreetedByName()
    {
        // Set before the dialog is made, since the greeting is read without showing it.
        userName = QStringLiteral("Anna");
        frmFirstUse tips;
        QCOMPARE(tips.lblWelcome->text(), QStringLiteral("Welcome to 'Kanolu Music', Anna!"));
    }

    void theKeysStepThroughThePages()
    {
        auto tips = openTips();
        QVERIFY(tips);
        // QCOMPARE wants both sides of one type, hence the cast to the type currentPage returns.
        QCOMPARE(tips->currentPage(), int16_t(1));
        // fraPage is indexed by page number, so page 1 is fraPage[1].
        QVERIFY(tips->fraPage[1]->isVisible());
        QVERIFY(!tips->cmdBack->isEnabled());
        QVERIFY(!tips->fraPrint->isVisible());
        QVERIFY(tips->lblKeyboardShortcuts->text().startsWith(
            QStringLiteral("Just a few tips, before you get started.\n\nYou can use the mouse")));

        // No print button on page 1; Esc and F1 mean nothing here.
        for (Qt::Key key : {Qt::Key_P, Qt::Key_Escape, Qt::Key_F1})
            press(tips.get(), key);
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->currentPage(), int16_t(1));

        // F on pages 1 to 3 moves on.
        press(tips.get(), Qt::Key_F);
        QCOMPARE(tips->currentPage(), int16_t(2));
        QVERIFY(tips->fraPage[2]->isVisible() && !tips->fraPage[1]->isVisible());
        QVERIFY(tips->fraPrint->isVisible());
        // Focus has to move to Next with the page, because the Enter press further down relies on
        // it. The cast gives QCOMPARE two pointers of one type.
        QCOMPARE(tips->focusWidget(), static_cast<QWidget *>(tips->cmdNext));
        QVERIFY(tips->lblSections->text().endsWith(QStringLiteral("to activate the required command.\n\n")));

        press(tips.get(), Qt::Key_B);
        QCOMPARE(tips->currentPage(), int16_t(1));
        // Enter presses the button with the focus.
        press(tips.get(), Qt::Key_N);
        // N has just led from page 1 to 2, so Enter on the focused Next button must give 3.
        press(tips.get(), Qt::Key_Return);
        QCOMPARE(tips->currentPage(), int16_t(3));
        press(tips.get(), Qt::Key_N);
        QCOMPARE(tips->currentPage(), int16_t(4));
        // On the last page Finish takes the place of Next and also its focus, so Enter would
        // finish there.
        QVERIFY(tips->cmdFinish->isVisible() && !tips->cmdNext->isVisible());
        QCOMPARE(tips->focusWidget(), static_cast<QWidget *>(tips->cmdFinish));
        QVERIFY(tips->lblFinals->text().startsWith(QStringLiteral("Hints:\n")));

        // N on the last page finishes.
        press(tips.get(), Qt::Key_N);
        QVERIFY(!tips->isVisible());
        QCOMPARE(tips->result(), int(QDialog::Accepted));
    }

    void aPageIsPrintedToAPdf()
    {
        const QString pdf = folder->filePath(QStringLiteral("tips.pdf"));
        int printersMade = 0;
        frmFirstUse::setPrinterFactory([&] {
            ++printersMade;
            auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            return printer;
        });
        auto tips = openTips();
        QVERIFY(tips);
        press(tips.get(), Qt::Key_N);
        press(tips.get(), Qt::Key_N);
        QCOMPARE(tips->currentPage(), int16_t(3));
        // Kept to show later that the label is restored, since printing replaces its text with the
        // file's name.
        const QString before = tips->lblPrint->text();
        QCOMPARE(before,
                 QStringLiteral("Press this button if you want to print the instructions on this page:"));
        QCOMPARE(tips->pageLines(3).size(), 9);

        press(tips.get(), Qt::Key_P);
        QCOMPARE(printersMade, 1);
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("%PDF"));
        // A PDF ends with this marker, so finding it shows that the file was complete when the key
        // press returned. Trimming drops a line end after it.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        // The welcome line in bold and the page's lines in normal weight.
        QVERIFY(bytes.contains("/BaseFont /LiberationSans-Bold"));
        // The line end matters: without it the search would also match the bold font's name and
        // prove nothing about the normal one.
        QVERIFY(bytes.contains("/BaseFont /LiberationSans\n"));
        QCOMPARE(tips->lblPrint->text(), QStringLiteral("Instructions printed to the file '") + pdf + "'.");
        QVERIFY(tips->isVisible());

        // The label reads as before once the page changes.
        press(tips.get(), Qt::Key_N);
        QCOMPARE(tips->lblPrint->text(), before);
    }

    void withoutAPrinterEveryPrintKeepsAFileOfItsOwn()
    {
        // No factory is set here, so the dialog chooses its own output, and with a real default
        // printer the test would print on paper.
        if (!QPrinterInfo::defaultPrinter().isNull())
            QSKIP("this computer has a printer");
        // A file the user already has under the first name stays as it is.
        const QString taken = folder->filePath(QStringLiteral("Kanolu Music tips 1.pdf"));
        {
            QFile f(taken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("the user's own");
        }
        auto tips = openTips();
        QVERIFY(tips);
        QStringList told;
        press(tips.get(), Qt::Key_N);
        // The keys print page 2, then page 3, then page 2 again, so printing a page twice must
        // also give a new file. The label is read right after each P because a page change resets
        // it.
        for (const Qt::Key key : {Qt::Key_P, Qt::Key_N, Qt::Key_P, Qt::Key_B, Qt::Key_P}) {
            press(tips.get(), key);
            if (key == Qt::Key_P)
                told << tips->lblPrint->text();
        }
        QStringList files;
        // Number 1 is taken by the user's file, so the three prints must use 2, 3 and 4.
        for (int n = 2; n <= 4; ++n)
            files << folder->filePath(QStringLiteral("Kanolu Music tips %1.pdf").arg(n));
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(told[i], QStringLiteral("Instructions printed to the file '") + files[i] + "'.");
            QFile pdf(files[i]);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            QVERIFY(pdf.readAll().trimmed().endsWith("%%EOF"));
        }
        QFile own(taken);
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), QByteArray("the user's own"));
    }

    void aFailedPrintKeepsTheTipsOpen()
    {
        // A null printer stands for a print that cannot start.
        frmFirstUse::setPrinterFactory([] { return std::unique_ptr<QPrinter>(); });
        auto tips = openTips();
        QVERIFY(tips);
        press(tips.get(), Qt::Key_N);
        const QString before = tips->lblPrint->text();
        // Must exist before P is pressed, as the message box opens during that press and would
        // otherwise wait for an answer.
        MessageBoxAnswerer boxes;
        press(tips.get(), Qt::Key_P);
        QCOMPARE(boxes.messages, QStringList{QStringLiteral("The instructions could not be printed.")});
        QVERIFY(tips->isVisible());
        QCOMPARE(tips->lblPrint->text(), before);
        QCOMPARE(tips->currentPage(), int16_t(2));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
KANOLU_GUI_TEST_MAIN(FirstUseTest)
#include "first_use_test.moc"
