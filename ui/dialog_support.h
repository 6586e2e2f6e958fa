#pragma once
// What every dialog of the program shares: its caption and icon, a fixed
// border, picture buttons with a boxed access letter and keys read before
// the controls; with the helpers it shares with the main window
// (ui/window_support.h).
#include "core/program_title.h"
#include "ui/window_support.h"

#include <QObject>
#include <QString>
#include <functional>

class QDialog;
class QKeyEvent;
class QLabel;
class QPushButton;
class QWidget;

namespace kanolu
{

// "Kanolu Music: <title>", the main window's icon and a border that cannot
// be resized, with no minimise or maximise button.
void prepareDialogWindow(QDialog *dialog, const QString &title);
// The main window's icon (the application's while there is no main window).
QIcon mainWindowIcon();

// A button whose caption is a picture with the access letter boxed.
QPushButton *makeCaptionButton(const QString &caption, int accessIndex, QWidget *parent);
// The letter boxed on a button made by makeCaptionButton, as the user sees it.
QString accessLetter(const QPushButton *button);

// Lets the watcher see every key of the dialog before the focused control
// does: the watcher is installed on the dialog's widgets as they are now.
void readKeysBeforeControls(QWidget *dialog, QObject *watcher);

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
