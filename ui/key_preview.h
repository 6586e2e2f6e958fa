#pragma once
// A window that reads its keys before its controls, as the main window and
// the note editor do: the window's handler sees each key press once,
// whichever control has the focus, and the key then goes on to the control
// that had the focus when it was pressed. A control that the handler has
// just focused never gets it: R arms a recording and moves the focus to the
// keyboard, whose key under R must not sound.
#include "core/screen_keyboard.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QWidget;
class QWindow;

namespace kanolu
{

class KeyPreview : public QObject
{
public:
    // The handler's answer: true when the key is spent, so that no control
    // gets it (the handler has done all the key was for).
    using Handler = std::function<bool(QKeyEvent *key)>;
    KeyPreview(QWidget *window, Handler handler);

    // Sees every key press and release first; a press it answers true for
    // reaches neither the handler nor any control.
    using Gate = std::function<bool(const QKeyEvent &key)>;
    void setGate(Gate gate) { m_gate = std::move(gate); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void attachToWindowHandle();
    bool preview(QKeyEvent *key);

    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    Handler m_handler;
    Gate m_gate;
    HeldKeys m_held;
};

} // namespace kanolu
