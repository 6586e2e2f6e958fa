#pragma once
// Drives the program's modal boxes from inside their own event loop.
#include "ui/frm_my_input_box.h"
#include "ui/frm_my_msg_box.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <type_traits>

namespace kanolu::testing
{

// The message the program's message box shows, or the input box's prompt;
// empty for any other window.
inline QString boxMessage(const QDialog *box)
{
    if (auto *msg = qobject_cast<const frmMyMsgBox *>(box))
        return msg->messageLabel()->text();
    if (auto *input = qobject_cast<const frmMyInputBox *>(box))
        return input->messageLabel()->text();
    return {};
}

// The short line of the program's message box; empty where it has none.
inline QString boxLine(const QDialog *box)
{
    auto *msg = qobject_cast<const frmMyMsgBox *>(box);
    return msg ? msg->lineLabel()->text() : QString();
}

// Once the next modal box is open, runs act on it. A box that act leaves
// open is cancelled after ten seconds, so a broken key fails the test
// instead of hanging it. Nothing is done once context is gone, so a box
// that never opened leaves nothing waiting for the next test's.
inline void whenBoxOpens(std::function<void(QDialog *)> act, QObject *context = qApp)
{
    QTimer::singleShot(0, context, [act = std::move(act)] {
        auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!box)
            return;
        // Longer than the wait for it to become active, so that a slow
        // machine's box is not cancelled under act.
        QTimer::singleShot(10000, box, [box] { box->reject(); });
        // Keys reach a window only once it is active.
        QPointer<QDialog> guard(box);
        if (!QTest::qWaitForWindowActive(box) || !guard)
            return;
        act(box);
    });
}

// Like whenBoxOpens, for a box of that kind that opens only once other
// events have run (from a timer, say): looked for every few milliseconds
// for up to ten seconds, or until context is gone, and acted on once it is
// the active window; a box that act leaves open is cancelled ten seconds
// later, and one that never became active when the looking ends.
template <typename Box = QDialog>
void whenBoxOpensLater(std::type_identity_t<std::function<void(Box *)>> act, QObject *context = qApp)
{
    auto *poll = new QTimer(context);
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act), started] {
        auto *box = qobject_cast<Box *>(QApplication::activeModalWidget());
        const bool ready = box && box->isVisible() && box->isActiveWindow();
        if (!ready && started->elapsed() < 10000)
            return;
        poll->stop();
        poll->deleteLater();
        if (!ready) {
            if (box && box->isVisible())
                box->reject();
            return;
        }
        QTimer::singleShot(10000, box, [box] { box->reject(); });
        act(box);
    });
    poll->start(5);
}

// Where a key typed into the box lands: the focused control, so the box
// must read the key before it.
inline QWidget *keyTarget(QDialog *box)
{
    QWidget *f = box->focusWidget();
    return f ? f : box;
}

// Once the next box is open, keeps its message in told and answers it
// with the key, OK's letter unless another is given.
inline void answerNextBox(QString &told, Qt::Key key = Qt::Key_O)
{
    whenBoxOpens([&told, key](QDialog *box) {
        told = boxMessage(box);
        QTest::keyClick(keyTarget(box), key);
    });
}

// Acts on the program's modal windows as they open, one after another:
// each is noted and handed to the next step of the script; a window left
// with no step is cancelled.
class ModalScript : public QObject
{
public:
    using Step = std::function<void(QDialog *)>;
    explicit ModalScript(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalScript::look);
        m_timer.start(10);
    }
    // Each window's class, with the message of the program's message and
    // input boxes: "kanolu::frmMyMsgBox:Delete the track?".
    QStringList seen;
    // The program's message boxes alone: each message, and its short line.
    QStringList messages;
    QStringList lines;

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
        if (const QString message = boxMessage(box); !message.isEmpty())
            text += u':' + message;
        seen << text;
        if (qobject_cast<frmMyMsgBox *>(box)) {
            messages << boxMessage(box);
            lines << boxLine(box);
        }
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

// Steps that give each window in turn one key of the list.
inline QList<ModalScript::Step> keyEach(const QList<Qt::Key> &list)
{
    QList<ModalScript::Step> steps;
    for (Qt::Key k : list)
        steps << keys({k});
    return steps;
}

} // namespace kanolu::testing
