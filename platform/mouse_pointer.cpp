#include "platform/mouse_pointer.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPoint>
#include <QWidget>

namespace kanolu
{

namespace
{

std::optional<PointerMode> modeOverride;

// Our own pointer, and where the real one was when we last set ours: once
// the real pointer has moved away from there, the user moved the mouse and
// the real position wins again.
struct OwnPointer {
    bool set = false;
    QPoint position;
    QPoint systemAtMove;
};
OwnPointer ownPointer;

QPoint ownPosition()
{
    const QPoint system = QCursor::pos();
    if (!ownPointer.set || system != ownPointer.systemAtMove) {
        ownPointer.set = false;
        return system;
    }
    return ownPointer.position;
}

QPoint pointerPosition()
{
    return pointerMode() == PointerMode::System ? QCursor::pos() : ownPosition();
}

void postMouseEvent(QWidget *target, QEvent::Type type, const QPoint &global, Qt::MouseButtons buttons)
{
    const QPointF local = target->mapFromGlobal(QPointF(global));
    QCoreApplication::postEvent(target, new QMouseEvent(type, local, QPointF(global), Qt::LeftButton, buttons,
                                                        QGuiApplication::keyboardModifiers()));
}

} // namespace

PointerMode pointerMode()
{
    if (modeOverride)
        return *modeOverride;
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? PointerMode::OwnPosition
                                                                                : PointerMode::System;
}

void setPointerModeOverride(std::optional<PointerMode> mode)
{
    modeOverride = mode;
    ownPointer = {};
}

int32_t cMouse::X() const
{
    return pointerPosition().x();
}

int32_t cMouse::Y() const
{
    return pointerPosition().y();
}

void cMouse::setX(int32_t x)
{
    MoveTo(x, Y());
}

void cMouse::setY(int32_t y)
{
    MoveTo(X(), y);
}

void cMouse::MoveTo(int32_t x, int32_t y)
{
    if (pointerMode() == PointerMode::System) {
        QCursor::setPos(x, y);
        return;
    }
    ownPointer.set = true;
    ownPointer.position = QPoint(x, y);
    ownPointer.systemAtMove = QCursor::pos();
}

void cMouse::Click()
{
    // Only our own windows can be clicked this way; that is all the note
    // editor needs.
    const QPoint at = pointerPosition();
    QWidget *target = QApplication::widgetAt(at);
    if (!target)
        return;
    postMouseEvent(target, QEvent::MouseButtonPress, at, Qt::LeftButton);
    postMouseEvent(target, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

} // namespace kanolu
