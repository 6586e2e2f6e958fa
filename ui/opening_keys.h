#pragma once
// Which key presses a window may take after something happened by itself
// (a box opened, a recording reached its limit) while the user may still
// be playing notes with the very letters that now answer it.
#include "core/screen_keyboard.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

class QKeyEvent;
class QWidget;

namespace kanolu
{

// How long the keyboard must be quiet before a window that opened by itself
// takes a key press: counted from when it opened or became active,
// whichever is later, and again from each key pressed meanwhile.
inline constexpr double openingKeyGuardSecs = 0.5;

class OpeningKeys : public QObject
{
public:
    // Counts from now, or from when the window first becomes active if it
    // is not active yet.
    explicit OpeningKeys(QWidget *window);

    // True when the key event must not reach the window or its controls:
    // until the keyboard has been quiet for openingKeyGuardSecs, no press
    // counts, and each press holds that moment back again. A key that was
    // down before then counts only once it has been let go and pressed
    // again; its repeats never count. Releases always pass, and are judged
    // only to know which keys are down.
    bool heldBack(const QKeyEvent &event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool judge(const QKeyEvent &event);

    struct Seen {
        const QKeyEvent *event;
        int type;
        int key;
        quint32 scanCode;
        quint64 timestamp;
        bool operator==(const Seen &) const = default;
    };
    QWidget *m_window;
    double m_until;
    bool m_activated = false;
    HeldKeys m_held;
    // Keys pressed afresh once the quiet moments were over.
    std::vector<uint32_t> m_clean;
    std::optional<Seen> m_last;
    bool m_lastVerdict = false;
};

} // namespace kanolu
