#include "ui/key_preview.h"

#include <QApplication>
#include <QKeyEvent>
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
        if (watched == m_handle.data())
            return preview(static_cast<QKeyEvent *>(event));
        break;
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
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
