#include "ui/keys_down.h"

#include "core/screen_keyboard.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>

#include <xcb/xcb.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kanolu
{

namespace
{

// Watches every key event of the program where it first arrives: the
// window system's window, ahead of the control it is passed on to. It sees
// each event again at each control it passes; a press or release seen a
// second time changes nothing.
class KeysDown : public QObject, public QAbstractNativeEventFilter
{
public:
    // The program's one record, watching from the first call once the
    // application exists; none before.
    static KeysDown *instance()
    {
        static QPointer<KeysDown> record;
        if (!record && QCoreApplication::instance()) {
            record = new KeysDown(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(record);
            QCoreApplication::instance()->installNativeEventFilter(record);
        }
        return record;
    }

    PressMark latest() const { return m_latest; }

    PressMark holdBegan(uint32_t key) const
    {
        const auto it = std::find_if(m_began.begin(), m_began.end(),
                                     [key](const auto &began) { return began.first == key; });
        return it == m_began.end() ? 0 : it->second;
    }

    void forget() { m_held.forgetAll(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            note(*static_cast<QKeyEvent *>(event));
            break;
        case QEvent::ApplicationStateChange:
            if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState() !=
                Qt::ApplicationActive)
                forget();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

    // A key let go while no window of the program has the focus (a menu
    // has closed on the key's press, the window it opened is not yet
    // active) reaches no window: the X server's own event is the only
    // trace of it. Missed, the key would read as held, and its next press
    // as a repeat.
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7F) == XCB_KEY_RELEASE) {
            const auto *release = static_cast<const xcb_key_release_event_t *>(message);
            m_held.release(release->detail, release->time, false);
        }
        return false;
    }

private:
    explicit KeysDown(QObject *application) : QObject(application) {}
    ~KeysDown() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeNativeEventFilter(this);
    }

    void note(const QKeyEvent &event)
    {
        const uint32_t key = keyIdOf(event);
        if (event.type() == QEvent::KeyRelease) {
            m_held.release(key, keyMomentOf(event), event.isAutoRepeat());
            return;
        }
        // Only a fresh press begins a hold: the repeats of a held key, in
        // whichever window they land, belong to the press that began it.
        if (!m_held.press(key, keyMomentOf(event), event.isAutoRepeat()))
            return;
        ++m_latest;
        const auto it = std::find_if(m_began.begin(), m_began.end(),
                                     [key](const auto &began) { return began.first == key; });
        if (it == m_began.end())
            m_began.emplace_back(key, m_latest);
        else
            it->second = m_latest;
    }

    HeldKeys m_held;
    // Each key's latest fresh press: a few dozen keys at most.
    std::vector<std::pair<uint32_t, PressMark>> m_began;
    PressMark m_latest = 0;
};

// Watching from the start, the record knows the keys held before the first
// window that asks about them opens.
void watchKeys()
{
    KeysDown::instance();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchKeys)

PressMark latestKeyPress()
{
    const KeysDown *record = KeysDown::instance();
    return record ? record->latest() : 0;
}

bool pressedAfter(const QKeyEvent &event, PressMark mark)
{
    // With no application there is no record: nothing is known of the
    // keys, and every press counts.
    const KeysDown *record = KeysDown::instance();
    return !record || record->holdBegan(keyIdOf(event)) > mark;
}

uint32_t keyIdOf(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.nativeScanCode()
                                       : 0x80000000u | static_cast<uint32_t>(event.key());
}

uint64_t keyMomentOf(const QKeyEvent &event)
{
    return event.nativeScanCode() != 0 ? event.timestamp() : 0;
}

void forgetKeysDown()
{
    if (KeysDown *record = KeysDown::instance())
        record->forget();
}

} // namespace kanolu
