#include "ui/opening_keys.h"

#include "core/clock.h"
#include "ui/keys_down.h"

#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace kanolu
{

OpeningKeys::OpeningKeys(QWidget *window)
    : m_window(window), m_until(monotonicSeconds() + openingKeyGuardSecs),
      m_activated(window->isActiveWindow())
{
    window->installEventFilter(this);
}

bool OpeningKeys::heldBack(const QKeyEvent &event)
{
    // A key a control leaves to the window reaches the window's own
    // handlers as the same event: it is judged once.
    const Seen seen{&event, static_cast<int>(event.type()), event.key(), event.nativeScanCode(),
                    event.timestamp()};
    if (m_last && *m_last == seen)
        return m_lastVerdict;
    m_last = seen;
    m_lastVerdict = judge(event);
    return m_lastVerdict;
}

bool OpeningKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        // A window the window manager is slow to activate gets its keys
        // only from then: its quiet moments count from there.
        if (event->type() == QEvent::WindowActivate && !m_activated) {
            m_activated = true;
            m_until = std::max(m_until, monotonicSeconds() + openingKeyGuardSecs);
        }
        // Releases now go to another window: a key let go there must not
        // read as held here for ever.
        if (event->type() == QEvent::WindowDeactivate)
            m_held.forgetAll();
    }
    return QObject::eventFilter(watched, event);
}

bool OpeningKeys::judge(const QKeyEvent &event)
{
    // Told apart by scan code, X11's release-and-press pairs of a held key
    // read as repeats.
    const uint32_t id = keyIdOf(event);
    const uint64_t moment = keyMomentOf(event);
    if (event.type() == QEvent::KeyRelease) {
        m_held.release(id, moment, event.isAutoRepeat());
        return false;
    }
    const bool fresh = m_held.press(id, moment, event.isAutoRepeat());
    const auto clean = std::find(m_clean.begin(), m_clean.end(), id);
    const double now = monotonicSeconds();
    if (now < m_until) {
        // A player tapping notes on may reach the answering letter at any
        // moment: the quiet moments start again from each press, a held
        // key's repeats too, and end only once the keyboard has been quiet
        // for their whole length.
        m_until = now + openingKeyGuardSecs;
        if (clean != m_clean.end())
            m_clean.erase(clean);
        return true;
    }
    if (fresh) {
        if (clean == m_clean.end())
            m_clean.push_back(id);
        return false;
    }
    // A repeat: of a key pressed afresh, or of one held since before the
    // quiet moments ended.
    return clean == m_clean.end();
}

} // namespace kanolu
