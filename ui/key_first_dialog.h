#pragma once
// The base of every dialog: it reads each key before the control that has
// the focus (the boxed letters, Enter and Esc are the dialog's own), a
// click on a boxed letter's picture does what the letter does, and F1
// opens help on the dialog's topic, set again each time the dialog becomes
// active.
#include "ui/keys_down.h"
#include "ui/opening_keys.h"

#include <QDialog>
#include <QHash>

#include <cstdint>
#include <functional>
#include <memory>

class QKeyEvent;
class QPushButton;

namespace kanolu
{

// Why a window opened: asked for by the key or click the user just gave,
// or by itself (a recording or a playback reached its end, the program
// started) while the user may still be playing notes on the PC keyboard.
enum class Opening { Asked, ByItself };

class KeyFirstDialog : public QDialog
{
    Q_OBJECT
public:
    explicit KeyFirstDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
    ~KeyFirstDialog() override;

    // Every dialog takes no press of a key that was already down when it
    // opened, nor that key's repeats, until the key has been let go and
    // pressed again: a held note key repeats, and its repeat must not
    // answer a question the user has not seen. Keys pressed once it is
    // open count at once, and keep repeating.
    //
    // A window opened by itself answers only keys pressed for it: until
    // the keyboard has been quiet for a moment after it opened (monotonic
    // clock), no key press reaches it or its controls, and each press
    // holds that moment back again. A key that was already down when it
    // opened, or was pressed before the quiet moment, counts only once it
    // has been let go and pressed again; its repeats never count. Mouse
    // clicks are deliberate and always count. Call before the window
    // shows.
    void guardKeysOnOpening();

    void setVisible(bool visible) override;

protected:
    // The dialog's own keys; true when used. F1 opens help unless the
    // dialog uses it.
    virtual bool handleKey(QKeyEvent *event) = 0;
    // A click on the picture (or a label standing for a letter) runs action.
    void onPictureClick(QWidget *picture, std::function<void()> action);
    // Call once every control exists: the dialog then sees every key first.
    void readKeysFirst();
    // The topic of what shows, set now and whenever the dialog is active.
    void setTopic(int16_t topic);

    // For a dialog answered by OK and Cancel: O runs ok, C and Esc run
    // cancel, whether or not their buttons show. True when the key was one
    // of them (Ctrl and Alt are the caller's to rule out).
    static bool okCancelKey(const QKeyEvent *event, const std::function<void()> &ok,
                            const std::function<void()> &cancel);
    // Enter presses the push button that has the focus, as a click would,
    // when it may act. False when no push button has the focus, or only
    // defaultButton: the dialog then does what its default does.
    bool pressFocusedButton(const QPushButton *defaultButton = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    bool readKey(QKeyEvent *event);
    // True when the key event is kept from the window and its controls.
    bool keyHeldBack(const QKeyEvent *event);
    std::unique_ptr<OpeningKeys> m_openingKeys;
    // The latest key press when the dialog opened: keys held since then
    // or before answer nothing.
    PressMark m_openedAt = 0;
    QHash<QObject *, std::function<void()>> pictureActions;
    int16_t m_topic = -1;
};

} // namespace kanolu
