#include "ui/key_first_dialog.h"

#include "core/clock.h"
#include "core/screen_keyboard.h"
#include "core/tune_store.h"
#include "ui/dialog_support.h"

#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <vector>

namespace kanolu
{

// Which key presses a window that opened by itself may take: the user may
// have been playing notes with the very letters that answer it.
class OpeningKeys : public QObject
{
public:
    explicit OpeningKeys(QWidget *window) : m_until(monotonicSeconds() + openingKeyGuardSecs)
    {
        window->installEventFilter(this);
    }

    bool heldBack(const QKeyEvent &event)
    {
        // A key a control leaves to the window reaches the window's own
        // handlers as the same event: it is judged once.
        const Seen seen{&event, event.type(), event.key(), event.nativeScanCode(), event.timestamp()};
        if (m_last && *m_last == seen)
            return m_lastVerdict;
        m_last = seen;
        m_lastVerdict = judge(event);
        return m_lastVerdict;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A window the window manager is slow to activate gets its keys
        // only from then: its quiet moments count from there.
        if (event->type() == QEvent::WindowActivate && !m_activated) {
            m_activated = true;
            m_until = std::max(m_until, monotonicSeconds() + openingKeyGuardSecs);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool judge(const QKeyEvent &event)
    {
        // Keys are told apart by scan code as the keyboard section does, so
        // that X11's release-and-press pairs of a held key read as repeats.
        const uint32_t id = event.nativeScanCode() != 0 ? event.nativeScanCode()
                                                        : 0x80000000u | static_cast<uint32_t>(event.key());
        const uint64_t moment = event.nativeScanCode() != 0 ? event.timestamp() : 0;
        if (event.type() == QEvent::KeyRelease) {
            m_held.release(id, moment, event.isAutoRepeat());
            return false;
        }
        const bool fresh = m_held.press(id, moment, event.isAutoRepeat());
        const auto clean = std::find(m_clean.begin(), m_clean.end(), id);
        const double now = monotonicSeconds();
        if (now < m_until) {
            // A player tapping notes on may reach the answering letter at
            // any moment: the quiet moments start again from each press,
            // a held key's repeats too, and end only once the keyboard
            // has been quiet for their whole length.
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
        // A repeat: of a key pressed for this window, or of one held since
        // before it opened or since its quiet moments.
        return clean == m_clean.end();
    }

    struct Seen {
        const QKeyEvent *event;
        QEvent::Type type;
        int key;
        quint32 scanCode;
        quint64 timestamp;
        bool operator==(const Seen &) const = default;
    };
    double m_until;
    bool m_activated = false;
    HeldKeys m_held;
    // Keys pressed afresh once the quiet moments were over.
    std::vector<uint32_t> m_clean;
    std::optional<Seen> m_last;
    bool m_lastVerdict = false;
};

KeyFirstDialog::KeyFirstDialog(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    // Back from help or a message box, F1 must open this dialog's topic.
    setHelpTopicOnActivation(this, [this] {
        if (m_topic >= 0)
            helpTopic = m_topic;
    });
}

KeyFirstDialog::~KeyFirstDialog() = default;

void KeyFirstDialog::guardKeysOnOpening()
{
    m_openingKeys = std::make_unique<OpeningKeys>(this);
}

bool KeyFirstDialog::keyHeldBack(const QKeyEvent *event)
{
    return m_openingKeys && m_openingKeys->heldBack(*event);
}

void KeyFirstDialog::onPictureClick(QWidget *picture, std::function<void()> action)
{
    pictureActions.insert(picture, std::move(action));
    picture->installEventFilter(this);
}

void KeyFirstDialog::readKeysFirst()
{
    readKeysBeforeControls(this, this);
}

void KeyFirstDialog::setTopic(int16_t topic)
{
    m_topic = topic;
    helpTopic = topic;
}

bool KeyFirstDialog::okCancelKey(const QKeyEvent *event, const std::function<void()> &ok,
                                 const std::function<void()> &cancel)
{
    switch (event->key()) {
    case Qt::Key_O:
        ok();
        return true;
    case Qt::Key_C:
    case Qt::Key_Escape:
        cancel();
        return true;
    default:
        return false;
    }
}

bool KeyFirstDialog::pressFocusedButton(const QPushButton *defaultButton)
{
    auto *button = qobject_cast<QPushButton *>(focusWidget());
    if (!button || button == defaultButton)
        return false;
    pressIfActionable(button);
    return true;
}

bool KeyFirstDialog::readKey(QKeyEvent *event)
{
    if (handleKey(event))
        return true;
    if (event->key() == Qt::Key_F1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        openHelpScreen(this);
        return true;
    }
    return false;
}

bool KeyFirstDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        keyHeldBack(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::KeyPress && isVisible() && readKey(static_cast<QKeyEvent *>(event)))
        return true;
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto it = pictureActions.find(watched); it != pictureActions.end()) {
            if (isActionable(static_cast<QWidget *>(watched))) {
                it.value()();
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void KeyFirstDialog::keyPressEvent(QKeyEvent *event)
{
    if (keyHeldBack(event))
        return;
    if (!readKey(event))
        QDialog::keyPressEvent(event);
}

void KeyFirstDialog::keyReleaseEvent(QKeyEvent *event)
{
    if (!keyHeldBack(event))
        QDialog::keyReleaseEvent(event);
}

} // namespace kanolu
