#include "ui/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>
#include <QWindow>

namespace kanolu
{

namespace
{

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// The keys a menu bar works with while it holds the keyboard: its
// letters, the arrows, and the keys that open or leave a menu.
bool isMenuKey(const QKeyEvent *key)
{
    if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        return true;
    default:
        return isArrow(key->key()) || (key->text().size() == 1 && key->text().at(0).isLetterOrNumber());
    }
}

} // namespace

KeyPreview::KeyPreview(QWidget *window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler))
{
    window->installEventFilter(this);
    attachToWindowHandle();
}

// Keys reach the window's native window before any widget, once each,
// whichever widget has the focus: the place for the key preview.
void KeyPreview::attachToWindowHandle()
{
    QWindow *handle = m_window ? m_window->windowHandle() : nullptr;
    if (handle == m_handle)
        return;
    if (m_handle)
        m_handle->removeEventFilter(this);
    m_handle = handle;
    if (m_handle)
        m_handle->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::WinIdChange:
        if (watched == m_window.data())
            attachToWindowHandle();
        break;
    case QEvent::WindowDeactivate:
        // Releases now go to another window: keys held are forgotten.
        if (watched == m_window.data())
            m_held.forgetAll();
        break;
    case QEvent::KeyPress:
        if (watched == m_handle.data()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (m_gate && m_gate(*key))
                return true;
            return preview(key);
        }
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_handle.data() && m_gate)
            m_gate(*key);
        if (watched == m_handle.data() && key->nativeScanCode() != 0)
            m_held.release(key->nativeScanCode(), key->timestamp(), key->isAutoRepeat());
        break;
    }
    default:
        break;
    }
    return false;
}

// True when the key was delivered here.
bool KeyPreview::preview(QKeyEvent *key)
{
    // A held key repeats its commands only where that is what holding
    // means: the arrows. Keys are told apart by their scan codes, as
    // X11's repeats come as a release and a press of one moment; a key
    // without one (made by code) has only its repeat flag.
    const bool fresh = key->nativeScanCode() != 0
                           ? m_held.press(key->nativeScanCode(), key->timestamp(), key->isAutoRepeat())
                           : !key->isAutoRepeat();
    if (!fresh && !isArrow(key->key()))
        return false;
    // A menu closed with Esc leaves the menu bar holding the keyboard. Its
    // own keys are its alone, so that a letter opens a menu and does not
    // also run the window's command; any other key ends its hold and is
    // the window's alone. A key must never reach both.
    if (auto *bar = qobject_cast<QMenuBar *>(m_window ? m_window->focusWidget() : nullptr)) {
        if (bar->activeAction() && isMenuKey(key))
            return false;
        bar->clearFocus();
    }
    QPointer<KeyPreview> self(this);
    QPointer<QWidget> window(m_window);
    QPointer<QWidget> before = QApplication::focusWidget();
    const bool spent = m_handler(key);
    if (!self || !window)
        return true;
    if (spent)
        return true;
    if (QApplication::focusWidget() == before.data())
        return false;
    if (before && before->window() == window.data())
        QCoreApplication::sendEvent(before, key);
    return true;
}

} // namespace kanolu
