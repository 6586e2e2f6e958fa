/*
 * Asks who is using the program and leaves the answer in the shared userName and settingsUser. The
 * constructor lists the stored users and adds an entry for a new one; with no stored users it goes
 * straight to the text field, and choosing the new entry leads there later. OK is routed by
 * m_typing to acceptTypedName or acceptListChoice, which check the name, set both values and
 * okPressed, and only then accept. Closing ends in done(), which puts the general user in place
 * unless okPressed is set.
 */
#include "setup/frm_get_user_name.h"

#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "ui/frm_my_msg_box.h"
#include "core/user_settings.h"
#include "platform/display.h"
#include "platform/settings_store.h"
#include "platform/widget_routines.h"
#include "ui/dialog_support.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

namespace kanolu
{

namespace
{

constexpr int16_t helpTopicNewUser = 322;
constexpr int16_t helpTopicChooseUser = 323;

const QString newUserText = QStringLiteral("New User");

// Positions in twips.
constexpr double formWidth = 5400;
constexpr double frameLeft = 120, frameTop = 120, frameWidth = 5160;
constexpr double listModeFrameHeight = 3240;
constexpr double listLeft = 225, listTop = 810, listWidth = 4710, listHeight = 2280;
constexpr double textHeight = 345;
constexpr double buttonsFrameHeight = 1230;
constexpr double gap = 105;

// The picture of the Enter key that stands between "Press" and "on your
// keyboard to continue.".
QPixmap enterKeyPicture(const QFont &font)
{
    const QSize size(twipsToPixelsX(1020), twipsToPixelsY(435));
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(64, 64, 64), 1));
    p.setBrush(QColor(236, 236, 236));
    // The half-pixel offset centres the one-pixel pen on whole pixels, and the width and height
    // less one keep the right and bottom edges inside the pixmap.
    p.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    QFont f(font);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, size.width(), size.height()), Qt::AlignCenter, QStringLiteral("Enter \u21B5"));
    return pm;
}

} // namespace

// The message box has taken the activation with it; the user goes on typing
// in this window.
void frmGetUserName::focusAfterMessage(QWidget *control)
{
    activateWindow();
    control->setFocus();
}

// Widgets for both modes are built here and laid out for the list; the text field stays hidden
// until getTypedName.
frmGetUserName::frmGetUserName(QWidget *parent) : KeyFirstDialog(parent)
{
    setObjectName(QStringLiteral("frmGetUserName"));
    // Caption and icon.
    prepareDialogWindow(this, QStringLiteral("User Name"));
    okPressed = false;

    fraMain = new QFrame(this);
    fraMain->setObjectName(QStringLiteral("fraMain"));
    fraMain->setFrameShape(QFrame::StyledPanel);
    setGeometryTwips(fraMain, frameLeft, frameTop, frameWidth, listModeFrameHeight);

    lblName0 = new QLabel(QStringLiteral("Please choose your name:"), fraMain);
    lblName0->setObjectName(QStringLiteral("lblName0"));
    lblName0->setFont(programFont(9.75, true));
    setGeometryTwips(lblName0, listLeft, 180, listWidth, 285);

    lblName1 = new QLabel(fraMain);
    lblName1->setObjectName(QStringLiteral("lblName1"));
    setGeometryTwips(lblName1, listLeft, 465, listWidth, 285);

    lstUserNames = new QListWidget(fraMain);
    lstUserNames->setObjectName(QStringLiteral("lstUserNames"));
    lstUserNames->setSelectionMode(QAbstractItemView::SingleSelection);
    setGeometryTwips(lstUserNames, listLeft, listTop, listWidth, listHeight);

    txtUserName = new QLineEdit(fraMain);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    // The field takes more than maxUserNameLength characters, so a long name is not cut while
    // typing but judged by isValidUserName on OK.
    txtUserName->setMaxLength(maxUserNameLength * 4);
    setGeometryTwips(txtUserName, listLeft, listTop + listHeight - textHeight, listWidth, textHeight);
    txtUserName->hide();

    new HeadingHighlight(lstUserNames, lblName0);
    new HeadingHighlight(txtUserName, lblName0);

    fraButtons = new QFrame(this);
    fraButtons->setObjectName(QStringLiteral("fraButtons"));
    fraButtons->setFrameShape(QFrame::StyledPanel);
    setGeometryTwips(fraButtons, frameLeft, frameTop + listModeFrameHeight + gap, frameWidth,
                     buttonsFrameHeight);

    lblEnter0 = new QLabel(QStringLiteral("Press"), fraButtons);
    setGeometryTwips(lblEnter0, 300, 195, 630, 285);
    picEnter = new QLabel(fraButtons);
    picEnter->setObjectName(QStringLiteral("picEnter"));
    picEnter->setPixmap(enterKeyPicture(font()));
    setGeometryTwips(picEnter, 960, 120, 1020, 435);
    lblEnter1 = new QLabel(QStringLiteral("on your keyboard to continue."), fraButtons);
    setGeometryTwips(lblEnter1, 2085, 195, 2950, 285);

    cmdOK = new QPushButton(QStringLiteral("OK"), fraButtons);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    setGeometryTwips(cmdOK, 1215, 690, 1230, 405);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), fraButtons);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // A push button in a dialog is auto-default unless told otherwise, and would take over as the
    // default button when focused; with that switched off, OK stays the default.
    cmdCancel->setAutoDefault(false);
    setGeometryTwips(cmdCancel, 2715, 690, 1230, 405);

    connect(cmdOK, &QPushButton::clicked, this, &frmGetUserName::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(twipsToPixelsX(formWidth),
                 twipsToPixelsY(frameTop + listModeFrameHeight + gap + buttonsFrameHeight + gap));

    lblName1->setText(QStringLiteral("(If your name is not here, choose '") + newUserText +
                      QStringLiteral("'.)"));

    // The number for a new user is taken while the list holds stored users only. The count test
    // below depends on that too, so the extra entry must be added later.
    nextUserNumber = fillUserNames(*lstUserNames);

    if (lstUserNames->count() == 0) {
        helpTopic = helpTopicNewUser;
        getTypedName();
    } else {
        helpTopic = helpTopicChooseUser;
        // The extra entry goes in last because acceptListChoice knows it by its position, row
        // count - 1, and not by its text. Its number 0 is not read, as that branch returns before
        // the data is used.
        auto *item = new QListWidgetItem(newUserEntryText());
        item->setData(Qt::UserRole, 0);
        lstUserNames->addItem(item);
        lstUserNames->setCurrentRow(0);
    }

    readKeysFirst();
    // The topic is worked out from m_typing at each activation, because the mode can change while
    // the window is open.
    setHelpTopicOnActivation(this, [this] { helpTopic = m_typing ? helpTopicNewUser : helpTopicChooseUser; });
    centreForm(this);
    QApplication::restoreOverrideCursor();
}

frmGetUserName::~frmGetUserName() = default;

QString frmGetUserName::newUserEntryText() const
{
    return QLatin1Char('(') + newUserText + QLatin1Char(')');
}

// Runs from the constructor when no users are stored, or from acceptListChoice. With the field at
// the list's top of 810 and 345 high, the frame becomes about 810 + 345 + 105 = 1260 twips, the
// buttons start at 120 + 1260 + 105 = 1485, and the window shrinks from 4800 to 2820 twips.
void frmGetUserName::getTypedName()
{
    m_typing = true;
    lstUserNames->hide();
    lblName1->hide();
    lblName0->setText(QStringLiteral("Please type in your name:"));
    txtUserName->move(lstUserNames->pos());
    const double frameHeight = pixelsToTwipsY(txtUserName->y() + txtUserName->height()) + gap;
    setGeometryTwips(fraMain, frameLeft, frameTop, frameWidth, frameHeight);
    txtUserName->show();
    const double buttonsTop = frameTop + frameHeight + gap;
    setGeometryTwips(fraButtons, frameLeft, buttonsTop, frameWidth, buttonsFrameHeight);
    // The window's client area ends the same gap below the buttons.
    setFixedSize(twipsToPixelsX(formWidth), twipsToPixelsY(buttonsTop + buttonsFrameHeight + gap));
    centreForm(this);
}

void frmGetUserName::setDefaults()
{
    userName = QLatin1String(keys::generalUser);
    settingsUser = QLatin1String(keys::generalUser);
}

void frmGetUserName::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events also come when a minimised window is restored, so the first focus is set once
    // and later the user's own focus stays.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (lstUserNames->isVisibleTo(this))
        lstUserNames->setFocus();
    else
        txtUserName->setFocus();
}

void frmGetUserName::cmdOK_Click()
{
    if (m_typing)
        acceptTypedName();
    else
        acceptListChoice();
}

void frmGetUserName::acceptTypedName()
{
    const QString title = QLatin1String(programTitle);
    // Trimming comes before the checks, so a name of spaces alone counts as empty, and the trimmed
    // form is what is checked and stored.
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        myMsgBox(QStringLiteral("Please type your name into the box."), msgOKOnly, title);
        focusAfterMessage(txtUserName);
        return;
    }
    // The name becomes the user's tunes folder, so it must be one plain
    // folder name and nothing that leads elsewhere.
    QString why;
    if (!isValidUserName(name, &why)) {
        myMsgBox(why + QStringLiteral(" Please type another name into the box."), msgOKOnly, title);
        focusAfterMessage(txtUserName);
        return;
    }
    if (userNameExists(name, *lstUserNames)) {
        myMsgBox(QStringLiteral("This name is already being used. Please type another name into the box."),
                 msgOKOnly, title);
        focusAfterMessage(txtUserName);
        return;
    }
    const QString number = QString::number(nextUserNumber);
    // The number is the key and the name its value: with nextUserNumber at 3, the name is stored
    // under "3". userName and settingsUser are set to the new user only after this succeeds.
    if (!saveSetting(QLatin1String(keys::usersSection), number, name)) {
        // Carrying on as a user the settings do not know would lose his
        // settings at the next start, so he is told and goes on as the
        // general user.
        myMsgBox(QStringLiteral("Unable to save the new user '") + name +
                     QStringLiteral("' in the settings, so the program will carry on for \"") +
                     QLatin1String(keys::generalUser) + QStringLiteral("\"."),
                 msgOKOnly, title, settingsFilePath());
        setDefaults();
        okPressed = true;
        accept();
        return;
    }
    userName = name;
    settingsUser = number;
    // Must be set before accept(), which leads to done(); with okPressed still false, done() would
    // replace the new user with the general one.
    okPressed = true;
    accept();
}

void frmGetUserName::acceptListChoice()
{
    const QString title = QLatin1String(programTitle);
    const int n = lstUserNames->count();
    QListWidgetItem *item = lstUserNames->currentItem();
    const int i = (item && item->isSelected()) ? lstUserNames->row(item) : -1;
    if (i < 0) {
        myMsgBox(QStringLiteral(
                     "Please choose your name from the list. (If your name is not in the list, choose '") +
                     newUserText + QStringLiteral(")."),
                 msgOKOnly, title);
        focusAfterMessage(lstUserNames);
        return;
    }
    // With three stored users n is 4, and row 3 is the entry for a new one. The dialog stays open,
    // and OK now leads to acceptTypedName.
    if (i == n - 1) {
        helpTopic = helpTopicNewUser;
        getTypedName();
        focusAfterMessage(txtUserName);
        return;
    }
    // A name stored by other means (a damaged settings file) must not lead
    // the user's folder out of the data folder either.
    QString why;
    if (!isValidUserName(item->text(), &why)) {
        myMsgBox(why + QStringLiteral(" Please choose another name, or choose '") + newUserText +
                     QStringLiteral("'."),
                 msgOKOnly, title);
        focusAfterMessage(lstUserNames);
        return;
    }
    userName = item->text();
    // The settings number is read from the item's own data, as a row in the list need not equal
    // it.
    settingsUser = QString::number(item->data(Qt::UserRole).toInt());
    okPressed = true;
    accept();
}

// accept() and reject() both end here, and closing the window counts as reject, so cancelling by
// any of these routes gives the general user.
void frmGetUserName::done(int result)
{
    if (!okPressed)
        setDefaults();
    QDialog::done(result);
}

// Enter goes to OK and Escape to Cancel without a look at which control has the focus; both count
// as used whatever pressIfActionable does.
bool frmGetUserName::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pressIfActionable(cmdOK);
        return true;
    case Qt::Key_Escape:
        pressIfActionable(cmdCancel);
        return true;
    default:
        return false;
    }
}

// A QLabel has no clicked signal, so letting go of a mouse button on the Enter picture is caught
// here and treated as a press of OK.
bool frmGetUserName::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == picEnter && event->type() == QEvent::MouseButtonRelease) {
        pressIfActionable(cmdOK);
        return true;
    }
    return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace kanolu
