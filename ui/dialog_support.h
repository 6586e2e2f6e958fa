#pragma once
// What every dialog of the program shares: its caption and icon, a fixed
// border, picture buttons with a boxed access letter, keys read before the
// controls, and the heading that lights up while its control has the focus.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QDialog;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace kanolu
{

inline constexpr char programTitle[] = "Kanolu Music";
// The colour of a heading while its control has the focus.
inline const QColor focusHeadingColour{128, 255, 128};

// "Kanolu Music: <title>", the main window's icon and a border that cannot
// be resized, with no minimise or maximise button.
void prepareDialogWindow(QDialog *dialog, const QString &title);
// The main window's icon (the application's while there is no main window).
QIcon mainWindowIcon();

// A button whose caption is a picture with the access letter boxed.
QPushButton *makeCaptionButton(const QString &caption, int accessIndex, QWidget *parent);

// Lets the watcher see every key of the dialog before the focused control
// does: the watcher is installed on the dialog's widgets as they are now.
void readKeysBeforeControls(QWidget *dialog, QObject *watcher);

// True while a key standing for the widget may act: it is on screen (no
// hidden frame around it) and enabled.
bool isActionable(const QWidget *w);

// Presses a button the way a click does, when it may act.
bool pressIfActionable(QPushButton *button);

// The heading of a list or text box: light green while the control has the
// focus, its frame's colour again when the focus leaves.
class HeadingHighlight : public QObject
{
    Q_OBJECT
public:
    HeadingHighlight(QWidget *control, QLabel *heading);
    bool lit() const { return m_lit; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void light(bool on);
    QPointer<QLabel> m_heading;
    bool m_lit = false;
};

} // namespace kanolu

namespace kanolu
{

// F1 in a dialog opens the help screen on helpTopic once the help screen
// has told how to open it; until then F1 does nothing.
void setHelpScreenOpener(std::function<void(QWidget *parent)> opener);
void openHelpScreen(QWidget *parent);

// Runs setTopic each time the window becomes active, so that F1 after a
// visit to help (which moves helpTopic on) opens the window's own topic again.
void setHelpTopicOnActivation(QWidget *window, std::function<void()> setTopic);

} // namespace kanolu
