/*
 * Sets up the Qt application, its fonts and the MIDI backends, then hands a new main window to
 * Main; the event loop runs only if that returns true.
 */
#include "startup.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/midi_backends.h"

#include <QApplication>
#include <QStyleFactory>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setOrganizationName(QStringLiteral("Kanolu"));
    QApplication::setApplicationVersion(QStringLiteral(KANOLU_VERSION));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    kanolu::installFontSubstitutes();
    QApplication::setFont(kanolu::programFont());
    kanolu::installMidiBackends();

    auto *mainWindow = new kanolu::frmMain;
    // The window deletes itself when closed, so it must be on the heap.
    mainWindow->setAttribute(Qt::WA_DeleteOnClose);
    if (!kanolu::Main(*mainWindow))
        return 0;
    return QApplication::exec();
}
