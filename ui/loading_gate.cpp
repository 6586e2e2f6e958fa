#include "ui/loading_gate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWindow>

namespace kanolu
{

LoadingGate::LoadingGate(QWidget *window) : m_window(window)
{
    // On the application, ahead of the window's own filters: the key
    // preview and the menu bar's Alt watch would otherwise see keys first.
    QCoreApplication::instance()->installEventFilter(this);
}

LoadingGate::~LoadingGate()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool LoadingGate::belongsToWindow(QObject *object) const
{
    if (!m_window)
        return false;
    if (object->isWidgetType())
        return static_cast<QWidget *>(object)->window() == m_window;
    // The window system's window, which hands keys, clicks and closes on.
    return object->isWindowType() && object == m_window->windowHandle();
}

bool LoadingGate::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::Close:
        break;
    default:
        return false;
    }
    if (!belongsToWindow(watched))
        return false;
    // Taken, so it goes no further up the window; a shortcut override
    // taken keeps the shortcut from running. A close ignored is refused.
    event->setAccepted(event->type() != QEvent::Close);
    return true;
}

} // namespace kanolu
