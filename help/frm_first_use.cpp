/*
 * Leads a new user through four pages of tips in one dialog of fixed size, and prints those pages
 * that have stored lines. The constructor fills the line arrays first, because pageLines reads
 * them and the window's width, the labels of pages 2 to 4 and the printed sheet are all taken from
 * it. Moving about is a change of m_currentPage followed by setPageControls, which decides what is
 * shown, enabled and focused. Printing asks a factory shared by all instances for a printer each
 * time and reports success in the label beside the button, failure in a message box.
 */
#include "help/frm_first_use.h"

#include "core/settings_keys.h"
#include "core/user_settings.h"
#include "help/frm_help.h"
#include "platform/display.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"
#include "ui/wrapping_label.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace kanolu
{

namespace
{

// Positions in twips. The width follows the longest stored line.
constexpr double innerHeight = 4290;
// Lower limit for the form's width; the constructor goes beyond it when the longest stored line
// needs more room.
constexpr double narrowestForm = 8400;
constexpr double margin = 120;
constexpr double welcomeTop = 120, welcomeHeight = 330;
// The page ends at 540 + 3060 = 3600, which leaves 60 twips above the buttons at 3660. Those end
// at 4200, inside the inner height of 4290, so a change to one of these figures has to be carried
// through the others.
constexpr double pageTop = 540, pageHeight = 3060;
constexpr double buttonsTop = 3660, buttonsHeight = 540;
constexpr double buttonWidth = 1200, buttonHeight = 420;

constexpr double printPoints = 12;

// Holds the one factory that all instances share. The reference lets setPrinterFactory replace it
// and cmdPrint_Click call it, and as a local static it is set up at its first use, whatever the
// order of start-up.
frmFirstUse::PrinterFactory &printerFactory()
{
    static frmFirstUse::PrinterFactory factory = &frmFirstUse::defaultPrinter;
    return factory;
}

// The last line gets a line break too, and an empty stored line shows as a blank row.
QString pageText(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QLabel *makePageLabel(QFrame *page, const char *name)
{
    auto *l = new QLabel(page);
    l->setObjectName(QLatin1String(name));
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Plain text keeps the stored words from being read as markup. Lines are not wrapped unless
    // the caller turns that on.
    l->setTextFormat(Qt::PlainText);
    return l;
}

// Prints a bold heading, two empty lines and the lines in normal weight,
// each on a line of its own, and ends the document.
bool printPage(QPrinter &printer, const QString &heading, const QStringList &lines)
{
    QPainter p;
    if (!p.begin(&printer))
        return false;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(printPoints);
    font.setBold(true);
    p.setFont(font);
    // Height in the printer's own dots, the same units the painter draws in here because no
    // scaling is set.
    const int pageBottom = printer.height();
    int y = 0;
    auto printLine = [&](const QString &line) {
        const QFontMetrics fm = p.fontMetrics();
        // Moves to a new page before a line that would cross the bottom. On a page 1000 high with
        // lines of 60, a line at y = 950 would end at 1010, so it goes to the top of the next
        // page. The test for y > 0 keeps the first line of a page from asking for yet another
        // page.
        if (y > 0 && y + fm.height() > pageBottom) {
            printer.newPage();
            y = 0;
        }
        // drawText wants the baseline, so the ascent is added to the top of the line. An empty
        // line draws nothing but still moves y on, which makes the gaps.
        if (!line.isEmpty())
            p.drawText(0, y + fm.ascent(), line);
        y += fm.lineSpacing();
    };
    printLine(heading);
    printLine(QString());
    printLine(QString());
    font.setBold(false);
    // The painter keeps its own copy of the font, so the change to normal weight takes effect only
    // when the font is set again.
    p.setFont(font);
    for (const QString &line : lines)
        printLine(line);
    return p.end();
}

} // namespace

void frmFirstUse::setPrinterFactory(PrinterFactory factory)
{
    // An empty function brings the default back, so the stored factory can always be called. A
    // form that is already open follows the change, as it asks for the factory at each print.
    printerFactory() = factory ? std::move(factory) : PrinterFactory(&frmFirstUse::defaultPrinter);
}

std::unique_ptr<QPrinter> frmFirstUse::defaultPrinter()
{
    // The words given here name the file when no printer is installed: it ends in "tips 1.pdf", or
    // in the next free number. The help screen uses the same helper with a name of its own.
    return printerOrNumberedPdf(QLatin1String(programTitle) + QStringLiteral(" tips"));
}

frmFirstUse::frmFirstUse(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmFirstUse"));
    prepareDialogWindow(this, QStringLiteral("New User"));

    // The entry at index 0 is a filler, because pageLines starts at 1. The header fixes the
    // array's length, so adding a line means raising the number there; a list shorter than the
    // array would leave empty lines at the end.
    sectionLines = {
        QString(),
        QStringLiteral("On the main screen, you'll first have to make the appropriate section active, before "
                       "pressing the "),
        QStringLiteral(
            "boxed letter to activate the required command. To make a section active, you press the "
            "'F' key "),
        QStringLiteral("that's shown under the title (e.g. F2 or F4)."),
        QString(),
        QStringLiteral(
            "For example, look at the 'Instruments' section at the top of the main screen. You'll see "),
        QStringLiteral(
            "'F2' underneath the title and 'N' in a box. So, to choose the Instrument Name, you could "),
        QStringLiteral("press F2 N on your keyboard. (You might like to try this when you return to the main "
                       "screen)."),
        QString(),
        QStringLiteral(
            "On other screens, you just press the letter shown in the box, to activate the required "
            "command."),
        QString(),
    };
    // Each string is one row on screen and on paper, broken by hand. A longer row widens the whole
    // form, since the longest one sets its width.
    setupMenuLines = {
        QString(),
        QStringLiteral("Notice that the main screen contains 2 sections: one for choosing an instrument and "
                       "another that"),
        QStringLiteral(
            "contains a keyboard for playing notes. As you use the program more, you'll probably want "
            "to "),
        QStringLiteral("change how it looks and works. You use the options on the 'Display' menu for this:"),
        QString(),
        QStringLiteral(
            "* To enable you to record, play, and save tunes: use the 'Recording/Playback Buttons' "
            "command."),
        QStringLiteral("* To change the colours of the different sections on the screen: use the 'Colours' "
                       "command."),
        QStringLiteral(
            "* To show more options for the on-screen keyboard: use the 'Screen Keyboard' command."),
        QStringLiteral(
            "* To see length of tunes, and change playback speed: use 'Recording/Playback Buttons' "
            "again."),
        QStringLiteral("* To help you keep time while you play: use the 'Keeping Time' command."),
    };
    finalLines = {
        QString(),
        QStringLiteral("Hints:"),
        QStringLiteral("As you use the program, 'Kanolu' will automatically give you hints about the extra"),
        QStringLiteral(
            "features that are available, and how you can access them. You will see these hints at "),
        QStringLiteral("appropriate points as you use the program, but you can turn them off at any stage."),
        QString(),
        QStringLiteral("Help:"),
        QStringLiteral("Wherever you are in the program, press the 'F1' key on your keyboard to get help. "
                       "Whenever"),
        QStringLiteral("possible, the program will give you help about what you are doing at the time."),
        QStringLiteral(
            "You can move easily from topic to topic, and you can print the help information if you "
            "wish."),
        QString(),
        QStringLiteral("Finally, we hope you enjoy using 'Kanolu', and that you are happy with the music you "
                       "create!"),
    };

    // Wide enough for the longest line of the pages.
    const QFontMetrics fm(programFont());
    // pageLines reads the three arrays, so this has to come after they are filled. Page 1 is left
    // out because its text wraps to whatever width results.
    int widest = 0;
    for (int16_t page = 2; page <= 4; ++page)
        for (const QString &line : pageLines(page))
            widest = std::max(widest, fm.horizontalAdvance(line));
    // Two margins go to the form's sides and two to the label's sides within its frame. If the
    // widest line takes 9000 twips, the form becomes 9480, the frames 9240 and the labels 9000
    // again, so the line just fits.
    const double formWidth = std::max(narrowestForm, pixelsToTwipsX(widest) + 4 * margin);
    const double innerWidth = formWidth - 2 * margin;

    lblWelcome = new QLabel(this);
    lblWelcome->setObjectName(QStringLiteral("lblWelcome"));
    lblWelcome->setFont(programFont(9.75, true));
    setGeometryTwips(lblWelcome, margin, welcomeTop, innerWidth, welcomeHeight);

    // The empty first entry keeps the names in step with fraPage, which counts from 1.
    const std::array<const char *, 5> frameNames{nullptr, "fraPage1", "fraPage2", "fraPage3", "fraPage4"};
    for (int i = 1; i <= 4; ++i) {
        fraPage[i] = new QFrame(this);
        fraPage[i]->setObjectName(QLatin1String(frameNames[i]));
    }
    // Page 1 alone is placed here; the other frames copy its pixels further down. Their labels can
    // be placed before that, because a child's position is relative to its frame.
    setGeometryTwips(fraPage[1], margin, pageTop, innerWidth, pageHeight);
    lblKeyboardShortcuts = makePageLabel(fraPage[1], "lblKeyboardShortcuts");
    lblKeyboardShortcuts->setWordWrap(true);
    lblSections = makePageLabel(fraPage[2], "lblSections");
    lblSetupMenu = makePageLabel(fraPage[3], "lblSetupMenu");
    lblFinals = makePageLabel(fraPage[4], "lblFinals");
    for (QLabel *l : {lblKeyboardShortcuts, lblSections, lblSetupMenu, lblFinals})
        setGeometryTwips(l, margin, 0, innerWidth - 2 * margin, pageHeight);

    fraButtons = new QFrame(this);
    fraButtons->setObjectName(QStringLiteral("fraButtons"));
    setGeometryTwips(fraButtons, margin, buttonsTop, innerWidth, buttonsHeight);
    // At the narrowest form innerWidth is 8160 and this gives 8160 - 3600 - 240 = 4320. Back then
    // starts at 4320 and Next at 4320 + 1200 + 120 = 5640.
    const double buttonsLeft = innerWidth - 3 * buttonWidth - 2 * margin;
    fraPrint = new QFrame(fraButtons);
    fraPrint->setObjectName(QStringLiteral("fraPrint"));
    // With buttonsLeft at 4320 this frame is 4080 wide: 2760 for the message, a gap of 120 and
    // 1200 for the Print button.
    setGeometryTwips(fraPrint, 0, 0, buttonsLeft - 2 * margin, buttonsHeight);
    // A file path in it breaks wherever the line ends.
    lblPrint = new WrappingLabel(fraPrint);
    lblPrint->setObjectName(QStringLiteral("lblPrint"));
    lblPrint->setAlignment(Qt::AlignRight | Qt::AlignTop);
    setGeometryTwips(lblPrint, 0, 0, buttonsLeft - 3 * margin - buttonWidth, buttonsHeight);
    cmdPrint = makeCaptionButton(QStringLiteral("Print"), 0, fraPrint);
    cmdPrint->setObjectName(QStringLiteral("cmdPrint"));
    setGeometryTwips(cmdPrint, buttonsLeft - 2 * margin - buttonWidth, (buttonsHeight - buttonHeight) / 2,
                     buttonWidth, buttonHeight);
    // At the frame's right edge, whatever the rounding to pixels.
    cmdPrint->move(fraPrint->width() - cmdPrint->width(), cmdPrint->y());
    cmdBack = makeCaptionButton(QStringLiteral("Back"), 0, fraButtons);
    cmdBack->setObjectName(QStringLiteral("cmdBack"));
    setGeometryTwips(cmdBack, buttonsLeft, (buttonsHeight - buttonHeight) / 2, buttonWidth, buttonHeight);
    cmdNext = makeCaptionButton(QStringLiteral("Next"), 0, fraButtons);
    cmdNext->setObjectName(QStringLiteral("cmdNext"));
    setGeometryTwips(cmdNext, buttonsLeft + buttonWidth + margin, (buttonsHeight - buttonHeight) / 2,
                     buttonWidth, buttonHeight);
    cmdFinish = makeCaptionButton(QStringLiteral("Finish"), 0, fraButtons);
    cmdFinish->setObjectName(QStringLiteral("cmdFinish"));
    connect(cmdBack, &QPushButton::clicked, this, &frmFirstUse::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmFirstUse::cmdNext_Click);
    connect(cmdFinish, &QPushButton::clicked, this, &frmFirstUse::cmdFinish_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmFirstUse::cmdPrint_Click);

    // Loading, in order.
    cmdFinish->setGeometry(cmdNext->geometry());
    // The four pages lie on top of each other, and setPageControls shows one at a time.
    for (int i = 2; i <= 4; ++i)
        fraPage[i]->setGeometry(fraPage[1]->geometry());
    // The text and its bold font must be in place before the width test below. Wrapping is still
    // off there, so the size hint gives the length of the whole greeting on one line.
    lblWelcome->setText(welcomeLine());
    // A long user name (they go up to 64 letters) overruns the one line:
    // the greeting then takes the room down to the page and goes onto a
    // second line, in a smaller font where two lines need it, rather than
    // lose its end.
    if (lblWelcome->sizeHint().width() > lblWelcome->width()) {
        lblWelcome->setWordWrap(true);
        // The bottom of the greeting moves from 450 to 540 twips, where the page begins.
        lblWelcome->resize(lblWelcome->width(), fraPage[1]->y() - lblWelcome->y());
        shrinkToFit(lblWelcome);
    }
    lblKeyboardShortcuts->setText(QStringLiteral(
        "Just a few tips, before you get started.\n\n"
        "You can use the mouse in the normal way, to access all the features in the program.\n"
        "However, the program has also been designed to make it very easy to use the keyboard, "
        "using single keys.\n\n"
        "For example, at the bottom of this window, you'll notice the 'Next' button, with the N "
        "inside a box. To press this button, you can simply press N on your keyboard.\n\n"
        "If you wish, try this now - press N on your keyboard to move to the next page of "
        "instructions."));
    lblSections->setText(pageText(pageLines(2)));
    lblSetupMenu->setText(pageText(pageLines(3)));
    lblFinals->setText(pageText(pageLines(4)));
    m_currentPage = 1;
    // Needed before the window is first shown: it leaves page 1 visible, Back disabled, and Finish
    // and the print frame hidden.
    setPageControls();
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(innerHeight));
    centreForm(this);

    readKeysFirst();
}

frmFirstUse::~frmFirstUse() = default;

QString frmFirstUse::welcomeLine() const
{
    QString line = QStringLiteral("Welcome to '") + QLatin1String(programTitle) + QStringLiteral("'");
    // The name kept for a general user is not shown; the greeting then goes straight from the
    // title to the exclamation mark.
    if (userName != QLatin1String(keys::generalUser))
        line += QStringLiteral(", ") + userName;
    return line + QLatin1Char('!');
}

// Page 1 and numbers outside 2 to 4 give an empty list rather than an error. Print is hidden on
// page 1, which has no stored lines.
QStringList frmFirstUse::pageLines(int16_t page) const
{
    QStringList lines;
    // Takes its argument as auto because the three arrays differ in length and so in type.
    auto take = [&lines](const auto &stored) {
        for (size_t i = 1; i < stored.size(); ++i)
            lines << stored[i];
    };
    switch (page) {
    case 2:
        take(sectionLines);
        break;
    case 3:
        take(setupMenuLines);
        break;
    case 4:
        take(finalLines);
        break;
    default:
        break;
    }
    return lines;
}

// Brings the window into line with m_currentPage and has to follow each change of it. A call
// without a change is allowed and, from page 2 on, puts the print message back.
void frmFirstUse::setPageControls()
{
    for (int i = 1; i <= 4; ++i)
        fraPage[i]->setVisible(i == m_currentPage);
    cmdBack->setEnabled(m_currentPage > 1);
    const bool last = m_currentPage >= 4;
    // Finish and Next share one place, so one of them shows at a time. From page 2 on the one
    // shown also gets the focus below, which lets Enter lead onwards.
    cmdFinish->setVisible(last);
    cmdNext->setVisible(!last);
    fraPrint->setVisible(m_currentPage > 1);
    if (m_currentPage > 1) {
        // Text and font are both put back, because cmdPrint_Click may have left its result here in
        // a smaller font.
        lblPrint->setText(
            QStringLiteral("Press this button if you want to print the instructions on this page:"));
        lblPrint->setFont(programFont());
        (last ? cmdFinish : cmdNext)->setFocus();
    }
}

void frmFirstUse::cmdBack_Click()
{
    if (m_currentPage > 1)
        --m_currentPage;
    setPageControls();
}

void frmFirstUse::cmdNext_Click()
{
    // Together with the test in cmdBack_Click this keeps the page within 1 to 4.
    if (m_currentPage < 4)
        ++m_currentPage;
    setPageControls();
}

void frmFirstUse::cmdFinish_Click()
{
    accept();
}

void frmFirstUse::cmdPrint_Click()
{
    // The first brackets fetch the shared factory and the second call it. The printer is owned
    // here until the method ends, since the message below still reads its format and file name.
    const std::unique_ptr<QPrinter> printer = printerFactory()();
    if (!printer || !printPage(*printer, welcomeLine(), pageLines(m_currentPage))) {
        // The tips stay on screen; the user may try again or read on.
        myMsgBox(QStringLiteral("The instructions could not be printed."), msgOKOnly,
                 QLatin1String(programTitle));
        return;
    }
    if (printer->outputFormat() == QPrinter::PdfFormat)
        lblPrint->setText(QStringLiteral("Instructions printed to the file '") +
                          QDir::toNativeSeparators(printer->outputFileName()) + QStringLiteral("'."));
    else
        lblPrint->setText(QStringLiteral("Instructions printed."));
    // Comes after the text is set, as the length of a file path decides whether a smaller font is
    // needed.
    shrinkToFit(lblPrint);
}

// True reports the key as dealt with, even where its button is hidden or disabled and nothing
// happens. False leaves the key to the caller.
bool frmFirstUse::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_N:
    case Qt::Key_F:
        // N and F do the same: Finish is tried first, and Next follows if Finish could not be
        // pressed. Pressing N again and again thus leads from page 1 to page 4 and then closes the
        // window.
        if (!pressIfActionable(cmdFinish))
            pressIfActionable(cmdNext);
        return true;
    case Qt::Key_B:
        pressIfActionable(cmdBack);
        return true;
    case Qt::Key_P:
        pressIfActionable(cmdPrint);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressFocusedButton();
        return true;
    // Reported as dealt with although nothing is done, so that Escape does not close the tips as
    // it does in a plain QDialog.
    case Qt::Key_Escape:
    case Qt::Key_F1:
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
