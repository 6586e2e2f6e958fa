/*
 * Lays out the page buttons and boxed-letter options that set-up dialogs share, and turns keys and
 * clicks into page moves. Next and Back change m_page and then call the derived dialog's
 * setPageControls(), which can use showPage() to put up the matching frame. handleKey() presses
 * the same buttons a click would, so both take one path. eventFilter() keeps each boxed picture
 * with its control through the accessPictures table, which addBoxedOption() and addBoxedTick()
 * fill.
 */
#include "setup/setup_dialog.h"

#include "core/tune_store.h"
#include "platform/caption_label.h"
#include "platform/display.h"
#include "ui/dialog_support.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace kanolu
{

namespace
{
constexpr double buttonWidth = 1380, buttonHeight = 420, buttonGap = 150;
} // namespace

QLabel *wrappedText(QWidget *parent, const QString &text, double left, double top, double width,
                    double height)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setGeometryTwips(l, left, top, width, height);
    return l;
}

// Shift and the keypad flag do not count, so a capital C and the keypad's Enter still pass as
// plain.
bool isPlainKey(const QKeyEvent *event)
{
    return !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

SetupDialog::SetupDialog(QWidget *parent, const char *name, const QString &title) : KeyFirstDialog(parent)
{
    setObjectName(QLatin1String(name));
    prepareDialogWindow(this, title);
}

void SetupDialog::placePicture(QAbstractButton *button, QLabel *picture)
{
    const QPixmap face = picture->pixmap();
    const QString letter = picture->accessibleName();
    // Button and picture share a parent, so the button's coordinates serve for both. The picture
    // is centred in height: a button at y 40, 28 high, with a picture 16 high gives 40 + 6 = 46.
    // An empty letter goes on as a null QChar, since at(0) needs a character to read.
    picture->setGeometry(accessPictureLeft(button, face.width(), letter.isEmpty() ? QChar() : letter.at(0)),
                         button->y() + (button->height() - face.height()) / 2, face.width(), face.height());
    picture->raise();
}

QRadioButton *SetupDialog::addBoxedOption(QWidget *parent, const char *name, const QString &caption,
                                          const QString &letter, std::function<void()> onLetter)
{
    auto *option = new QRadioButton(caption, parent);
    option->setObjectName(QLatin1String(name));
    auto *picture = new QLabel(parent);
    // The three-letter prefix gives way to pic, so optGuest gets picGuest; the name needs at least
    // three characters.
    picture->setObjectName(QStringLiteral("pic") + QLatin1String(name + 3));
    picture->setPixmap(accessCaptionPixmap(letter, 0, programFont()));
    picture->setAccessibleName(letter);
    onPictureClick(picture, std::move(onLetter));
    // Placed once the option has its geometry.
    option->installEventFilter(this);
    // eventFilter() finds the picture through this entry, so the option should get its geometry
    // only after this call. The parent owns both widgets; the table just points at them.
    accessPictures.insert(option, picture);
    return option;
}

QCheckBox *SetupDialog::addBoxedTick(QWidget *parent, const char *name, const QString &caption,
                                     const QString &letter, std::function<void()> onLetter)
{
    auto *tick = new QCheckBox(caption, parent);
    tick->setObjectName(QLatin1String(name));
    auto *picture = new QLabel(parent);
    picture->setObjectName(QStringLiteral("pic") + QLatin1String(name + 3));
    picture->setPixmap(accessCaptionPixmap(letter, 0, programFont()));
    picture->setAccessibleName(letter);
    onPictureClick(picture, std::move(onLetter));
    tick->installEventFilter(this);
    accessPictures.insert(tick, picture);
    return tick;
}

bool SetupDialog::actIfActionable(QWidget *control, const std::function<void()> &what)
{
    if (isActionable(control))
        what();
    return true;
}

QPushButton *SetupDialog::addButton(QWidget *parent, const char *name, const QString &caption)
{
    QPushButton *b = makeCaptionButton(caption, 0, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

void SetupDialog::addPageButtons(double top, double right)
{
    cmdCancel = addButton(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdNext = addButton(this, "cmdNext", QStringLiteral("Next"));
    cmdFinish = addButton(this, "cmdFinish", QStringLiteral("Finish"));
    cmdBack = addButton(this, "cmdBack", QStringLiteral("Back"));
    // Worked out leftwards from the right edge, with a double gap before Cancel: right = 9000 puts
    // Cancel at 7620, Next at 5940 and Back at 4410.
    const double cancelLeft = right - buttonWidth;
    const double nextLeft = cancelLeft - buttonGap * 2 - buttonWidth;
    const double backLeft = nextLeft - buttonGap - buttonWidth;
    setGeometryTwips(cmdCancel, cancelLeft, top, buttonWidth, buttonHeight);
    setGeometryTwips(cmdNext, nextLeft, top, buttonWidth, buttonHeight);
    // Copied from Next, so Next must be placed first. The two overlap fully, so setPageControls()
    // has to see that just one of them shows.
    cmdFinish->setGeometry(cmdNext->geometry());
    setGeometryTwips(cmdBack, backLeft, top, buttonWidth, buttonHeight);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdFinish, &QPushButton::clicked, this, [this] { cmdFinish_Click(); });
    // No upper limit is checked here: setPageControls() must take Next away on the last page, or
    // m_page runs past the pages.
    connect(cmdNext, &QPushButton::clicked, this, [this] {
        ++m_page;
        setPageControls();
    });
    connect(cmdBack, &QPushButton::clicked, this, [this] {
        if (m_page > 1) {
            --m_page;
            setPageControls();
        }
    });
}

void SetupDialog::choose(QRadioButton *option)
{
    // click() runs the handlers connected to the click as a user's would.
    if (!option->isChecked())
        option->click();
}

void SetupDialog::toggle(QCheckBox *tick)
{
    tick->click();
}

void SetupDialog::showPage(int n)
{
    // n = 2 shows pages[1] and hides the rest; an n out of range hides them all. m_page is left as
    // it is.
    for (size_t i = 0; i < pages.size(); ++i)
        pages[i]->setVisible(static_cast<int>(i) + 1 == n);
    if (cmdBack)
        cmdBack->setEnabled(n > 1);
}

void SetupDialog::finishBuilding()
{
    readKeysFirst();
    centreForm(this);
}

bool SetupDialog::handleKey(QKeyEvent *event)
{
    if (!isPlainKey(event))
        return false;
    switch (event->key()) {
    case Qt::Key_C:
    case Qt::Key_Escape:
        pressIfActionable(cmdCancel);
        return true;
    case Qt::Key_B:
        pressIfActionable(cmdBack);
        return true;
    case Qt::Key_F:
        pressIfActionable(cmdFinish);
        return true;
    case Qt::Key_N:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Where Next cannot be used, the key falls through to Finish. It counts as handled even
        // when neither button acts.
        if (!pressIfActionable(cmdNext))
            pressIfActionable(cmdFinish);
        return true;
    default:
        return false;
    }
}

bool SetupDialog::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Letters are the dialog's own; no control may take them first.
        if (isVisible() && isPlainKey(static_cast<QKeyEvent *>(event))) {
            event->accept();
            return true;
        }
        break;
    // These two come when the control itself is shown or hidden, even on a page that is not up.
    // Show and Hide would also come with each turn of the page.
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        // The boxed letter comes and goes with its control.
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            if (QLabel *picture = accessPictures.value(button))
                picture->setVisible(event->type() == QEvent::ShowToParent);
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
        if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
            if (QLabel *picture = accessPictures.value(button))
                placePicture(button, picture);
        }
        break;
    default:
        break;
    }
    return KeyFirstDialog::eventFilter(watched, event);
}

} // namespace kanolu
