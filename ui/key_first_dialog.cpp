/*
 * Gives a dialog first say over the keys meant for its controls and runs actions for clicks on
 * pictures. Keys arrive through eventFilter() from watched controls or through keyPressEvent()
 * from the dialog itself. Both first drop keys held back since the opening, then call readKey(),
 * which asks the subclass's handleKey() before treating F1 as help.
 */
#include "ui/key_first_dialog.h"

#include "core/tune_store.h"
#include "ui/dialog_support.h"

#include <QKeyEvent>
#include <QPushButton>

namespace kanolu
{

KeyFirstDialog::KeyFirstDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), m_openedAt(latestKeyPress())
{
    // Back from help or a message box, F1 must open this dialog's topic.
    setHelpTopicOnActivation(this, [this] {
        if (m_topic >= 0)
            helpTopic = m_topic;
    });
}

KeyFirstDialog::~KeyFirstDialog() = default;

void KeyFirstDialog::guardKeysOnOpening()
{
    m_openingKeys = std::make_unique<OpeningKeys>(this);
}

// The mark is taken before the dialog appears, and only when it was not visible, so a repeated
// show does not hold back newer keys.
void KeyFirstDialog::setVisible(bool visible)
{
    // A dialog shown again opens afresh.
    if (visible && !isVisible())
        m_openedAt = latestKeyPress();
    QDialog::setVisible(visible);
}

// Once guardKeysOnOpening() has made a guard, it alone decides, for releases as well as presses.
bool KeyFirstDialog::keyHeldBack(const QKeyEvent *event)
{
    if (m_openingKeys)
        return m_openingKeys->heldBack(*event);
    // Judged here, where the dialog reads each key before its controls, a
    // held key types nothing into a text box either. Releases pass.
    return event->type() == QEvent::KeyPress && !pressedAfter(*event, m_openedAt);
}

// A second call for the same picture replaces its action.
void KeyFirstDialog::onPictureClick(QWidget *picture, std::function<void()> action)
{
    pictureActions.insert(picture, std::move(action));
    picture->installEventFilter(this);
}

void KeyFirstDialog::readKeysFirst()
{
    readKeysBeforeControls(this, this);
}

void KeyFirstDialog::setTopic(int16_t topic)
{
    m_topic = topic;
    helpTopic = topic;
}

// Modifiers are not looked at, so a dialog that passes every key here takes O and C away from its
// text boxes.
bool KeyFirstDialog::okCancelKey(const QKeyEvent *event, const std::function<void()> &ok,
                                 const std::function<void()> &cancel)
{
    switch (event->key()) {
    case Qt::Key_O:
        ok();
        return true;
    case Qt::Key_C:
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}

// False leaves the key to the caller, as for the default button. True means a button had the
// focus, even if it could not be pressed.
bool KeyFirstDialog::pressFocusedButton(const QPushButton *defaultButton)
{
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (!button || button == defaultButton)
        return false;
    pressIfActionable(button);
    return true;
}

bool KeyFirstDialog::readKey(QKeyEvent *event)
{
    if (handleKey(event))
        return true;
    // Reached only when handleKey() declined the key, which is how a subclass can keep F1 to
    // itself.
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        openHelpScreen(this);
        return true;
    }
    return false;
}

bool KeyFirstDialog::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true stops the event before the control sees it.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        keyHeldBack(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && isVisible() && readKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto it = pictureActions.find(watched); it != pictureActions.end()) {
            if (isActionable(static_cast<QWidget *>(watched))) {
                it.value()();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KeyFirstDialog::keyPressEvent(QKeyEvent *event)
{
    // Returning here also keeps a held Escape or Enter from QDialog, which would close the dialog
    // or press its default button.
    if (keyHeldBack(event))
        return;
    if (!readKey(event))
        QDialog::keyPressEvent(event);
}

void KeyFirstDialog::keyReleaseEvent(QKeyEvent *event)
{
    if (!keyHeldBack(event))
        QDialog::keyReleaseEvent(event);
}

} // namespace kanolu
