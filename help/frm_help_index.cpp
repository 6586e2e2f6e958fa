/*
 * Lets the user pick a help topic from one of two title lists and hands the answer back through
 * the shared helpTopic. The constructor builds the window, fills both lists from the help folder's
 * index and opens the part that suits the current screen. Option clicks, picture clicks and the
 * keys 1 and 2 all end in the two option handlers, which swap the visible list. OK, Enter and a
 * double click set okPressed before closing, and done() then writes either the chosen id or the
 * old helpTopic negated. The caller must therefore have helpTopic set before the dialog opens and
 * read its sign afterwards.
 */
#include "help/frm_help_index.h"

#include "core/help_files.h"
#include "core/session_state.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "platform/paths.h"
#include "ui/dialog_support.h"
#include "ui/frm_my_msg_box.h"
#include "ui/window_support.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include <algorithm>

namespace kanolu
{

namespace
{

// Positions in twips.
constexpr double formWidth = 5400, formHeight = 5520;
// Equal margins on both sides: 240 + 4920 + 240 gives the form width of 5400.
constexpr double leftEdge = 240, innerWidth = 4920;

QLabel *makeLabel(const QString &text, QWidget *parent, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// An option whose caption leaves a gap of blanks where the picture of its
// boxed digit is drawn over it.
QRadioButton *makeBoxedOption(const QString &caption, const QString &digit, QWidget *parent, const char *name,
                              QLabel *&picture, double top)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    setGeometryTwips(option, leftEdge + 240, top, 3000, 300);
    picture = new QLabel(parent);
    // Skipping three characters drops the "opt" prefix, so "optMainScreen" gives "picMainScreen";
    // a name passed in must have a prefix of that length.
    picture->setObjectName(QStringLiteral("pic") + QLatin1String(name + 3));
    const QPixmap face = accessCaptionPixmap(digit, 0, programFont());
    picture->setPixmap(face);
    // Reads the option's position and height, so the option must have its geometry before this
    // point.
    picture->setGeometry(accessPictureLeft(option, face.width()),
                         option->y() + (option->height() - face.height()) / 2, face.width(), face.height());
    // The picture is a sibling of the option, not its child, so only the stacking order keeps it
    // on top.
    picture->raise();
    return option;
}

// Both lists take the same rectangle and start hidden; the option handlers show one and hide the
// other.
QListWidget *makeTopicList(QWidget *parent, const char *name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    setGeometryTwips(list, leftEdge, 2520, innerWidth, 2160);
    list->hide();
    return list;
}

} // namespace

QString frmHelpIndex::instructionsMessage()
{
    return QStringLiteral(
        "The Help Index shows a list of useful help topics. It is split into two parts: topics "
        "for the Main Screen, and for the Edit Notes screen.\n\n"
        "* Click on which part of the Index you wish to view (or press 1 or 2 on your "
        "keyboard).\n"
        "* Then scroll up and down the list and click on the topic you\u2019d like to see. (If "
        "using the keyboard, use the arrow keys to scroll one line at a time, or [Page Up] and "
        "[Page Down] to move further).\n"
        "* Press OK (or the [Enter] key) to view the help topic you\u2019ve selected.\n"
        "* If you decide not to view any help topics from the Index, press Cancel (or [Esc] on "
        "your keyboard), and you will be returned to where you were.");
}

// The order of steps matters: the lists must exist before an option is chosen, and the widths must
// be final before the lists are fitted to whole rows and the window is centred.
frmHelpIndex::frmHelpIndex(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmHelpIndex"));
    okPressed = false;
    prepareDialogWindow(this, QStringLiteral("Help Index"));

    lblHdg =
        makeLabel(QStringLiteral("Please choose which Help Index you would like to see:"), this, "lblHdg");
    lblHdg->setFont(programFont(9.75, true));
    setGeometryTwips(lblHdg, leftEdge, 180, innerWidth, 300);
    optMainScreen = makeBoxedOption(QStringLiteral("      Main Screen"), QStringLiteral("1"), this,
                                    "optMainScreen", picMainScreen, 600);
    optEditNotesScreen = makeBoxedOption(QStringLiteral("      Edit Notes Screen"), QStringLiteral("2"), this,
                                         "optEditNotesScreen", picEditNotesScreen, 960);
    // The picture covers part of the option and a click on it never reaches the radio button
    // below, so it is wired to choose the option itself.
    onPictureClick(picMainScreen, [this] { chooseMainScreen(); });
    onPictureClick(picEditNotesScreen, [this] { chooseEditNotesScreen(); });
    lblAvailable =
        makeLabel(QStringLiteral("(This option will be available when you start saving your tunes)."), this,
                  "lblAvailable");
    lblAvailable->setFont(programFont(8));
    setGeometryTwips(lblAvailable, leftEdge + 600, 1290, innerWidth - 600, 240);
    lblAvailable->hide();
    Label1 =
        makeLabel(QStringLiteral("To view a Help Topic: select it from the list below, then press OK or the "
                                 "[Enter] key."),
                  this, "Label1");
    setGeometryTwips(Label1, leftEdge, 1620, innerWidth, 480);
    lblTopics = makeLabel(QStringLiteral("Topics:"), this, "lblTopics");
    setGeometryTwips(lblTopics, leftEdge, 2220, innerWidth, 270);
    lstTopicsMainScreen = makeTopicList(this, "lstTopicsMainScreen");
    lstTopicsEditNotesScreen = makeTopicList(this, "lstTopicsEditNotesScreen");

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    setGeometryTwips(cmdOK, 1560, 4860, 1200, 390);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    setGeometryTwips(cmdCancel, 2940, 4860, 1200, 390);
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &frmHelpIndex::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(optMainScreen, &QRadioButton::clicked, this, &frmHelpIndex::optMainScreen_Click);
    connect(optEditNotesScreen, &QRadioButton::clicked, this, &frmHelpIndex::optEditNotesScreen_Click);
    for (QListWidget *list : {lstTopicsMainScreen, lstTopicsEditNotesScreen})
        connect(list, &QListWidget::itemDoubleClicked, this, &frmHelpIndex::cmdOK_Click);
    // The heading and the note under the options each on one line: where
    // the screen's font needs more than the design width, the window and
    // everything as wide as it grow to match.
    const int inner = std::max(
        {twipsToPixelsX(innerWidth), lblHdg->fontMetrics().horizontalAdvance(lblHdg->text()) + 2,
         lblAvailable->fontMetrics().horizontalAdvance(lblAvailable->text()) + 2 + twipsToPixelsX(600)});
    // Never negative, since the design width is one of the values compared. If the design width
    // came to 328 pixels and the heading needed 348, grow would be 20: the wide widgets gain 20
    // and the buttons move right by 10.
    const int grow = inner - twipsToPixelsX(innerWidth);
    for (QWidget *w : std::initializer_list<QWidget *>{lblHdg, lblAvailable, Label1, lblTopics,
                                                       lstTopicsMainScreen, lstTopicsEditNotesScreen})
        w->resize(w->width() + grow, w->height());
    for (QWidget *w : std::initializer_list<QWidget *>{cmdOK, cmdCancel})
        w->move(w->x() + grow / 2, w->y());
    setFixedSize(twipsToPixelsX(formWidth) + grow, twipsToPixelsY(formHeight));
    readKeysFirst();

    // Each list sorted by title, whatever the order of the file.
    std::vector<HelpIndexEntry> entries;
    const QString folder =
        helpFolder.isEmpty() ? joinPath(programFolder(), QStringLiteral("help")) : helpFolder;
    const HelpFileError error = readHelpIndexEntries(folder, entries);
    // Titles that differ only in case count as equal, and the stable sort leaves them in file
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const HelpIndexEntry &a, const HelpIndexEntry &b) {
        return a.title.compare(b.title, Qt::CaseInsensitive) < 0;
    });
    for (const HelpIndexEntry &e : entries) {
        // The flags are tested separately, so an entry with both goes into both lists and one with
        // neither is left out.
        for (auto [flag, list] : {std::pair{helpFlagMainScreen, lstTopicsMainScreen},
                                  std::pair{helpFlagEditNotesScreen, lstTopicsEditNotesScreen}}) {
            if (!(e.flags & flag))
                continue;
            auto *item = new QListWidgetItem(e.title, list);
            // The id travels with the row, so done() needs no lookup by title or row number, and
            // equal titles stay distinct.
            item->setData(Qt::UserRole, QVariant::fromValue<int>(e.id));
        }
    }
    // Whole rows only: a half row at the foot reads as a cut-off title.
    for (QListWidget *list : {lstTopicsMainScreen, lstTopicsEditNotesScreen})
        fitListToWholeRows(list);
    if (error) {
        // The dialog opens with what could be read; the user may still
        // choose a part with 1 or 2.
        myMsgBox(QStringLiteral("Error setting up Help Index: ") + error.description, msgOKOnly,
                 QLatin1String(programTitle));
        return;
    }

    // Both lists get a current row, so OK works at once whichever part is shown; an empty list has
    // no row to select.
    for (QListWidget *list : {lstTopicsMainScreen, lstTopicsEditNotesScreen})
        if (list->count() > 0)
            list->setCurrentRow(0);

    if (currentScreen == screenEditor) {
        chooseEditNotesScreen();
    } else {
        chooseMainScreen();
        // Only reached when the dialog opens outside the editor, so the Edit Notes option is never
        // disabled after being chosen here.
        if (!showRecordingButtons) {
            optEditNotesScreen->setEnabled(false);
            lblAvailable->show();
        }
    }

    centreForm(this);
}

frmHelpIndex::~frmHelpIndex() = default;

void frmHelpIndex::optMainScreen_Click()
{
    lstTopicsMainScreen->show();
    lstTopicsEditNotesScreen->hide();
    // With the focus in the list, the arrow and page keys scroll it straight away.
    lstTopicsMainScreen->setFocus();
}

void frmHelpIndex::optEditNotesScreen_Click()
{
    lstTopicsEditNotesScreen->show();
    lstTopicsMainScreen->hide();
    lstTopicsEditNotesScreen->setFocus();
}

// Code that chooses an option runs its click, as a click would.
void frmHelpIndex::chooseMainScreen()
{
    // setChecked() does not emit clicked, the signal the handler is connected to, so the handler
    // has to be called directly.
    optMainScreen->setChecked(true);
    optMainScreen_Click();
}

void frmHelpIndex::chooseEditNotesScreen()
{
    // The key 2 and the picture bypass the radio button, so its disabled state must be checked
    // here.
    if (!optEditNotesScreen->isEnabled())
        return;
    optEditNotesScreen->setChecked(true);
    optEditNotesScreen_Click();
}

void frmHelpIndex::cmdOK_Click()
{
    // Must come before accept(), which runs done() where the flag is read.
    okPressed = true;
    accept();
}

void frmHelpIndex::done(int result)
{
    // Every way of closing answers once: the topic chosen, or the old one
    // negated.
    if (!answered) {
        // Without this guard a second call would negate again and turn a cancelled -12 back into
        // 12.
        answered = true;
        QListWidget *list = optMainScreen->isChecked() ? lstTopicsMainScreen : lstTopicsEditNotesScreen;
        const QListWidgetItem *item = list->currentItem();
        // A current row can be unselected, so both are checked. OK without a selected row counts
        // as cancelling: a helpTopic of 12 becomes -12, while 0 stays 0.
        if (okPressed && item && item->isSelected())
            helpTopic = static_cast<int16_t>(item->data(Qt::UserRole).toInt());
        else
            helpTopic = static_cast<int16_t>(-helpTopic);
    }
    // Comes last so that helpTopic already holds the answer when the dialog finishes.
    QDialog::done(result);
}

// Returns true for a key dealt with here and false for one left to the usual handling.
bool frmHelpIndex::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_1:
        chooseMainScreen();
        return true;
    case Qt::Key_2:
        chooseEditNotesScreen();
        return true;
    case Qt::Key_F1:
        myMsgBox(instructionsMessage(), msgOKOnly, QLatin1String(programTitle));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter counts as OK unless pressFocusedButton() reports that it has dealt with the key.
        if (!pressFocusedButton(cmdOK))
            cmdOK_Click();
        return true;
    case Qt::Key_Escape:
        reject();
        return true;
    default:
        return false;
    }
}

} // namespace kanolu
