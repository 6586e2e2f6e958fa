#pragma once
// Key strokes as X11 hands them to a window: each with the key's scan code
// and the server's time, a held key repeating as pairs of a release and a
// press of one moment (flagged as repeats or not, as the server's timing
// lets Qt tell). They are delivered to the window, which passes them on to
// the control with the focus, as the window system's keys go.
#include "ui/key_first_dialog.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <xcb/xcb.h>

namespace kanolu::testing
{

class X11Keys
{
public:
    // Each press or release is 40 ms on from the last one sent by any
    // X11Keys: the server's time never goes back, and a press at the time
    // of an earlier release would read as the second half of a repeat.
    X11Keys() = default;

    // Letters, Enter, Esc, Space and Backspace.
    void press(QWidget *window, Qt::Key key) { send(window, QEvent::KeyPress, key, next(), false); }
    void release(QWidget *window, Qt::Key key) { send(window, QEvent::KeyRelease, key, next(), false); }
    void strike(QWidget *window, Qt::Key key)
    {
        press(window, key);
        release(window, key);
    }
    // A release that reaches no window, as when none of the program's has
    // the focus (a menu closed on the key's press, the window it opened not
    // yet active): only the X server's own event tells of it.
    static void releaseUnseen(Qt::Key key)
    {
        xcb_key_release_event_t e{};
        e.response_type = XCB_KEY_RELEASE;
        e.detail = static_cast<xcb_keycode_t>(scanCode(key));
        e.time = static_cast<xcb_timestamp_t>(next());
        qintptr result = 0;
        QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &e,
                                                                 &result);
    }
    // One repeat of a held key.
    void repeat(QWidget *window, Qt::Key key, bool flagged = false)
    {
        const quint64 at = next();
        send(window, QEvent::KeyRelease, key, at, flagged);
        send(window, QEvent::KeyPress, key, at, flagged);
    }

    // Plays a line of strokes into window while it shows: "N+" presses N,
    // "N-" lets it go ("N^" where no window sees it), "N~" is one repeat of it held ("N~f" flagged as
    // one), "0.3s" steps clock on by that much and "later" by more than a
    // window's quiet moments after it opened by itself. Other strokes go
    // to other. Returns "" when every stroke was played, else "closed
    // before" the first one that found the window gone.
    QString play(QWidget *window, const QString &strokes, double &clock,
                 const std::function<void(const QString &)> &other = {})
    {
        QPointer<QWidget> guard(window);
        for (const QString &stroke : strokes.split(u' ', Qt::SkipEmptyParts)) {
            if (!guard || !window->isVisible())
                return QStringLiteral("closed before ") + stroke;
            const QString name = stroke.section(QRegularExpression(QStringLiteral("[-+~^]")), 0, 0);
            if (stroke == QLatin1String("later")) {
                clock += openingKeyGuardSecs + 0.1;
            } else if (stroke.endsWith(u's') && stroke.chopped(1).toDouble() > 0) {
                clock += stroke.chopped(1).toDouble();
            } else if (name.size() < stroke.size()) {
                const auto key = Qt::Key(QKeySequence::fromString(name)[0].key());
                const QChar what = stroke.at(name.size());
                if (what == u'+')
                    press(window, key);
                else if (what == u'-')
                    release(window, key);
                else if (what == u'^')
                    releaseUnseen(key);
                else
                    repeat(window, key, stroke.endsWith(u'f'));
            } else if (other) {
                other(stroke);
            }
        }
        return {};
    }

    static quint32 scanCode(Qt::Key key)
    {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            // The letters by their rows on a PC keyboard.
            static const char rows[] = "QWERTYUIOP\0ASDFGHJKL\0ZXCVBNM";
            static const quint32 rowStart[] = {24, 38, 52};
            int row = 0;
            quint32 col = 0;
            for (const char *c = rows; row < 3; ++c) {
                if (*c == 0) {
                    ++row;
                    col = 0;
                    continue;
                }
                if (*c == char(key))
                    return rowStart[row] + col;
                ++col;
            }
        }
        switch (key) {
        case Qt::Key_Return:
            return 36;
        case Qt::Key_Escape:
            return 9;
        case Qt::Key_Space:
            return 65;
        case Qt::Key_Backspace:
            return 22;
        default:
            return 0;
        }
    }

private:
    static quint64 next()
    {
        static quint64 serverMs = 5000000;
        return serverMs += 40;
    }

    static QString textOf(Qt::Key key)
    {
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QString(QChar(char(key - Qt::Key_A + 'a')));
        switch (key) {
        case Qt::Key_Return:
            return QStringLiteral("\r");
        case Qt::Key_Escape:
            return QString(QChar(27));
        case Qt::Key_Space:
            return QStringLiteral(" ");
        case Qt::Key_Backspace:
            return QStringLiteral("\b");
        default:
            return {};
        }
    }

    static void send(QWidget *window, QEvent::Type type, Qt::Key key, quint64 at, bool flagged)
    {
        QPointer<QWidget> guard(window);
        if (!guard || !window->windowHandle() || !window->isVisible())
            return;
        QKeyEvent e(type, key, Qt::NoModifier, scanCode(key), 0, 0, textOf(key), flagged);
        e.setTimestamp(at);
        QSpontaneKeyEvent::setSpontaneous(&e);
        qApp->notify(window->windowHandle(), &e);
    }
};

} // namespace kanolu::testing
