#pragma once
// Drives the program's modal boxes from inside their own event loop.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace kanolu::testing
{

// Once the next modal box is open, runs act on it. A box that act leaves
// open is cancelled after a few seconds, so a broken key fails the test
// instead of hanging it.
inline void whenBoxOpens(std::function<void(QDialog *)> act)
{
    QTimer::singleShot(0, qApp, [act = std::move(act)] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QTimer::singleShot(5000, box, [box] { box->reject(); });
        // Keys reach a window only once it is active.
        QPointer<QDialog> guard(box);
        if (!QTest::qWaitForWindowActive(box) || !guard)
            return;
        act(box);
    });
}

// Where a key typed into the box lands: the focused control, so the box
// must read the key before it.
inline QWidget *keyTarget(QDialog *box)
{
    QWidget *f = box->focusWidget();
    return f ? f : box;
}

} // namespace kanolu::testing
