// The message box: answers by button and key, default buttons, sizing to
// the message, the short line, and boxes closed or nested unexpectedly.
#include "box_test_support.h"
#include "core/clock.h"
#include "gui_test_support.h"
#include "platform/display.h"
#include "support/x11_keys.h"
#include "ui/common_module.h"
#include "ui/frm_my_msg_box.h"
#include "ui/keys_down.h"
#include "ui/wrapping_label.h"

#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

using namespace kanolu;
using kanolu::testing::boxMessage;
using kanolu::testing::keyTarget;
using kanolu::testing::whenBoxOpens;
using kanolu::testing::X11Keys;

namespace
{

// Performs space-separated steps on an open box: a letter (upper case is
// typed with Shift), Enter, KeypadEnter, Esc, Tab, or clickN for button N.
void perform(frmMyMsgBox *box, const QString &steps)
{
    // Empty parts are skipped, so extra blanks in a row's steps do no harm. A step that matches no
    // branch below is passed over without a failure.
    for (const QString &step : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // An earlier step may have answered the box; the steps after it are then dropped instead
        // of being sent to a closed window.
        if (!box->isVisible())
            return;
        // Asked for again at each step rather than once, since a Tab step can move the focus
        // between two keys.
        QWidget *target = keyTarget(box);
        // The named steps are compared whole before the single letters. "click6" gives mid(5) =
        // "6", so the button with answer code 6 is clicked. "N" becomes Qt::Key_N with Shift,
        // since the codes of the letter keys equal their upper-case characters, while "n" goes in
        // as a plain character.
        if (step == QLatin1String("Enter"))
            QTest::keyClick(target, Qt::Key_Return);
        else if (step == QLatin1String("KeypadEnter"))
            QTest::keyClick(target, Qt::Key_Enter, Qt::KeypadModifier);
        else if (step == QLatin1String("Esc"))
            QTest::keyClick(target, Qt::Key_Escape);
        else if (step == QLatin1String("Tab"))
            QTest::keyClick(target, Qt::Key_Tab);
        else if (step.startsWith(QLatin1String("click")))
            QTest::mouseClick(box->button(step.mid(5).toInt()), Qt::LeftButton);
        else if (step.size() == 1 && step.at(0).isUpper())
            QTest::keyClick(target, Qt::Key(step.at(0).unicode()), Qt::ShiftModifier);
        else if (step.size() == 1)
            QTest::keyClick(target, step.at(0).toLatin1());
    }
}

// Wider than any row of buttons, narrower than the wrapping width.
QString mediumMessage()
{
    // windowWidthFitsMessageAndButtons checks both bounds with the font in use, so a new wording
    // that leaves the range fails there first.
    return QStringLiteral("This message is wider than every row of buttons in the box.");
}

frmMyMsgBox *asMsgBox(QDialog *d)
{
    // Gives null if some other dialog opened. The callers use the result unchecked, so call this
    // only where the message box is the dialog expected.
    return qobject_cast<frmMyMsgBox *>(d);
}

double textWidthTwips(const QString &text)
{
    // The wrap width of 0 leaves the text unwrapped; longMessageWrapsAtItsWidth needs that to get
    // a width above msgWrapWidth.
    return WrappingLabel::textSize(text, programFont(), 0).width() * twipsPerPixelX();
}

double labelHeightTwips(frmMyMsgBox &box)
{
    // Read from the label as laid out, so the expected positions follow the real font and line
    // count and not the fixed 225 twips of the layout rows.
    return box.messageLabel()->height() * twipsPerPixelY();
}

} // namespace

// Two kinds of test share this class. Layout and looks are read from layoutMsgBox or from a box
// that is built but never shown. Answers go through myMsgBox, which returns only once its box has
// closed, so whenBoxOpens must be given its steps before the call; set afterwards, they would come
// too late to close the box.
class MsgBoxTest : public QObject
{
    Q_OBJECT
private slots:
    // A box a row's key closed leaves that key down: it is let go where
    // no window of the program sees it.
    void init() { forgetKeysDown(); }
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once for each
    // row. Rename the two together, and keep the column names equal to the QFETCH names.
    void layoutFollowsTheMessage_data();
    void layoutFollowsTheMessage();
    void answersByButtonAndKey_data();
    void answersByButtonAndKey();
    void keysOfAbsentButtonsDoNothing_data();
    void keysOfAbsentButtonsDoNothing();
    void windowWidthFitsMessageAndButtons_data();
    void windowWidthFitsMessageAndButtons();
    void longMessageWrapsAtItsWidth();
    void shortLineShowsOnlyWhenNotBlank_data();
    void shortLineShowsOnlyWhenNotBlank();
    void aLongShortLineWrapsWhole();
    void closingOtherwiseAnswersCancelOrNo_data();
    void closingOtherwiseAnswersCancelOrNo();
    void nestedBoxesKeepTheirOwnAnswers();
    void looksLikeAFixedDialog();
    void recordsTheCallInTheSharedValues();
    void aBoxOpenedByItselfTakesOnlyKeysPressedForIt_data();
    void aBoxOpenedByItselfTakesOnlyKeysPressedForIt();
    void anAskedBoxTakesNoKeyHeldAsItOpened_data();
    void anAskedBoxTakesNoKeyHeldAsItOpened();
};

// Widths are the message plus 150 on the left and 210 on the right, 3000 + 360 = 3360, unless the
// buttons need more. The button top is 120 + 225 + 270 = 615, and a lone OK stands at (3360 -
// 1065) / 2 = 1147.5.
void MsgBoxTest::layoutFollowsTheMessage_data()
{
    QTest::addColumn<double>("messageWidth");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("line");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("buttonTop");
    QTest::addColumn<QList<double>>("lefts"); // OK, Cancel, Yes, No (-1 absent)

    // A one-line message (225 twips high) 3000 twips wide.
    QTest::newRow("OK centred") << 3000.0 << 0 << false << 3360.0 << 615.0
                                << QList<double>{1147.5, -1, -1, -1};
    // Three buttons need 3 * 1065 + 240 + 480 + 600 = 4515, more than the 3360 of the message. No
    // is centred at 1725, Yes is at 1725 - 240 - 1065 = 420 and Cancel at 1725 + 1065 + 480 =
    // 3270.
    QTest::newRow("three buttons widen")
        << 3000.0 << 3 << false << 4515.0 << 615.0 << QList<double>{-1, 3270, 420, 1725};
    QTest::newRow("OK Cancel") << 3000.0 << 1 << false << 3360.0 << 615.0 << QList<double>{495, 1800, -1, -1};
    // 260 is set 4 plus 256 for the second button as default. The default changes the focus and
    // not the places: 3360 / 2 - 1185 = 495 and 3360 / 2 + 120 = 1800.
    QTest::newRow("Yes No, default No")
        << 3000.0 << 260 << false << 3360.0 << 615.0 << QList<double>{-1, -1, 495, 1800};
    // Only the width is that of a wrapped message. The test passes a height of 225 for every row,
    // so the button top stays at 615.
    QTest::newRow("wrapped message") << 6900.0 << 0 << false << 7260.0 << 615.0
                                     << QList<double>{3097.5, -1, -1, -1};
    // The short line pushes the buttons down by 450: its top is at 120 + 225 + 330 = 675, and 255
    // for its height and 135 below it make 1065.
    QTest::newRow("short line") << 3000.0 << 0 << true << 3360.0 << 1065.0
                                << QList<double>{1147.5, -1, -1, -1};
    // Here the buttons set the width: 2 * 1065 + 240 + 600 = 2970, far above the message's 460.
    QTest::newRow("tiny message, Yes No")
        << 100.0 << 4 << false << 2970.0 << 615.0 << QList<double>{-1, -1, 300, 1605};
}

void MsgBoxTest::layoutFollowsTheMessage()
{
    QFETCH(double, messageWidth);
    QFETCH(int, style);
    QFETCH(bool, line);
    QFETCH(double, width);
    QFETCH(double, buttonTop);
    QFETCH(QList<double>, lefts);

    const MsgBoxLayout l = layoutMsgBox(messageWidth, 225, static_cast<int16_t>(style), line);
    QCOMPARE(l.width, width);
    QCOMPARE(l.buttonTop, buttonTop);
    // 435 is the height of a button and 150 the space under it, so a top of 615 gives a box 1200
    // high.
    QCOMPARE(l.height, buttonTop + 435 + 150);
    // buttonLeft is indexed by answer code, while lefts is in the order OK, Cancel, Yes, No. An
    // absent button must hold -1, not a leftover position.
    QCOMPARE(l.buttonLeft[msgOK], lefts[0]);
    QCOMPARE(l.buttonLeft[msgCancel], lefts[1]);
    QCOMPARE(l.buttonLeft[msgYes], lefts[2]);
    QCOMPARE(l.buttonLeft[msgNo], lefts[3]);
    QCOMPARE(l.lineShown, line);
    // The line's place is compared only in the row that shows one. There the width is 3360 - 150 -
    // 180 = 3030.
    if (line) {
        QCOMPARE(l.lineTop, 120.0 + 225 + 330);
        QCOMPARE(l.lineWidth, width - 150 - 180);
    }
}

// A style is a button set (0, 1, 3 or 4) plus 256 or 512 to make the second or third button the
// default. The answers are the button codes: OK 1, Cancel 2, Yes 6, No 7.
void MsgBoxTest::answersByButtonAndKey_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("answer");

    QTest::newRow("click OK") << 0 << "click1" << 1;
    QTest::newRow("click Cancel") << 1 << "click2" << 2;
    QTest::newRow("click Yes") << 3 << "click6" << 6;
    QTest::newRow("click No") << 4 << "click7" << 7;
    QTest::newRow("O") << 0 << "O" << 1;
    QTest::newRow("o") << 1 << "o" << 1;
    QTest::newRow("C") << 1 << "C" << 2;
    QTest::newRow("c") << 3 << "c" << 2;
    QTest::newRow("Y") << 3 << "Y" << 6;
    QTest::newRow("y") << 4 << "y" << 6;
    QTest::newRow("N") << 4 << "N" << 7;
    QTest::newRow("n") << 3 << "n" << 7;
    QTest::newRow("Esc presses Cancel of OK Cancel") << 1 << "Esc" << 2;
    QTest::newRow("Esc presses Cancel of Yes No Cancel") << 3 << "Esc" << 2;
    // Enter presses the button that has the focus when the box opens.
    QTest::newRow("Enter, set 0") << 0 << "Enter" << 1;
    // Set 0 has no second button to make the default, so the focus stays on OK. The same holds for
    // 512 here and for 513 and 516 below: a default beyond the last button falls back to the
    // first.
    QTest::newRow("Enter, set 0 +256") << 256 << "Enter" << 1;
    QTest::newRow("Enter, set 0 +512") << 512 << "Enter" << 1;
    QTest::newRow("Enter, set 1") << 1 << "Enter" << 1;
    QTest::newRow("Enter, set 1 +256") << 257 << "Enter" << 2;
    QTest::newRow("Enter, set 1 +512") << 513 << "Enter" << 1;
    QTest::newRow("Enter, set 3") << 3 << "Enter" << 6;
    // 259 is 3 + 256. The second button of this set is No, counted in the order Yes, No, Cancel
    // and not by answer code.
    QTest::newRow("Enter, set 3 +256") << 259 << "Enter" << 7;
    // 515 is 3 + 512, which makes Cancel the default. This row also covers the Enter key of the
    // keypad, which Qt reports as a different key from Return.
    QTest::newRow("Enter, set 3 +512") << 515 << "KeypadEnter" << 2;
    QTest::newRow("Enter, set 4") << 4 << "Enter" << 6;
    QTest::newRow("Enter, set 4 +256") << 260 << "Enter" << 7;
    QTest::newRow("Enter, set 4 +512") << 516 << "Enter" << 6;
    // Tab runs Yes, No, Cancel, OK over the buttons shown.
    QTest::newRow("Tab from Yes") << 3 << "Tab Enter" << 7;
    QTest::newRow("Tab twice from Yes") << 3 << "Tab Tab Enter" << 2;
    // Yes and No are not shown in set 1, so one Tab from OK lands on Cancel, the only other
    // button.
    QTest::newRow("Tab from OK") << 1 << "Tab Enter" << 2;
    // Sets no caller uses would leave the box without a button: OK it is.
    QTest::newRow("set 2 shows OK") << 2 << "O" << 1;
    QTest::newRow("set 5 Enter") << 5 << "Enter" << 1;
    // 263 is 7 + 256: the fallback to OK holds with a default asked for as well.
    QTest::newRow("set 7 +256") << 263 << "o" << 1;
    QTest::newRow("negative style") << -1 << "Enter" << 1;
}

void MsgBoxTest::answersByButtonAndKey()
{
    QFETCH(int, style);
    QFETCH(QString, steps);
    QFETCH(int, answer);

    // Cleared so that an answer left by an earlier row cannot pass for this one; 0 is no button's
    // code.
    msgResult = 0;
    // The steps are captured by value and run while myMsgBox below is still waiting for its
    // answer.
    whenBoxOpens([steps](QDialog *d) { perform(asMsgBox(d), steps); });
    QCOMPARE(myMsgBox(QStringLiteral("Keep the new track?"), static_cast<int16_t>(style),
                      QStringLiteral("Kanolu Music")),
             answer);
    // The answer is given twice, as the return value and in the shared msgResult, and the two must
    // agree.
    QCOMPARE(msgResult, answer);
}

void MsgBoxTest::keysOfAbsentButtonsDoNothing_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("ignored");
    QTest::addColumn<QString>("answerKey");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("visibleButtons");

    // Esc is ignored as well, since this set has no Cancel for it to press, and x belongs to no
    // button in any set.
    QTest::newRow("OK only") << 0 << "N n Y C c Esc x"
                             << "O" << 1 << 1;
    QTest::newRow("Yes No") << 4 << "C c O o Esc"
                            << "n" << 7 << 2;
    QTest::newRow("OK Cancel") << 1 << "Y N y n"
                               << "c" << 2 << 2;
    // An unknown set must behave as OK only for keys too, not merely show one button.
    QTest::newRow("set 2") << 2 << "Y N C Esc"
                           << "O" << 1 << 1;
}

void MsgBoxTest::keysOfAbsentButtonsDoNothing()
{
    QFETCH(int, style);
    QFETCH(QString, ignored);
    QFETCH(QString, answerKey);
    QFETCH(int, answer);
    QFETCH(int, visibleButtons);

    // Both start at values that fail the checks, so the test cannot pass if the steps below never
    // run.
    bool openAfterIgnoredKeys = false;
    int shown = 0;
    whenBoxOpens([&](QDialog *d) {
        auto *box = asMsgBox(d);
        // These are the four answer codes; button() is asked for absent ones too, which must be
        // hidden. The count is taken while the box is open, because isVisible() is false for the
        // children of a closed window.
        for (const int code : {1, 2, 6, 7})
            shown += box->button(code)->isVisible() ? 1 : 0;
        perform(box, ignored);
        // Noted before the answer key, which closes the box. perform() stops quietly at a closed
        // box, so an ignored key that did answer would show up only here.
        openAfterIgnoredKeys = box->isVisible();
        perform(box, answerKey);
    });
    QCOMPARE(myMsgBox(QStringLiteral("Message"), static_cast<int16_t>(style)), answer);
    QVERIFY(openAfterIgnoredKeys);
    QCOMPARE(shown, visibleButtons);
}

void MsgBoxTest::windowWidthFitsMessageAndButtons_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("style");
    QTest::addColumn<double>("widthTwips");

    const QString shortMsg = QStringLiteral("Saved.");
    const QString medium = mediumMessage();
    // The least widths are the buttons and their gaps plus 600: 1065 + 600 = 1665 for one button,
    // 2970 for two and 4515 for three.
    QTest::newRow("short, OK") << shortMsg << 0 << 1665.0;
    QTest::newRow("short, OK Cancel") << shortMsg << 1 << 2970.0;
    QTest::newRow("short, Yes No Cancel") << shortMsg << 3 << 4515.0;
    QTest::newRow("short, Yes No") << shortMsg << 4 << 2970.0;
    // Worked out from the font when the rows are built, since the width of real text is not a
    // fixed number of twips.
    QTest::newRow("medium, OK") << medium << 0 << 150 + textWidthTwips(medium) + 210;
    QTest::newRow("medium, Yes No Cancel")
        << medium << 3 << std::max(4515.0, 150 + textWidthTwips(medium) + 210);
    // The width comes from the widest of the message's own lines, which still fits the least box
    // for one button.
    QTest::newRow("own line breaks") << QStringLiteral("Line one\nand line two") << 0 << 1665.0;
    QTest::newRow("empty") << QString() << 1 << 2970.0;
}

void MsgBoxTest::windowWidthFitsMessageAndButtons()
{
    QFETCH(QString, message);
    QFETCH(int, style);
    QFETCH(double, widthTwips);

    // These check the ground the rows stand on: "Saved." must be narrower than the smallest box,
    // and the medium text wider than the widest row of buttons yet short of the wrapping width.
    // With another font they fail here, not in a puzzling comparison below.
    QVERIFY(textWidthTwips(QStringLiteral("Saved.")) + 360 < 1665);
    QVERIFY(textWidthTwips(mediumMessage()) + 360 > 4515);
    QVERIFY(textWidthTwips(mediumMessage()) < msgWrapWidth);

    frmMyMsgBox box(message, static_cast<int16_t>(style), QString(), QString());
    QCOMPARE(box.width(), twipsToPixelsX(widthTwips));

    // Buttons: one centred, two 240 apart about the centre, three with No
    // centred, Yes 240 to its left and Cancel 480 to its right.
    const double w = widthTwips;
    const int top = twipsToPixelsY(120 + labelHeightTwips(box) + 270);
    // The box is never shown, so isVisible() would be false for every button; isVisibleTo() tells
    // whether a button would show along with its box. A failed check leaves only this lambda, but
    // Qt Test still records the failure.
    auto expectAt = [&](int code, double left) {
        QVERIFY(box.button(code)->isVisibleTo(&box));
        QCOMPARE(box.button(code)->geometry(),
                 QRect(twipsToPixelsX(left), top, twipsToPixelsX(1065), twipsToPixelsY(435)));
    };
    switch (style) {
    case 0:
        expectAt(1, (w - 1065) / 2);
        break;
    case 1:
        // 1185 is one button of 1065 plus half the gap of 240. At a width of 2970 the buttons
        // start at 300 and 1605.
        expectAt(1, w / 2 - 1185);
        expectAt(2, w / 2 + 120);
        break;
    case 3:
        expectAt(7, (w - 1065) / 2);
        expectAt(6, (w - 1065) / 2 - 240 - 1065);
        expectAt(2, (w - 1065) / 2 + 1065 + 480);
        break;
    case 4:
        expectAt(6, w / 2 - 1185);
        expectAt(7, w / 2 + 120);
        break;
    }
    QCOMPARE(box.height(), twipsToPixelsY(120 + labelHeightTwips(box) + 270 + 435 + 150));
}

void MsgBoxTest::longMessageWrapsAtItsWidth()
{
    // The sentences can break at blanks, but the run of 150 x's has none and is there to force a
    // break inside a word.
    const QString sentence = QStringLiteral("The tune could not be saved because the folder is full. ");
    const QString message =
        sentence + sentence + sentence + QStringLiteral("/home/user/") + QString(150, 'x');
    QVERIFY(textWidthTwips(message) > msgWrapWidth);

    frmMyMsgBox box(message, 4, QStringLiteral("Kanolu Music"), QString());
    // 150 + 6900 + 210 = 7260: past the wrapping width the box grows in height only.
    QCOMPARE(box.width(), twipsToPixelsX(7260));
    auto *label = box.messageLabel();
    QCOMPARE(label->geometry().left(), twipsToPixelsX(150));
    QCOMPARE(label->width(), twipsToPixelsX(6900));
    // The label keeps the message as given; wrapping must not put line breaks into its text.
    QCOMPARE(label->text(), message);
    // Wrapped into several lines, the long word broken rather than cut off.
    const QSize wrapped = WrappingLabel::textSize(message, programFont(), twipsToPixelsX(6900));
    QVERIFY(wrapped.width() <= twipsToPixelsX(6900));
    QCOMPARE(label->height(), wrapped.height());
    QVERIFY(label->height() >= 4 * QFontMetrics(programFont()).height());
    QCOMPARE(box.button(msgYes)->y(), twipsToPixelsY(120 + label->height() * twipsPerPixelY() + 270));
}

void MsgBoxTest::shortLineShowsOnlyWhenNotBlank_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("shown");

    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("blanks") << QStringLiteral("    ") << QString();
    // The blanks at both ends are trimmed before the line is shown, and a line of blanks alone
    // counts as none.
    QTest::newRow("text") << QStringLiteral("  Press F1 for help.  ") << QStringLiteral("Press F1 for help.");
}

void MsgBoxTest::shortLineShowsOnlyWhenNotBlank()
{
    QFETCH(QString, line);
    QFETCH(QString, shown);

    // Set 1 gives two buttons, so the checks below can see that both move down together.
    frmMyMsgBox box(QStringLiteral("The metronome is running."), 1, QString(), line);
    auto *lbl = box.lineLabel();
    const double messageBottom = 120 + labelHeightTwips(box);
    const double w = pixelsToTwipsX(box.width());
    // Without a line the buttons start 270 under the message. With one they start 330 + 255 + 135
    // = 720 under it, the same 450 further down as in the layout rows.
    if (shown.isEmpty()) {
        QVERIFY(lbl->isHidden());
        QCOMPARE(box.button(msgOK)->y(), twipsToPixelsY(messageBottom + 270));
    } else {
        QVERIFY(!lbl->isHidden());
        QCOMPARE(lbl->text(), shown);
        QVERIFY(lbl->alignment() & Qt::AlignHCenter);
        const double top = messageBottom + 330;
        // The line spans the box less 150 on the left and 180 on the right, so 330 comes off the
        // width.
        QCOMPARE(lbl->geometry(), QRect(twipsToPixelsX(150), twipsToPixelsY(top), twipsToPixelsX(w - 330),
                                        twipsToPixelsY(255)));
        QCOMPARE(box.button(msgOK)->y(), twipsToPixelsY(top + 255 + 135));
        QCOMPARE(box.button(msgCancel)->y(), twipsToPixelsY(top + 255 + 135));
    }
}

void MsgBoxTest::aLongShortLineWrapsWhole()
{
    // A reason as a file error gives it, with a path too long for one line.
    const QString reason = QStringLiteral(
        "beats.txt: the file /home/someone/a rather long folder name/Kanolu Music/backing/beats.txt could "
        "not "
        "be read: there is no style 12 in it, so the default pattern is used instead of the chosen one.");
    frmMyMsgBox box(QStringLiteral("Unable to set up backing instruments - defaults will be used."), 0,
                    QString(), reason);
    auto *lbl = box.lineLabel();
    QVERIFY(!lbl->isHidden());
    QCOMPARE(lbl->text(), reason);
    // A line that wraps is set to the left, where a short one is centred.
    QVERIFY(lbl->alignment() & Qt::AlignLeft);
    QVERIFY(lbl->wordWrap());
    // Every line inside the label, the buttons below it, all inside the box.
    const QSize needed = WrappingLabel::textSize(reason, lbl->font(), lbl->width());
    // Makes sure the reason really needs more than one line in this label; otherwise the checks
    // below would prove nothing about wrapping.
    QVERIFY(needed.height() > QFontMetrics(lbl->font()).height());
    QVERIFY(needed.height() <= lbl->height());
    QVERIFY(needed.width() <= lbl->width());
    // QRect's right() and bottom() are the last pixel inside, so a plain "less than" the box's
    // size is the exact limit.
    QVERIFY(lbl->geometry().right() < box.width());
    QVERIFY(box.button(msgOK)->y() > lbl->geometry().bottom());
    QVERIFY(box.button(msgOK)->geometry().bottom() < box.height());
}

// A box closed without a button answers Cancel if it has one, else No, else OK, so closing never
// agrees to anything by accident.
void MsgBoxTest::closingOtherwiseAnswersCancelOrNo_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");

    QTest::newRow("OK only, window closed") << 0 << "close" << 1;
    QTest::newRow("OK Cancel, window closed") << 1 << "close" << 2;
    QTest::newRow("Yes No Cancel, window closed") << 3 << "close" << 2;
    QTest::newRow("Yes No, window closed") << 4 << "close" << 7;
    QTest::newRow("Yes No default No, rejected") << 260 << "reject" << 7;
    // Even accept(), which a dialog normally takes as a yes, must give No, because no button was
    // pressed.
    QTest::newRow("Yes No, accepted") << 4 << "accept" << 7;
    QTest::newRow("Yes No, hidden") << 4 << "hide" << 7;
}

void MsgBoxTest::closingOtherwiseAnswersCancelOrNo()
{
    QFETCH(int, style);
    QFETCH(QString, how);
    QFETCH(int, answer);

    // The previous box was answered Yes.
    whenBoxOpens([](QDialog *d) { perform(asMsgBox(d), QStringLiteral("y")); });
    // Leaves 6 in msgResult, so a second box that failed to set its own answer would show up as
    // Yes.
    QCOMPARE(myMsgBox(QStringLiteral("First?"), msgYesNo), msgYes);
    QCOMPARE(msgResult, msgYes);

    whenBoxOpens([how](QDialog *d) {
        if (how == QLatin1String("close"))
            d->windowHandle()->close();
        else if (how == QLatin1String("reject"))
            d->reject();
        else if (how == QLatin1String("accept"))
            d->accept();
        else if (how == QLatin1String("hide"))
            d->hide();
    });
    QCOMPARE(myMsgBox(QStringLiteral("Second?"), static_cast<int16_t>(style)), answer);
    QCOMPARE(msgResult, answer);
}

void MsgBoxTest::nestedBoxesKeepTheirOwnAnswers()
{
    int16_t inner = 0;
    QString innerTitle;
    QString innerText;
    bool outerOpenMeanwhile = false;
    // The outer box's steps run while it is open, and they open the inner one from there. The
    // inner steps must be registered before the inner call, and that call returns before the outer
    // box is answered.
    whenBoxOpens([&](QDialog *outer) {
        whenBoxOpens([&](QDialog *box) {
            innerTitle = box->windowTitle();
            innerText = boxMessage(box);
            perform(asMsgBox(box), QStringLiteral("Esc"));
        });
        // A MIDI error reported from a timer while the question waits.
        inner = myMsgBox(QStringLiteral("The MIDI input stopped."), msgOKCancel, QStringLiteral("MIDI"));
        // Noted after the inner box has closed, to show that its end did not take the outer one
        // down with it.
        outerOpenMeanwhile = outer->isVisible();
        perform(asMsgBox(outer), QStringLiteral("Enter"));
    });
    // The style comes to 4 + 256 = 260, so the Enter sent to the outer box presses No.
    const int16_t outer = myMsgBox(QStringLiteral("Delete the track?"), msgYesNo + msgDefaultButton2,
                                   QStringLiteral("Delete Track"));
    QCOMPARE(inner, msgCancel);
    QCOMPARE(innerTitle, QStringLiteral("MIDI"));
    QCOMPARE(innerText, QStringLiteral("The MIDI input stopped."));
    QVERIFY(outerOpenMeanwhile);
    QCOMPARE(outer, msgNo);
    // msgResult holds the answer of the box that closed last: the outer No has replaced the inner
    // Cancel.
    QCOMPARE(msgResult, msgNo);
}

void MsgBoxTest::looksLikeAFixedDialog()
{
    const QString title = QStringLiteral("Kanolu Music: How to use Help");
    frmMyMsgBox box(QStringLiteral("Message"), msgYesNoCancel, title, QString());
    QCOMPARE(box.windowTitle(), title);
    const Qt::WindowFlags f = box.windowFlags();
    QVERIFY(f & Qt::Dialog);
    QVERIFY(f & Qt::CustomizeWindowHint);
    QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::WindowSystemMenuHint)));
    // Equal least and greatest sizes keep the user from resizing the box.
    QCOMPARE(box.minimumSize(), box.maximumSize());
    QCOMPARE(QFontInfo(box.font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(box.font().pointSizeF(), 9.75);
    QVERIFY(!box.font().bold());
    for (const auto &[code, word] : {std::pair{1, "OK"}, {2, "Cancel"}, {6, "Yes"}, {7, "No"}}) {
        QPushButton *b = box.button(code);
        // The word on a button is drawn as an icon and its text is empty, so the accessible name
        // is what still carries the word for a screen reader.
        QVERIFY(b->text().isEmpty());
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->accessibleName(), QString::fromLatin1(word));
        // With no default button, Enter depends on the focus alone, which is what the Tab rows
        // rely on.
        QVERIFY(!b->isDefault());
    }
    // The picture of a word is as wide as the word with its first letter
    // bold in a box, so Cancel's is wider than No's.
    QVERIFY(box.button(msgCancel)->iconSize().width() > box.button(msgNo)->iconSize().width());
    QVERIFY(box.messageLabel()->alignment() & Qt::AlignLeft);
}

void MsgBoxTest::recordsTheCallInTheSharedValues()
{
    whenBoxOpens([](QDialog *d) { perform(asMsgBox(d), QStringLiteral("Y")); });
    // 260 makes No the default, yet the letter Y answers Yes. msgButtons must keep the whole 260,
    // default included, and not just the set.
    QCOMPARE(
        myMsgBox(QStringLiteral("Keep it?"), 260, QStringLiteral("Keep New Track?"), QStringLiteral("line")),
        msgYes);
    QCOMPARE(msgText, QStringLiteral("Keep it?"));
    QCOMPARE(msgButtons, 260);
    QCOMPARE(msgTitle, QStringLiteral("Keep New Track?"));
    QCOMPARE(msgButtonText, QStringLiteral("line"));
    QCOMPARE(msgResult, msgYes);
}

void MsgBoxTest::aBoxOpenedByItselfTakesOnlyKeysPressedForIt_data()
{
    QTest::addColumn<bool>("byItself");
    QTest::addColumn<int>("style");
    // Strokes as X11 sends them (X11Keys::play): "N+" press, "N-" release,
    // "N~" a repeat of a held key ("N~f" flagged as one), "0.3s" that much
    // time on, "later" once the keyboard has been quiet for longer than
    // the box's quiet moments, "click7" a click on No.
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<int>("answer");

    // The note key that was down when the box opened repeats into it.
    QTest::newRow("held note key") << true << 4 << "N~ N~ later N~ N~f N~ click6" << 6;
    // Each of these keys could answer the box, and all of them come too early. Only the Y after
    // the pause counts.
    QTest::newRow("keys of the first moments")
        << true << 4 << "N+ N- Y+ Y- Return+ Return- Escape+ Escape- Space+ Space- later Y+" << 6;
    // A key first pressed too early stays ignored for as long as it is held, even when its repeats
    // arrive after the pause.
    QTest::newRow("pressed in the first moments and held") << true << 4 << "N+ later N~ N~f N~ Y+" << 6;
    QTest::newRow("let go and pressed again") << true << 4 << "N~ later N- N+" << 7;
    // A player tapping notes on, a key every 0.3 s, never answers.
    QTest::newRow("tapping notes on")
        << true << 4 << "N+ N- 0.3s B+ B- 0.3s N+ N- 0.3s M+ M- 0.3s Y+ Y- 0.3s N+ N- 0.3s N+ later Y+" << 6;
    // A held key's repeats keep the keyboard busy too.
    QTest::newRow("held, let go and struck at once")
        << true << 4 << "N~ 0.3s N~ 0.3s N~ N- 0.3s N+ N- later Y+" << 6;
    // The quiet moments count from a press, not from a release.
    QTest::newRow("let go in the first moments") << true << 4 << "N+ 0.3s N- 0.3s Y+" << 6;
    // The three presses each start the wait again, and it has run out only at "later", so the N
    // after it is taken.
    QTest::newRow("pressed after a quiet pause") << true << 4 << "N+ N- 0.3s B+ B- 0.3s M+ M- later N+" << 7;
    QTest::newRow("fresh Y") << true << 260 << "later Y+" << 6;
    QTest::newRow("Enter") << true << 260 << "Return+ Return- later Return+" << 7;
    QTest::newRow("Esc") << true << 3 << "Escape+ Escape- later Escape+" << 2;
    // A push button is clicked when Space is let go, so this row has to send the release too.
    QTest::newRow("Space") << true << 4 << "Space+ Space- later Space+ Space-" << 6;
    QTest::newRow("OK only") << true << 0 << "O~ O~ later O- O+" << 1;
    // A click is given for the box, whenever it comes.
    QTest::newRow("click at once") << true << 4 << "click7" << 7;
    // A box that answers the user's own key or click takes a key pressed
    // for it at once, but not the repeats of one held as it opened.
    QTest::newRow("asked: N at once") << false << 4 << "N+" << 7;
    QTest::newRow("asked: a held key's repeats") << false << 4 << "Y~ Y~f Y~ click7" << 7;
}

void MsgBoxTest::aBoxOpenedByItselfTakesOnlyKeysPressedForIt()
{
    QFETCH(bool, byItself);
    QFETCH(int, style);
    QFETCH(QString, strokes);
    QFETCH(int, answer);

    // A clock of the test's own, which the strokes move on, so the quiet moments pass without real
    // waiting. The starting value does not matter; only the differences do.
    double now = 100;
    setMonotonicSource([&now] { return now; });
    X11Keys keys;
    QString closedEarly;
    bool leftOpen = false;
    whenBoxOpens([&](QDialog *box) {
        closedEarly = keys.play(box, strokes, now, [box](const QString &stroke) {
            QVERIFY(stroke.startsWith(QLatin1String("click")));
            QTest::mouseClick(asMsgBox(box)->button(stroke.mid(5).toInt()), Qt::LeftButton);
        });
        // Strokes that leave the box open must not leave the test waiting.
        leftOpen = box->isVisible();
        // Rejecting a Yes No box answers 7, the very answer some rows expect, so leftOpen is
        // checked apart from the answer.
        if (leftOpen)
            box->reject();
    });
    const int16_t got =
        myMsgBox(QStringLiteral("Keep the new track?"), static_cast<int16_t>(style),
                 QStringLiteral("Keep New Track?"), {}, byItself ? Opening::ByItself : Opening::Asked);
    // Put back before the first check: the source refers to the local variable now, and a failing
    // QCOMPARE returns at once.
    setMonotonicSource({});
    QCOMPARE(closedEarly, QString());
    QVERIFY(!leftOpen);
    QCOMPARE(got, answer);
}

void MsgBoxTest::anAskedBoxTakesNoKeyHeldAsItOpened_data()
{
    QTest::addColumn<int>("style");
    // Strokes as in the rows above: before, to the window the user plays
    // in; then to the box, once it opened over it.
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<int>("answer");

    // The closing click is on the button the held key would not have chosen: N would give 7, so
    // the row clicks Yes and expects 6. The Enter, Esc and Space rows are built the same way.
    QTest::newRow("held note key") << 4 << "N+" << "N~ N~f N~ click6" << 6;
    // A repeat whose release the other window took.
    QTest::newRow("repeat without its release") << 4 << "N+" << "N+ N~ click6" << 6;
    QTest::newRow("let go and pressed again") << 4 << "N+" << "N~ N- N+" << 7;
    QTest::newRow("let go before it opened") << 4 << "N+ N-" << "N+" << 7;
    // "N^" lets the key go without telling any window, so the program may still think it down. The
    // fresh N must answer all the same.
    QTest::newRow("let go where no window saw it") << 4 << "N+ N^" << "N+" << 7;
    // The key of the menu command that opened the box.
    QTest::newRow("opening key let go, pressed again") << 4 << "Y+" << "Y- Y+" << 6;
    // The guard is for each key by itself: with N still held, a new Y is taken at once.
    QTest::newRow("another key while one is held") << 4 << "N+" << "N~ Y+" << 6;
    QTest::newRow("Enter held") << 260 << "Return+" << "Return~ Return~f click6" << 6;
    QTest::newRow("Esc held") << 3 << "Escape+" << "Escape~ Escape~f click6" << 6;
    QTest::newRow("Space held") << 4 << "Space+" << "Space~ Space~ click7" << 7;
}

void MsgBoxTest::anAskedBoxTakesNoKeyHeldAsItOpened()
{
    QFETCH(int, style);
    QFETCH(QString, before);
    QFETCH(QString, strokes);
    QFETCH(int, answer);

    QWidget player;
    player.show();
    // The window must be on the screen before it is sent keys, as it stands for the one the user
    // was playing in.
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    double now = 100;
    // The same X11Keys serves both windows, so a key pressed in the first is still down when the
    // box gets its strokes.
    X11Keys keys;
    QCOMPARE(keys.play(&player, before, now), QString());
    QString closedEarly;
    bool leftOpen = false;
    whenBoxOpens([&](QDialog *box) {
        closedEarly = keys.play(box, strokes, now, [box](const QString &stroke) {
            QTest::mouseClick(asMsgBox(box)->button(stroke.mid(5).toInt()), Qt::LeftButton);
        });
        leftOpen = box->isVisible();
        if (leftOpen)
            box->reject();
    });
    // The Opening argument is left at its default here, unlike in the test above.
    const int16_t got = myMsgBox(QStringLiteral("Keep the new track?"), static_cast<int16_t>(style),
                                 QStringLiteral("Keep New Track?"));
    QCOMPARE(closedEarly, QString());
    QVERIFY(!leftOpen);
    QCOMPARE(got, answer);
}

KANOLU_GUI_TEST_MAIN(MsgBoxTest)
#include "test_msg_box.moc"
