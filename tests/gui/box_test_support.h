#pragma once
// Drives the program's modal boxes from inside their own event loop.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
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

// Acts on the program's modal windows as they open, one after another:
// each is noted (class, message) and handed to the next step of the
// script; a window left with no step is cancelled.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog *)>;
    explicit ModalScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::look);
        m_timer.start(10);
    }
    QStringList seen;

private:
    void look()
    {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (m_busy || !box || !box->isVisible() || m_handled.contains(box))
            return;
        m_busy = true;
        m_handled << box;
        QPointer<QDialog> guard(box);
        QString text = QString::fromLatin1(box->metaObject()->className());
        if (auto *label = box->findChild<QLabel *>(QStringLiteral("lblMainMsg")))
            text += u':' + label->text();
        seen << text;
        const bool active = QTest::qWaitForWindowActive(box) && guard;
        // A step may open the next window itself: that one is looked at
        // from inside this step.
        m_busy = false;
        if (!active)
            return;
        if (m_steps.isEmpty()) {
            box->reject();
            return;
        }
        // Out of this timer's handler, so that the timer can look again.
        QTimer::singleShot(0, box, [box, step = m_steps.takeFirst()] { step(box); });
    }
    QTimer m_timer;
    QList<Step> m_steps;
    QList<QPointer<QDialog>> m_handled;
    bool m_busy = false;
};

inline ModalScript::Step keys(QList<Qt::Key> list)
{
    return [list](QDialog *box) {
        QPointer<QDialog> guard(box);
        for (Qt::Key k : list) {
            if (!guard || !guard->isVisible())
                return;
            QTest::keyClick(keyTarget(box), k);
        }
    };
}

} // namespace kanolu::testing
