// The input box: the default shown selected, Enter and Esc, the answer as
// typed, and boxes closed by other means.
#include "box_test_support.h"
#include "gui_test_support.h"
#include "platform/display.h"
#include "support/x11_keys.h"
#include "ui/common_module.h"
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace kanolu;
using kanolu::testing::keyTarget;
using kanolu::testing::whenBoxOpens;
using kanolu::testing::X11Keys;

namespace
{

frmMyInputBox *asInputBox(QDialog *d)
{
    // Gives null when the open dialog is of another class.
    return qobject_cast<frmMyInputBox *>(d);
}

// Steps on an open box: "type:TEXT", Enter, Esc, Tab, clickOK, clickCancel.
void perform(frmMyInputBox *box, const QStringList &steps)
{
    for (const QString &step : steps) {
        // A step may close the box; the steps after it are then dropped instead of being sent to a
        // closed window.
        if (!box->isVisible())
            return;
        // Looked up again for each step, because Tab moves the focus and the next key must follow
        // it.
        QWidget *target = keyTarget(box);
        // mid(5) cuts off the five characters of "type:" and keeps the rest as it is, so "type:
        // 3.4 " types "  3.4 " with its spaces. A step that matches no branch does nothing.
        if (step.startsWith(QLatin1String("type:")))
            QTest::keyClicks(target, step.mid(5));
        else if (step == QLatin1String("Enter"))
            QTest::keyClick(target, Qt::Key_Return);
        else if (step == QLatin1String("Esc"))
            QTest::keyClick(target, Qt::Key_Escape);
        else if (step == QLatin1String("Tab"))
            QTest::keyClick(target, Qt::Key_Tab);
        else if (step == QLatin1String("clickOK"))
            QTest::mouseClick(box->okButton(), Qt::LeftButton);
        else if (step == QLatin1String("clickCancel"))
            QTest::mouseClick(box->cancelButton(), Qt::LeftButton);
    }
}

} // namespace

class InputBoxTest : public QObject
{
    Q_OBJECT
private slots:
    void answersAsTyped_data();
    void answersAsTyped();
    void opensWithTheDefaultSelected();
    void closingOtherwiseAnswersEmpty_data();
    void closingOtherwiseAnswersEmpty();
    void messageBoxInsideKeepsTheAnswer();
    void aKeyHeldAsItOpensTypesNothing();
    void layoutIsFixed();
};

void InputBoxTest::answersAsTyped_data()
{
    // The column names and types must match the QFETCH lines of answersAsTyped, which runs once
    // for each row.
    QTest::addColumn<QString>("defaultText");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("answer");

    QTest::newRow("Enter alone gives the default") << "12.5" << QStringList{"Enter"} << "12.5";
    // The default opens selected, so the first character typed replaces it: "12.5" becomes "7",
    // not "12.57".
    QTest::newRow("typing replaces the default") << "12.5" << QStringList{"type:7", "Enter"} << "7";
    QTest::newRow("untrimmed") << "" << QStringList{"type:  3.4 ", "Enter"} << "  3.4 ";
    QTest::newRow("Esc cancels") << "12.5" << QStringList{"type:7", "Esc"} << "";
    QTest::newRow("OK with nothing typed") << "" << QStringList{"clickOK"} << "";
    QTest::newRow("OK button") << "" << QStringList{"type:90", "clickOK"} << "90";
    QTest::newRow("Cancel button") << "5" << QStringList{"clickCancel"} << "";
    // Tab goes from the input to Cancel and then to OK. Two Tabs and Enter therefore accept the 5,
    // while one Tab and Enter, in the next row, cancels although OK is the default button.
    QTest::newRow("Enter on OK") << "5" << QStringList{"Tab", "Tab", "Enter"} << "5";
    QTest::newRow("Enter on Cancel") << "5" << QStringList{"Tab", "Enter"} << "";
}

void InputBoxTest::answersAsTyped()
{
    QFETCH(QString, defaultText);
    QFETCH(QStringList, steps);
    QFETCH(QString, answer);

    // A leftover answer is planted so that the rows expecting an empty result show that it was
    // overwritten, not merely never set.
    inputResult = QStringLiteral("previous");
    // The steps must be registered first, as myInputBox returns only once the box has closed.
    whenBoxOpens([steps](QDialog *d) { perform(asInputBox(d), steps); });
    const QString got = myInputBox(QStringLiteral("Go to time (0 - 300 seconds)"),
                                   QStringLiteral("Kanolu Music"), defaultText);
    QCOMPARE(got, answer);
    // The answer comes back twice, as the return value and in inputResult, and the two must agree.
    // The prompt, title and default also stay readable in their globals after the box has gone.
    QCOMPARE(inputResult, answer);
    QCOMPARE(msgText, QStringLiteral("Go to time (0 - 300 seconds)"));
    QCOMPARE(msgTitle, QStringLiteral("Kanolu Music"));
    QCOMPARE(inputDefault, defaultText);
}

void InputBoxTest::opensWithTheDefaultSelected()
{
    QString selected;
    bool inputFocused = false;
    QString title;
    // The state is only recorded here and compared after the box has closed. A failed check
    // returns from the function it stands in, so inside this lambda it would skip the Esc that
    // ends the box.
    whenBoxOpens([&](QDialog *d) {
        auto *box = asInputBox(d);
        selected = box->input()->selectedText();
        inputFocused = box->input()->hasFocus();
        title = box->windowTitle();
        perform(box, {QStringLiteral("Esc")});
    });
    myInputBox(QStringLiteral("Add space"), QStringLiteral("Kanolu Music"), QStringLiteral("2 beats"));
    // The selected text equals the whole default, so nothing of it is left outside the selection.
    QCOMPARE(selected, QStringLiteral("2 beats"));
    QVERIFY(inputFocused);
    QCOMPARE(title, QStringLiteral("Kanolu Music"));
}

void InputBoxTest::closingOtherwiseAnswersEmpty_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("window closed") << "close";
    QTest::newRow("rejected") << "reject";
    QTest::newRow("hidden") << "hide";
}

void InputBoxTest::closingOtherwiseAnswersEmpty()
{
    QFETCH(QString, how);

    // A first box is answered with 42, so inputResult holds an old answer that the second box must
    // not hand back.
    whenBoxOpens([](QDialog *d) {
        perform(asInputBox(d), {QStringLiteral("type:42"), QStringLiteral("Enter")});
    });
    QCOMPARE(myInputBox(QStringLiteral("First")), QStringLiteral("42"));

    whenBoxOpens([how](QDialog *d) {
        // Text is in the field before the box goes away, so an empty answer cannot come from an
        // empty field.
        QTest::keyClicks(keyTarget(d), QStringLiteral("17"));
        // Three ways out that use neither button nor key: closing the native window, rejecting the
        // dialog, and hiding it, which also ends a modal dialog's wait.
        if (how == QLatin1String("close"))
            d->windowHandle()->close();
        else if (how == QLatin1String("reject"))
            d->reject();
        else
            d->hide();
    });
    QCOMPARE(myInputBox(QStringLiteral("Second")), QString());
    QCOMPARE(inputResult, QString());
}

void InputBoxTest::messageBoxInsideKeepsTheAnswer()
{
    int16_t inner = 0;
    whenBoxOpens([&](QDialog *d) {
        QTest::keyClicks(keyTarget(d), QStringLiteral("8"));
        // Registered only now, with the input box already open, so that it acts on the message box
        // opened by the next line.
        whenBoxOpens([](QDialog *m) { QTest::keyClick(keyTarget(m), Qt::Key_O); });
        // Waits inside the input box's own wait; Enter reaches the input box only after O has
        // closed the message box.
        inner = myMsgBox(QStringLiteral("The MIDI input stopped."));
        perform(asInputBox(d), {QStringLiteral("Enter")});
    });
    QCOMPARE(myInputBox(QStringLiteral("Beat number (1 - 64)"), QStringLiteral("Kanolu Music")),
             QStringLiteral("8"));
    QCOMPARE(inner, msgOK);
    // The message box's prompt came last, the answer is still the input box's.
    QCOMPARE(msgText, QStringLiteral("The MIDI input stopped."));
    // The inner box replaced the shared prompt text but must leave the 8 typed before it alone.
    QCOMPARE(inputResult, QStringLiteral("8"));
}

// A note key held as the box opens types nothing until it is let go and
// pressed again; keys pressed in the box repeat as they always do.
void InputBoxTest::aKeyHeldAsItOpensTypesNothing()
{
    // A window of its own takes the press of N, so the key is already down when the input box
    // opens.
    QWidget player;
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    double now = 100;
    X11Keys keys;
    keys.press(&player, Qt::Key_N);
    QString typed;
    QString closedEarly;
    whenBoxOpens([&](QDialog *d) {
        auto *box = asInputBox(d);
        // The held N types nothing until it is released. B then types three letters and M one,
        // giving "bbbm"; Backspace and its repeat remove two, leaving "bb". N, pressed afresh
        // after its release, types twice: "bbnn".
        closedEarly =
            keys.play(box,
                      QStringLiteral("N~ N~f B+ B~ B~f B- N~ M+ M- Backspace+ Backspace~ Backspace- "
                                     "N~ N- N+ N~ N-"),
                      now);
        // Read before Return closes the box, so the field's text and the returned answer are
        // checked separately.
        typed = box->input()->text();
        keys.strike(box, Qt::Key_Return);
    });
    QCOMPARE(myInputBox(QStringLiteral("Go to time (0 - 300 seconds)"), QStringLiteral("Kanolu Music"),
                        QStringLiteral("12.5")),
             QStringLiteral("bbnn"));
    QCOMPARE(closedEarly, QString());
    QCOMPARE(typed, QStringLiteral("bbnn"));
}

void InputBoxTest::layoutIsFixed()
{
    // Built but never shown: size, flags, texts and positions must be settled by the constructor
    // alone.
    frmMyInputBox box(QStringLiteral("Prompt"), QStringLiteral("Title"), QString());
    QCOMPARE(box.size(), QSize(twipsToPixelsX(7140), twipsToPixelsY(2205)));
    // Equal minimum and maximum sizes keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags f = box.windowFlags();
    // The mask is non-zero if even one of the three hints is set, so this single check rules out
    // each of them.
    QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)));
    // QFontInfo reports the font really in use, not the one asked for, so this also fails where
    // the family is not installed.
    QCOMPARE(QFontInfo(box.font()).family(), QStringLiteral("Liberation Sans"));

    QLabel *hint = box.instructions();
    QCOMPARE(hint->text(), QStringLiteral("Press [Enter] to confirm this value, or [Esc] to cancel."));
    QVERIFY(hint->font().italic());
    QCOMPARE(box.input()->geometry(),
             QRect(twipsToPixelsX(150), twipsToPixelsY(1110), twipsToPixelsX(6840), twipsToPixelsY(360)));
    QCOMPARE(box.cancelButton()->text(), QStringLiteral("Cancel"));
    // Cancel stands to the left of OK (4590 against 5925 twips), the same order in which Tab
    // reaches them.
    QCOMPARE(box.cancelButton()->geometry().left(), twipsToPixelsX(4590));
    QCOMPARE(box.okButton()->text(), QStringLiteral("OK"));
    QCOMPARE(box.okButton()->geometry().left(), twipsToPixelsX(5925));
    // Being the default makes Enter in the input field press OK, which the "Enter alone" row
    // relies on.
    QVERIFY(box.okButton()->isDefault());
}

KANOLU_GUI_TEST_MAIN(InputBoxTest)
#include "test_input_box.moc"
