/*
 * Shows numbered help topics as HTML in a window the user can size, with links, a list of topics
 * seen, and printing. The wanted topic travels in the shared variable helpTopic: whoever wants a
 * topic sets it, and initHelpInfo then loads the index record, the text and the links. Links stay
 * in parallel lists by position and are dealt out to eight numbered slots, screen by screen when
 * more than eight are valid. The combo box holds the recent topics while the window is open; they
 * come from recentTopics and go back there in done. Printers come from a factory that can be
 * replaced.
 */
#include "help/frm_help.h"

#include "core/help_files.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "help/frm_help_index.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

namespace kanolu
{

namespace
{

// Stands in linkTitles for a link without a usable index record, so that positions stay in step
// with topicLinks. It is compared by value, and a link with this title is left out of the slots.
const QString invalidLink = QStringLiteral("$$ Invalid Link $$");
// Serves as the caption of the paging slot and also as its mark: cmdLink_Click compares the
// label's text with it.
const QString moreTopics = QStringLiteral("More Topics ...");

// Positions in twips.
constexpr double formWidth = 9570, formHeight = 7620;
constexpr double rtbLeft = 120, rtbTop = 600;
// The smallest window follows from these figures: 120 + 8670 + 195 = 8985 twips wide and 600 +
// 3810 + 2760 + 150 = 7320 high, a little under the opening size of 9570 by 7620.
constexpr double rtbMinWidth = 8670, rtbMinHeight = 3810;
constexpr double rightMargin = 195, bottomMargin = 150;
constexpr double controlsHeight = 2760;
// A left gap of 120 and two link columns of 2460 make 5040. Four rows of links end at 330 + 3 *
// 480 + 450 = 2220, inside the frame's height.
constexpr double linksWidth = 5040, framesHeight = 2280;
// A link's place: its number button and its title beside it, the title
// tall enough for two lines.
constexpr double linkTop = 330, linkPitch = 480, linkColumnWidth = 2460;
// Button, a gap of 60 and title take 360 + 60 + 2000 = 2420 twips, so a title stops short of the
// next column at 2460.
constexpr double linkButtonWidth = 360, linkButtonHeight = 330, linkTitleWidth = 2000, linkTitleHeight = 450;
constexpr double recentLeft = 5160, recentWidth = 3510;
constexpr double commandTop = 2400, commandWidth = 1200, commandHeight = 360;

// The instructions (F1), as stored: paragraph number and text.
const std::array<std::pair<int, const char *>, 13> instructionLines{{
    {1,
     "Use the mouse in the usual way to scroll up and down the help information. (If using the keyboard, "},
    {1, "press T to move to the main box, then use the arrow keys or [Page Up] and [Page Down] to "},
    {1, "scroll up and down)."},
    {2, "To see an index of help topics, press the 'Index' button (keyboard shortcut I)."},
    {3, "To print the current help topic, press the 'Print' button (keyboard shortcut P)."},
    {4, "To remove the help from the screen and return to where you were before, press the "},
    {4, "'Close' button (keyboard shortcut C, or just press [Esc])."},
    {5, "If you want to jump to another topic, press the number button next to it in the 'Links' list (e.g. "
        "1). "},
    {5, "If there are more topics than can be shown, press the button next to the 'More Topics' caption."},
    {6, "If you want to see a topic again, scroll up and down the 'Recent Help Topics' list, then press "},
    {6,
     "the 'Go' button. (If using the keyboard, press R, then use the arrow keys to scroll, then press G). "},
    {6, "You may also see 'Back' and 'Next' buttons (keyboard shortcuts B and N), which enable you to go "},
    {6, "back or forward one topic at a time."},
}};

QString instructionsTitle()
{
    return QLatin1String(programTitle) + QStringLiteral(": How to use Help");
}

// One factory for all help windows, used for topics and for the instructions alike.
frmHelp::PrinterFactory &printerFactory()
{
    static frmHelp::PrinterFactory factory = &frmHelp::defaultPrinter;
    return factory;
}

// Where the printer sends its pages, to name it in a message.
QString printerDescription(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return QStringLiteral("the file '") + QDir::toNativeSeparators(printer.outputFileName()) +
               QLatin1Char('\'');
    return QStringLiteral("the printer '") + printer.printerName() + QLatin1Char('\'');
}

// Prints the document page by page, laid out for the printer's page;
// false with the reason when the printer cannot take it.
bool printDocument(const QTextDocument &source, QPrinter &printer, QString &reason)
{
    // Setting the page size lays the document out afresh. That is done to a copy, so the text on
    // screen keeps its layout.
    std::unique_ptr<QTextDocument> doc(source.clone());
    QPainter p;
    if (!p.begin(&printer)) {
        reason = printerDescription(printer) + QStringLiteral(" could not be opened for printing");
        return false;
    }
    // The topic is laid out in screen points; the printer draws at its own
    // resolution.
    const double scale = printer.resolution() / 96.0;
    // The printable area in the document's units. At 1200 dots per inch the scale is 12.5, so a
    // width of 9600 dots becomes 768 units, and the painter multiplies by the same 12.5 when
    // drawing.
    const QRectF page = printer.pageRect(QPrinter::DevicePixel);
    const QSizeF pageSize(page.width() / scale, page.height() / scale);
    doc->setPageSize(pageSize);
    // An empty document still gives one page.
    const int pages = std::max(1, doc->pageCount());
    for (int i = 0; i < pages; ++i) {
        // begin has already opened the first page, so a new one is asked for from the second on.
        if (i > 0 && !printer.newPage()) {
            p.end();
            reason = printerDescription(printer) + QStringLiteral(" could not start a new page");
            return false;
        }
        // Scale and shift add up from call to call. Saving and restoring around each page lets the
        // next one start from the plain printer coordinates.
        p.save();
        p.scale(scale, scale);
        // Lifts the wanted band of the document to the top of the paper. With pages 1000 units
        // high, page index 2 is the band from 2000 to 3000; it is moved up by 2000, and the
        // rectangle below limits the drawing to it.
        p.translate(0, -i * pageSize.height());
        doc->drawContents(&p, QRectF(QPointF(0, i * pageSize.height()), pageSize));
        p.restore();
    }
    // Trouble may show up only when the job is closed, so both the painter's result and the
    // printer's state are asked before success is reported.
    if (!p.end() || printer.printerState() == QPrinter::Error) {
        reason = printerDescription(printer) + QStringLiteral(" could not finish printing");
        return false;
    }
    return true;
}

// The instructions on paper: an underlined title, the three lines that
// lead in, then the stored lines with a gap after each paragraph.
bool printInstructions(QPrinter &printer, QString &reason)
{
    QPainter p;
    if (!p.begin(&printer)) {
        reason = printerDescription(printer) + QStringLiteral(" could not be opened for printing");
        return false;
    }
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(12);
    font.setUnderline(true);
    p.setFont(font);
    // There are 1440 twips to the inch. At 1200 dots per inch the margin of 400 twips becomes 333
    // dots, with the fraction dropped.
    const double dotsPerTwip = printer.resolution() / 1440.0;
    const int left = static_cast<int>(400 * dotsPerTwip);
    int y = static_cast<int>(400 * dotsPerTwip);
    auto printLine = [&](const QString &line) {
        const QFontMetrics fm = p.fontMetrics();
        if (!line.isEmpty())
            p.drawText(left, y + fm.ascent(), line);
        y += fm.lineSpacing();
    };
    printLine(instructionsTitle());
    font.setUnderline(false);
    p.setFont(font);
    for (const QString &line : frmHelp::printedInstructionLines())
        printLine(line);
    if (!p.end()) {
        reason = printerDescription(printer) + QStringLiteral(" could not finish printing");
        return false;
    }
    return true;
}

QLabel *makeLabel(const QString &text, QWidget *parent, const char *name, double points = 9.75)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setFont(programFont(points));
    return l;
}

} // namespace

// Tells whether the text, wrapped at words, stays inside the size. The great height given to the
// measurement leaves the width as the limit for wrapping. The width is tested as well because a
// single word longer than the line cannot be wrapped and sticks out.
bool textFits(const QString &text, const QFont &font, const QSize &size)
{
    const QRect needed =
        QFontMetrics(font).boundingRect(QRect(0, 0, size.width(), 100000), Qt::TextWordWrap, text);
    return needed.width() <= size.width() && needed.height() <= size.height();
}

namespace
{

// A link's title in its place, never cut off: on one line in the help's
// font where it fits, else wrapped over two lines, in a smaller font only
// where the help's font would not fit even then.
void fitLinkTitle(QLabel &label, const QString &title)
{
    label.setText(title);
    constexpr double largest = 9.75, smallest = 6;
    QFont font = programFont(largest);
    // Tries 9.75, 9.5 and so on down to 6 points and stops at the first that fits; if none does, 6
    // points stays. The label must already have its final size, as the title is measured against
    // it.
    for (double points = largest; points >= smallest; points -= 0.25) {
        font = programFont(points);
        if (textFits(title, font, label.size()))
            break;
    }
    label.setFont(font);
}

QPushButton *makeCommand(const QString &caption, QWidget *parent, const char *name)
{
    QPushButton *b = makeCaptionButton(caption, 0, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLabel *makeBoxedHeading(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(accessCaptionPixmap(text, 0, programFont(9.75, true)));
    // The heading is a picture, so its words are given separately for screen readers.
    l->setAccessibleName(text);
    return l;
}

// The help folder, also for F1 in a window that opens before start-up has
// worked it out.
QString theHelpFolder()
{
    return helpFolder.isEmpty() ? joinPath(programFolder(), QStringLiteral("help")) : helpFolder;
}

} // namespace

// Outlives the single help window: the constructor copies it into the combo box and done writes it
// back, so the list carries over to the next opening while the program runs.
QList<RecentHelpTopic> &frmHelp::recentTopics()
{
    static QList<RecentHelpTopic> list;
    return list;
}

void frmHelp::setPrinterFactory(PrinterFactory factory)
{
    // An empty function restores the default, so the stored factory can be called without a test.
    printerFactory() = factory ? std::move(factory) : PrinterFactory(&frmHelp::defaultPrinter);
}

// Gives a printer object owned by the caller, set to high resolution in both cases. It is a free
// function because the tips for new users print through it too, with another stem.
std::unique_ptr<QPrinter> printerOrNumberedPdf(const QString &stem)
{
    const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
    if (!installed.isNull())
        return std::make_unique<QPrinter>(installed, QPrinter::HighResolution);
    // No printer on this computer: the pages go to a PDF file where the
    // user keeps his tunes, which any viewer can print later.
    const QDir folder(userFolder.isEmpty() ? QDir::homePath() : userFolder);
    QString fileName;
    // Takes the lowest free number, so an earlier print is not overwritten. With files 1 and 3 in
    // the folder, the new one becomes number 2.
    for (int n = 1;; ++n) {
        fileName = folder.filePath(stem + QStringLiteral(" %1.pdf").arg(n));
        if (!QFileInfo::exists(fileName))
            break;
    }
    auto pdf = std::make_unique<QPrinter>(QPrinter::HighResolution);
    pdf->setOutputFormat(QPrinter::PdfFormat);
    pdf->setOutputFileName(fileName);
    return pdf;
}

std::unique_ptr<QPrinter> frmHelp::defaultPrinter()
{
    return printerOrNumberedPdf(QLatin1String(programTitle) + QStringLiteral(" help"));
}

QString frmHelp::instructionsMessage()
{
    // Pieces with the same number are joined as they stand, so the stored text must carry its own
    // space at the end. A blank line goes in where the number changes; starting from 1, the number
    // of the first piece, avoids one at the top.
    QString message;
    int paragraph = 1;
    for (const auto &[number, text] : instructionLines) {
        if (number != paragraph) {
            message += QStringLiteral("\n\n");
            paragraph = number;
        }
        message += QString::fromUtf8(text);
    }
    return message;
}

// Unlike the message box text, each stored piece stays a line of its own here. Five opening rows,
// 13 pieces and 5 gaps between the 6 paragraphs make 23 rows.
QStringList frmHelp::printedInstructionLines()
{
    QStringList lines{
        QString(),
        QStringLiteral(
            "After pressing 'F1' on your keyboard (or selecting the 'Show Help Screen' command on the "),
        QStringLiteral(
            "'Help' menu), you will see the Kanolu Music Help screen. You will then normally get help "),
        QStringLiteral("on the particular part of the Kanolu program you are using at that time."),
        QString(),
    };
    int paragraph = 1;
    for (const auto &[number, text] : instructionLines) {
        if (number != paragraph) {
            lines << QString();
            paragraph = number;
        }
        lines << QString::fromUtf8(text);
    }
    return lines;
}

frmHelp::frmHelp(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    // A window the user may size, unlike the other dialogs.
    setWindowTitle(QLatin1String(programTitle) + QStringLiteral(": Help"));
    setWindowIcon(mainWindowIcon());
    // With CustomizeWindowHint the title bar gets what is listed: close and maximise are asked
    // for, minimise is not.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setFont(programFont());
    setModal(true);
    setSizeGripEnabled(true);

    picHdg = makeBoxedHeading(QStringLiteral("Topic"), this, "picHdg");
    picHdg->move(twipsToPixelsX(rtbLeft), twipsToPixelsY(40));
    picHdg->adjustSize();
    lblTopicNum = makeLabel(QString(), this, "lblTopicNum");
    setGeometryTwips(lblTopicNum, rtbLeft, 320, 1500, 270);

    rtbHelp = new QTextBrowser(this);
    rtbHelp->setObjectName(QStringLiteral("rtbHelp"));
    // A click on a link inside the text loads nothing. Moving to another topic goes through
    // helpTopic and initHelpInfo, which keep the number, links and recent list in step with the
    // text.
    rtbHelp->setOpenLinks(false);
    rtbHelp->setOpenExternalLinks(false);
    rtbHelp->setReadOnly(true);

    fraControls = new QFrame(this);
    fraControls->setObjectName(QStringLiteral("fraControls"));

    fraLinkHelpBtns = new QGroupBox(
        QStringLiteral("Links to related topics (press a number key to get more help):"), fraControls);
    fraLinkHelpBtns->setObjectName(QStringLiteral("fraLinkHelpBtns"));
    setGeometryTwips(fraLinkHelpBtns, 0, 0, linksWidth, framesHeight);
    // The caption is long: where the screen's font would make it wider than
    // the frame, it takes a smaller font rather than being cut off.
    for (double points = programFont().pointSizeF(); points >= 6; points -= 0.25) {
        // The font is set first and then measured from the frame itself. The 240 twips taken off
        // leave room at the frame's sides.
        fraLinkHelpBtns->setFont(programFont(points));
        if (QFontMetrics(fraLinkHelpBtns->font()).horizontalAdvance(fraLinkHelpBtns->title()) <=
            fraLinkHelpBtns->width() - twipsToPixelsX(240))
            break;
    }
    for (int i = 1; i <= 8; ++i) {
        // Slots run down the first column and then down the second; the division is meant to be a
        // whole-number one. Slot 6 gives column 5 / 4 = 1 and row 5 % 4 = 1, so it stands at left
        // 120 + 2460 = 2580 and top 330 + 480 = 810.
        const double left = 120 + ((i - 1) / 4) * linkColumnWidth;
        const double top = linkTop + ((i - 1) % 4) * linkPitch;
        cmdLink[i] = new QPushButton(QString::number(i), fraLinkHelpBtns);
        cmdLink[i]->setObjectName(QStringLiteral("cmdLink") + QString::number(i));
        // In a dialog, push buttons are auto-default unless told otherwise, and one with the focus
        // would take over from Close as the default button.
        cmdLink[i]->setAutoDefault(false);
        // Set for each button, because a child without a font of its own takes the frame's, which
        // may just have been made smaller.
        cmdLink[i]->setFont(programFont());
        setGeometryTwips(cmdLink[i], left, top + (linkTitleHeight - linkButtonHeight) / 2, linkButtonWidth,
                         linkButtonHeight);
        cmdLink[i]->hide();
        // The slot number is captured by value, as the loop's variable is gone by the time of a
        // click.
        connect(cmdLink[i], &QPushButton::clicked, this, [this, i] { cmdLink_Click(i); });
        lblLink[i] = makeLabel(QString(), fraLinkHelpBtns, "lblLink");
        lblLink[i]->setObjectName(QStringLiteral("lblLink") + QString::number(i));
        setGeometryTwips(lblLink[i], left + linkButtonWidth + 60, top, linkTitleWidth, linkTitleHeight);
    }

    fraTopicsShown = new QGroupBox(fraControls);
    fraTopicsShown->setObjectName(QStringLiteral("fraTopicsShown"));
    setGeometryTwips(fraTopicsShown, recentLeft, 0, recentWidth, framesHeight);
    picRecentTopicsHdg =
        makeBoxedHeading(QStringLiteral("Recent Help Topics"), fraTopicsShown, "picRecentTopicsHdg");
    picRecentTopicsHdg->move(twipsToPixelsX(120), twipsToPixelsY(60));
    picRecentTopicsHdg->adjustSize();
    cboHelpTopics = new QComboBox(fraTopicsShown);
    cboHelpTopics->setObjectName(QStringLiteral("cboHelpTopics"));
    cboHelpTopics->setEditable(false);
    setGeometryTwips(cboHelpTopics, 120, 330, recentWidth - 240, 330);
    cmdShowRecentTopic = makeCommand(QStringLiteral("Go"), fraTopicsShown, "cmdShowRecentTopic");
    setGeometryTwips(cmdShowRecentTopic, 120, 720, 900, 330);
    cmdBack = makeCommand(QStringLiteral("Back"), fraTopicsShown, "cmdBack");
    setGeometryTwips(cmdBack, 1140, 720, 900, 330);
    cmdNext = makeCommand(QStringLiteral("Next"), fraTopicsShown, "cmdNext");
    setGeometryTwips(cmdNext, 2160, 720, 900, 330);
    // As tall as their boxed letters need.
    for (QPushButton *b : {cmdShowRecentTopic, cmdBack, cmdNext})
        b->resize(b->width(), std::max(b->height(), b->sizeHint().height()));
    Label2 = makeLabel(QStringLiteral("To show a topic again: select it from the list, then press 'Go'."),
                       fraTopicsShown, "Label2", 8);
    setGeometryTwips(Label2, 120, 1110, recentWidth - 240, 420);
    lblBackNextHdg =
        makeLabel(QStringLiteral("Or just press 'Back'/'Next'."), fraTopicsShown, "lblBackNextHdg", 8);
    setGeometryTwips(lblBackNextHdg, 120, 1530, recentWidth - 240, 225);

    cmdIndex = makeCommand(QStringLiteral("Index"), fraControls, "cmdIndex");
    setGeometryTwips(cmdIndex, 0, commandTop, commandWidth, commandHeight);
    cmdClose = makeCommand(QStringLiteral("Close"), fraControls, "cmdClose");
    setGeometryTwips(cmdClose, 1320, commandTop, commandWidth, commandHeight);
    cmdPrint = makeCommand(QStringLiteral("Print"), fraControls, "cmdPrint");
    setGeometryTwips(cmdPrint, 2640, commandTop, commandWidth, commandHeight);
    // Lies in the same place as the Print button. cmdPrint_Click hides the button and shows this
    // label, and clearTopic hides the label again for the next topic.
    lblTopicPrinted = makeLabel(QStringLiteral("Topic Printed."), fraControls, "lblTopicPrinted");
    // Up to three lines in the Print button's place and the room under it:
    // the whole path of a file printed to takes more than two.
    setGeometryTwips(lblTopicPrinted, 2640, commandTop - 60, 2400, controlsHeight - commandTop + 270);
    lblTopicPrinted->hide();
    lblMoreHelp = makeLabel(QStringLiteral("Please use F1 for more details about using this screen."),
                            fraControls, "lblMoreHelp", 8);
    setGeometryTwips(lblMoreHelp, recentLeft, commandTop - 60, recentWidth, 420);

    cmdClose->setDefault(true);
    connect(cmdIndex, &QPushButton::clicked, this, &frmHelp::cmdIndex_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmHelp::cmdPrint_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frmHelp::cmdClose_Click);
    connect(cmdShowRecentTopic, &QPushButton::clicked, this, &frmHelp::cmdShowRecentTopic_Click);
    connect(cmdBack, &QPushButton::clicked, this, &frmHelp::cmdBack_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmHelp::cmdNext_Click);
    connect(cboHelpTopics, &QComboBox::currentIndexChanged, this, &frmHelp::cboHelpTopics_Click);

    setMinimumSize(twipsToPixelsX(rtbLeft + rtbMinWidth + rightMargin),
                   twipsToPixelsY(rtbTop + rtbMinHeight + controlsHeight + bottomMargin));
    resize(twipsToPixelsX(formWidth), twipsToPixelsY(formHeight));

    // The recent topics from earlier openings, none selected.
    {
        // The change signal is already connected, so it is blocked while the list is filled; the
        // Back and Next buttons are worked out later, when the topic is added.
        const QSignalBlocker quiet(cboHelpTopics);
        for (const RecentHelpTopic &t : recentTopics())
            cboHelpTopics->addItem(t.title, QVariant::fromValue<int>(t.id));
        // A combo box selects the first item added to it by itself, which is undone here.
        cboHelpTopics->setCurrentIndex(-1);
    }
    fraTopicsShown->setVisible(cboHelpTopics->count() > 0);

    readKeysFirst();
    // Loads the topic whose number helpTopic holds at this moment, so callers set it before
    // creating the window. It has to follow the building of the controls, which it fills and
    // shows.
    initHelpInfo(true);
    centreForm(this);
}

frmHelp::~frmHelp() = default;

void frmHelp::clearLinkSlots()
{
    for (int i = 1; i <= 8; ++i) {
        cmdLink[i]->hide();
        lblLink[i]->clear();
        // The tag holds the topic number as text. Emptied, it no longer turns into a number, so
        // getLinkedHelp would give a message instead of following an old link.
        linkTags[i].clear();
    }
}

void frmHelp::clearTopic()
{
    rtbHelp->clear();
    clearLinkSlots();
    // Print stays hidden until a topic has loaded completely. The P key tests for this too, so a
    // topic that failed to load cannot be printed.
    cmdPrint->hide();
    lblTopicPrinted->hide();
}

void frmHelp::showError(const QString &description)
{
    // The failure may come late, when the text is already in the box but the links cannot be read.
    // Clearing first means that no half-loaded topic stays behind the message.
    clearTopic();
    lblTopicNum->clear();
    myMsgBox(QStringLiteral("Unable to show help file for topic ") + QString::number(helpTopic) +
                 QStringLiteral(": ") + description,
             msgOKOnly, QLatin1String(programTitle));
}

// Loads helpTopic in a fixed order: index record, text, links. Each step that fails gives a
// message and returns, so a topic that could not be shown does not enter the recent list. Back and
// Next pass false, because their topic already has its entry.
void frmHelp::initHelpInfo(bool addToList)
{
    clearTopic();
    topicLinks.clear();
    linkTitles.clear();
    linkFiles.clear();

    const QString folder = theHelpFolder();
    HelpTopicInfo info;
    if (HelpFileError error = getHelpInfo(folder, helpTopic, info)) {
        m_topicTitle.clear();
        m_topicFile.clear();
        showError(error.description);
        return;
    }
    m_topicTitle = info.title;
    m_topicFile = info.file;

    // A record may be read without error and still lack its title or file name. Both are needed:
    // one for the recent list, the other for the text.
    if (m_topicTitle.isEmpty() || m_topicFile.isEmpty()) {
        myMsgBox(QStringLiteral("Unable to show help file: invalid index record for topic ") +
                     QString::number(helpTopic),
                 msgOKOnly, QLatin1String(programTitle));
        return;
    }

    // Pictures in a topic are looked for beside it.
    QString html;
    if (HelpFileError error = readHelpTopicText(folder, m_topicFile, html)) {
        showError(error.description);
        return;
    }
    rtbHelp->setSearchPaths({folder});
    // The closing slash marks the path as a folder. Without it, a relative picture name would be
    // looked for beside the help folder instead of in it.
    rtbHelp->document()->setBaseUrl(QUrl::fromLocalFile(QDir(folder).absolutePath() + QLatin1Char('/')));
    rtbHelp->setHtml(html);

    if (HelpFileError error = readHelpLinks(folder, helpTopic, topicLinks)) {
        showError(error.description);
        return;
    }

    lblTopicNum->setText(QString::number(helpTopic) + QLatin1Char(':'));
    if (!topicLinks.isEmpty())
        setLinkSlots();
    // Reached after text and links have both been read, so the button appears for complete topics.
    cmdPrint->show();

    if (addToList)
        addLastTopicToList();
    rtbHelp->setFocus();
}

// Slots count from 1, positions from 0 in the parallel lists topicLinks and linkTitles. The title
// must have been looked up before, as setLinkSlots does for the whole list.
void frmHelp::fillLinkSlot(int slot, int16_t position)
{
    cmdLink[slot]->show();
    fitLinkTitle(*lblLink[slot], linkTitles[position]);
    linkTags[slot] = QString::number(topicLinks[position]);
}

// Expects linkTitles and linkFiles to be empty, as initHelpInfo leaves them, and adds one entry to
// each per link. Invalid links are kept in the lists but get no slot.
void frmHelp::setLinkSlots()
{
    const QString folder = theHelpFolder();
    int valid = 0;
    for (const int16_t id : topicLinks) {
        HelpTopicInfo info;
        const HelpFileError error = getHelpInfo(folder, id, info);
        if (!error && !info.title.isEmpty() && !info.file.isEmpty()) {
            linkTitles << info.title;
            linkFiles << info.file;
            ++valid;
        } else {
            // The lists still grow by one here; otherwise the titles after a bad link would belong
            // to the wrong topic numbers.
            linkTitles << invalidLink;
            linkFiles << QString();
        }
    }
    // Up to eight links fit without paging. From nine on, the last slot in use is given up for the
    // caption that leads to the next screen.
    if (valid > 8) {
        oneScreenLinks(0);
        return;
    }
    // Closes the gaps left by invalid links. For links 12, 40 and 7 with 40 invalid, slot 1 gets
    // 12 and slot 2 gets 7.
    int slot = 0;
    for (int16_t position = 0; position < topicLinks.size(); ++position)
        if (linkTitles[position] != invalidLink)
            fillLinkSlot(++slot, position);
}

// Shows up to seven valid links from startLink on, followed by the paging slot. With ten valid
// links the first screen holds positions 0 to 6 and sets nextLinkStart to 7; the second holds 7 to
// 9 with the caption in slot 4 and sets it back to 0, so paging goes round in a circle.
void frmHelp::oneScreenLinks(int16_t startLink)
{
    clearLinkSlots();
    const auto last = static_cast<int16_t>(topicLinks.size() - 1);
    int slot = 0;
    bool reachedEnd = true;
    for (int16_t position = startLink; position <= last; ++position) {
        if (linkTitles[position] == invalidLink)
            continue;
        fillLinkSlot(++slot, position);
        // Stops at seven so that the paging slot, one further on, is still within the eight.
        if (slot == 7) {
            nextLinkStart = static_cast<int16_t>(position + 1);
            reachedEnd = position == last;
            break;
        }
    }
    cmdLink[slot + 1]->show();
    fitLinkTitle(*lblLink[slot + 1], moreTopics);
    // The paging slot stands for no topic, so it carries no number.
    linkTags[slot + 1].clear();
    // reachedEnd also keeps its starting value of true when the loop runs out before slot 7, which
    // is the usual case on the last screen.
    if (reachedEnd || nextLinkStart > last)
        nextLinkStart = 0;
}

// Both the mouse and the digit keys come through here. The paging slot has to be told apart first,
// since its empty tag would otherwise bring up the error message.
void frmHelp::cmdLink_Click(int slot)
{
    if (lblLink[slot]->text() == moreTopics) {
        oneScreenLinks(nextLinkStart);
        return;
    }
    getLinkedHelp(static_cast<int16_t>(slot));
}

void frmHelp::getLinkedHelp(int16_t btnIdx)
{
    bool ok = false;
    // An empty or unreadable tag leaves ok false, and helpTopic then keeps its value. Tags are
    // written from 16-bit topic numbers, so the narrowing below loses nothing.
    const int id = linkTags[btnIdx].trimmed().toInt(&ok);
    if (!ok) {
        myMsgBox(QStringLiteral("Unable to display linked help."), msgOKOnly, QLatin1String(programTitle));
        return;
    }
    helpTopic = static_cast<int16_t>(id);
    initHelpInfo(true);
}

// Adds at the end even if the topic is already listed. After topics A, B and C, going back to A
// and following a link to D gives A, B, C, D with D selected, and Back then leads to C, not to A.
void frmHelp::addLastTopicToList()
{
    cboHelpTopics->addItem(m_topicTitle, QVariant::fromValue<int>(helpTopic));
    cboHelpTopics->setCurrentIndex(cboHelpTopics->count() - 1);
    // Selecting the entry it already had runs no change of its own.
    cboHelpTopics_Click();
    fraTopicsShown->show();
}

// Choosing an entry loads no topic; it just sets whether Back and Next can be used. Go does the
// loading. With nothing selected the index is -1 and both are disabled.
void frmHelp::cboHelpTopics_Click()
{
    const int i = cboHelpTopics->currentIndex();
    cmdBack->setEnabled(i > 0);
    cmdNext->setEnabled(i >= 0 && i < cboHelpTopics->count() - 1);
}

// The index must be that of an existing entry. The number is read from the entry's data before
// initHelpInfo may add a further entry.
void frmHelp::showRecentTopic(int index, bool addToList)
{
    cboHelpTopics->setCurrentIndex(index);
    helpTopic = static_cast<int16_t>(cboHelpTopics->itemData(index).toInt());
    initHelpInfo(addToList);
}

void frmHelp::cmdBack_Click()
{
    const int i = cboHelpTopics->currentIndex();
    if (i > 0)
        showRecentTopic(i - 1, false);
}

void frmHelp::cmdNext_Click()
{
    const int i = cboHelpTopics->currentIndex();
    // With nothing selected, Next shows the first entry. In an empty list -1 is not less than -1,
    // so nothing happens.
    if (i < cboHelpTopics->count() - 1)
        showRecentTopic(i < 0 ? 0 : i + 1, false);
}

void frmHelp::cmdShowRecentTopic_Click()
{
    const int i = cboHelpTopics->currentIndex();
    // Go passes true: the topic is added again at the end and becomes the newest entry, while Back
    // and Next move within the list without adding to it.
    if (i >= 0)
        showRecentTopic(i, true);
}

void frmHelp::cmdIndex_Click()
{
    // The index runs an event loop of its own, during which this window may be destroyed. The
    // pointer then turns null, and no member is touched afterwards.
    QPointer<frmHelp> self(this);
    {
        frmHelpIndex index(this);
        index.exec();
    }
    if (!self)
        return;
    // A negative number after the index has closed means that no topic is to be loaded. With -12
    // the sign is taken off, helpTopic is 12 again and the text on screen stays as it is.
    if (helpTopic < 0) {
        helpTopic = static_cast<int16_t>(-helpTopic);
        return;
    }
    initHelpInfo(true);
}

void frmHelp::cmdPrint_Click()
{
    QPointer<frmHelp> self(this);
    const std::unique_ptr<QPrinter> printer = printerFactory()();
    // This wording is used when the factory gives no printer, because printDocument is then not
    // called. If it is called and fails, it puts its own reason here.
    QString reason = QStringLiteral("no printer is available");
    if (!printer || !printDocument(*rtbHelp->document(), *printer, reason)) {
        if (self)
            myMsgBox(QStringLiteral("Unable to print help topic ") + QString::number(helpTopic) +
                         QStringLiteral(": ") + reason + QLatin1Char('.'),
                     msgOKOnly, QLatin1String(programTitle));
        return;
    }
    if (!self)
        return;
    // An earlier message may have been fitted in a smaller font, so fitting starts again from the
    // normal size.
    lblTopicPrinted->setFont(programFont());
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        // The user must learn where the file went, and read it.
        showFilePath(lblTopicPrinted, QStringLiteral("Topic Printed. (to '"), printer->outputFileName(),
                     QStringLiteral("')"));
    } else {
        lblTopicPrinted->setText(QStringLiteral("Topic Printed."));
        shrinkToFit(lblTopicPrinted);
        lblTopicPrinted->setToolTip(printer->outputFileName());
    }
    // The message takes the button's place until initHelpInfo next loads a topic, so the same view
    // is not printed twice by a repeated key.
    cmdPrint->hide();
    lblTopicPrinted->show();
}

void frmHelp::cmdClose_Click()
{
    accept();
}

void frmHelp::done(int result)
{
    // However the window closes, the main window keeps the topics shown.
    if (!m_listCopiedBack) {
        // The flag lets the copying happen once, even if done is called again.
        m_listCopiedBack = true;
        QList<RecentHelpTopic> &list = recentTopics();
        // The combo box began with the old entries, so the list is replaced as a whole; adding to
        // it would double them.
        list.clear();
        for (int i = 0; i < cboHelpTopics->count(); ++i)
            list.append(
                {cboHelpTopics->itemText(i), static_cast<int16_t>(cboHelpTopics->itemData(i).toInt())});
    }
    QDialog::done(result);
}

// Shows the instructions and prints them on request. The window may go away while a box is open,
// so self is tested before each message that follows; the printed text itself comes from static
// methods and needs no window.
void frmHelp::showInstructions()
{
    QPointer<frmHelp> self(this);
    // No is the default: Enter only closes the box, it never prints.
    const int16_t answer = myMsgBox(instructionsMessage(), msgYesNo + msgDefaultButton2, instructionsTitle(),
                                    QStringLiteral("Print these instructions?"));
    if (answer != msgYes || !self)
        return;
    const std::unique_ptr<QPrinter> printer = printerFactory()();
    QString reason = QStringLiteral("no printer is available");
    if (!printer || !printInstructions(*printer, reason)) {
        if (self)
            myMsgBox(QStringLiteral("Unable to print the instructions: ") + reason + QLatin1Char('.'),
                     msgOKOnly, QLatin1String(programTitle));
        return;
    }
    if (self)
        myMsgBox(QStringLiteral("Instructions printed to ") + printerDescription(*printer) + QLatin1Char('.'),
                 msgOKOnly, QLatin1String(programTitle));
}

// Keys act as commands first, and the return value tells the caller whether the key is used up. A
// command that is not available at the moment still uses up its key.
bool frmHelp::handleKey(QKeyEvent *event)
{
    // Combinations with Ctrl or Alt are passed on, so that Ctrl+C, for one, is not taken for the C
    // that closes the window.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_8) {
        // The digits above the letters only; the keypad's pass by.
        if (event->modifiers() & Qt::KeypadModifier)
            return true;
        // The key codes of the digits follow one another, so key 3 gives slot 3. An unused slot
        // has an empty title and its key does nothing.
        const int slot = key - Qt::Key_0;
        if (!lblLink[slot]->text().trimmed().isEmpty())
            cmdLink_Click(slot);
        return true;
    }
    switch (key) {
    case Qt::Key_C:
    case Qt::Key_Escape:
        cmdClose_Click();
        return true;
    case Qt::Key_I:
        cmdIndex_Click();
        return true;
    case Qt::Key_P:
        // isHidden asks about the button itself: it is hidden while no topic is loaded and after a
        // topic has been printed.
        if (!cmdPrint->isHidden())
            cmdPrint_Click();
        return true;
    case Qt::Key_T:
        rtbHelp->setFocus();
        return true;
    case Qt::Key_R:
        if (!fraTopicsShown->isHidden())
            cboHelpTopics->setFocus();
        return true;
    case Qt::Key_G:
        if (!fraTopicsShown->isHidden())
            cmdShowRecentTopic_Click();
        return true;
    case Qt::Key_B:
        if (cmdBack->isEnabled())
            cmdBack_Click();
        return true;
    case Qt::Key_N:
        // The enabled state comes from cboHelpTopics_Click, and the click methods test the range
        // once more themselves.
        if (cmdNext->isEnabled())
            cmdNext_Click();
        return true;
    case Qt::Key_F1:
        showInstructions();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The button with the focus, else Close, the default button.
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()); b && isActionable(b))
            b->click();
        else
            cmdClose_Click();
        return true;
    // Printable characters are used up. Arrows, Page Up, Page Down and Tab give no printable text,
    // so they are passed on and scrolling and moving the focus still work.
    default:
        // Typed characters change nothing here.
        return !event->text().isEmpty() && event->text().at(0).isPrint();
    }
}

// The popup is a window of its own, so a key whose widget belongs to another window skips
// KeyFirstDialog's filter. The widget test has to come before the cast.
bool frmHelp::eventFilter(QObject *watched, QEvent *event)
{
    // The recent-topics list's open popup keeps its own keys.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    return KeyFirstDialog::eventFilter(watched, event);
}

// Gives the text box the spare room while the controls keep their size below it. Qt holds back
// resize events until a widget is shown, so the controls used here exist by then.
void frmHelp::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isMinimized())
        return;
    const int left = twipsToPixelsX(rtbLeft);
    const int top = twipsToPixelsY(rtbTop);
    // Tall enough for its lowest control, which rounding to pixels may
    // take a pixel past the design height.
    int controls = twipsToPixelsY(controlsHeight);
    // As built, the print message reaches lowest: 2340 + 630 = 2970 twips against the design
    // height of 2760. QRect's bottom is the last row inside, hence the 1 added.
    for (QWidget *w : {static_cast<QWidget *>(cmdIndex), static_cast<QWidget *>(lblMoreHelp),
                       static_cast<QWidget *>(lblTopicPrinted)})
        controls = std::max(controls, w->geometry().bottom() + 1);
    // The lower limits keep the text box usable in a small window. At the opening width of 9570 it
    // gets 9570 - 120 - 195 = 9255 twips.
    const int width =
        std::max(twipsToPixelsX(rtbMinWidth), this->width() - left - twipsToPixelsX(rightMargin));
    const int height = std::max(twipsToPixelsY(rtbMinHeight),
                                this->height() - top - controls - twipsToPixelsY(bottomMargin));
    rtbHelp->setGeometry(left, top, width, height);
    // The frame with the controls keeps the minimum width however wide the window is, and stays 30
    // twips below the text.
    fraControls->setGeometry(left, top + height + twipsToPixelsY(30), twipsToPixelsX(rtbMinWidth), controls);
}

void showHelpScreen(QWidget *parent)
{
    // The parent may destroy the window while exec is running. The pointer is null in that case,
    // and deleting null does nothing.
    QPointer<frmHelp> help = new frmHelp(parent);
    help->exec();
    delete help;
}

// Opens the index first and the help screen after it. The index is destroyed at the end of its
// block, before the help screen is opened.
void showHelpIndexThenHelp(QWidget *parent)
{
    {
        frmHelpIndex index(parent);
        index.exec();
    }
    // The same sign convention as in cmdIndex_Click: a negative number is made positive again and
    // no help screen follows.
    if (helpTopic < 0) {
        helpTopic = static_cast<int16_t>(-helpTopic);
        return;
    }
    openHelpScreen(parent);
}

// Hands over showHelpScreen as the function that opens help; no window is created here.
void installHelpScreen()
{
    setHelpScreenOpener(&showHelpScreen);
}

} // namespace kanolu
