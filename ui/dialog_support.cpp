/*
 * Gives dialogs their common look and routes their keys and F1 help. The help opener is kept in
 * one shared place, which setHelpScreenOpener fills and openHelpScreen calls, so a dialog can open
 * help without knowing the help screen's class. Picture buttons carry their access letter as a
 * property, which accessLetter reads back.
 */
#include "ui/dialog_support.h"

#include "platform/caption_label.h"
#include "platform/display.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace kanolu
{

namespace
{
constexpr const char *accessLetterProperty = "accessLetter";
} // namespace

// Finds the main window by its class name as text, so no header of it is needed here. If the class
// is renamed, this text must follow, or dialogs fall back to the application's icon.
QIcon mainWindowIcon()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows)
        if (w->inherits("kanolu::frmMain"))
            return w->windowIcon();
    return QApplication::windowIcon();
}

void prepareDialogWindow(QDialog *dialog, const QString &title)
{
    dialog->setWindowTitle(QLatin1String(programTitle) + QStringLiteral(": ") + title);
    dialog->setWindowIcon(mainWindowIcon());
    // Changing the flags hides a window that is already showing, so this belongs before show().
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    dialog->setFont(programFont());
    dialog->setModal(true);
}

QPushButton *makeCaptionButton(const QString &caption, int accessIndex, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    const QPixmap face = accessCaptionPixmap(caption, accessIndex, programFont());
    b->setIcon(QIcon(face));
    b->setIconSize(face.size());
    b->setAccessibleName(caption);
    b->setToolTip(QString());
    b->setAutoDefault(false);
    // accessIndex counts from 0; past the end of the caption the stored letter is empty.
    b->setProperty(accessLetterProperty, caption.mid(accessIndex, 1));
    return b;
}

QString accessLetter(const QPushButton *button)
{
    return button->property(accessLetterProperty).toString();
}

void readKeysBeforeControls(QWidget *dialog, QObject *watcher)
{
    dialog->installEventFilter(watcher);
    const auto children = dialog->findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(watcher);
}

} // namespace kanolu

namespace kanolu
{

namespace
{
std::function<void(QWidget *)> &helpOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}
class HelpTopicOnActivation : public QObject
{
public:
    HelpTopicOnActivation(QWidget *window, std::function<void()> setTopic)
        : QObject(window), m_setTopic(std::move(setTopic))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::WindowActivate && watched == parent() && m_setTopic)
            m_setTopic();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_setTopic;
};

} // namespace

void setHelpTopicOnActivation(QWidget *window, std::function<void()> setTopic)
{
    // The window owns the filter and deletes it. A second call for the same window adds another
    // filter beside the first.
    new HelpTopicOnActivation(window, std::move(setTopic));
}

void setHelpScreenOpener(std::function<void(QWidget *parent)> opener)
{
    helpOpener() = std::move(opener);
}

void openHelpScreen(QWidget *parent)
{
    if (helpOpener())
        helpOpener()(parent);
}

} // namespace kanolu
