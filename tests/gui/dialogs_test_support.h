#pragma once
// Helpers for driving the program's dialogs from the window tests: answering
// the program's own message boxes as they appear, and sending keys where the
// user's keys would go.
#include "ui/common_module.h"
#include "ui/frm_my_msg_box.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace kanolu::testing
{

// Answers every message box of the program that opens while it lives,
// recording each message.
class MessageBoxAnswerer : public QObject
{
public:
    explicit MessageBoxAnswerer(int16_t answer = msgOK) : m_answer(answer)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }
    QStringList messages;
    QStringList lines;

private:
    void poll()
    {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *box = qobject_cast<frmMyMsgBox *>(w);
            // A box is marked on itself, not remembered by address: a later
            // box may be given the address of one already answered.
            if (!box || !box->isVisible() || box->property(kAnswered).toBool())
                continue;
            box->setProperty(kAnswered, true);
            messages << msgText;
            lines << msgButtonText;
            if (QPushButton *b = box->button(m_answer); b && b->isVisible())
                b->click();
            else
                box->reject();
        }
    }
    static constexpr const char *kAnswered = "kanoluTestAnswered";
    int16_t m_answer;
    QTimer m_timer;
};

// Shows the window and waits until it is the active one, so keys go where a
// user's would.
inline bool showActive(QWidget *w)
{
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A key pressed and released on whatever has the focus in the window.
inline void pressKey(QWidget *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, key, mods);
}

inline void typeText(QWidget *window, const QString &text)
{
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClicks(target, text);
}

} // namespace kanolu::testing
