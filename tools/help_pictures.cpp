// Makes the pictures of the help topics from the program's own windows as
// they are now: the main window and the set-up dialogs are built with a
// new user's settings, drawn off-screen and saved as PNG files. Run it
// after changing one of these windows, then look at the pictures before
// committing them:
//
//     build/kanolu_help_pictures [output folder]   (default: resources/help
//                                                   of the source tree)
//
// It needs no display, sound card or MIDI device, and leaves the user's
// settings alone (it keeps its own in a folder it removes again).
#include "core/live_notes.h"
#include "core/midi_capture.h"
#include "core/midi_output.h"
#include "core/midi_setup.h"
#include "core/screen_keyboard.h"
#include "core/session_state.h"
#include "core/settings_keys.h"
#include "core/tune_store.h"
#include "core/user_settings.h"
#include "main_window/frm_main.h"
#include "platform/display.h"
#include "platform/user_options.h"
#include "setup/frm_colours.h"
#include "setup/frm_keyboard_setup.h"
#include "setup/frm_recording_buttons.h"
#include "setup/frm_time_keep.h"

#include <QApplication>
#include <QDir>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace kanolu;

namespace
{

// The widest a picture may be: wider ones are scaled down to fit beside
// the help screen's text.
constexpr int widestPicture = 560;

bool save(QWidget &widget, const QString &folder, const QString &name,
          const QRect &area = QRect(0, 0, -1, -1))
{
    QPixmap picture = widget.grab(area);
    if (picture.width() > widestPicture)
        picture = picture.scaledToWidth(widestPicture, Qt::SmoothTransformation);
    const QString path = QDir(folder).filePath(name);
    const bool saved = !picture.isNull() && picture.save(path, "PNG");
    QTextStream(saved ? stdout : stderr) << (saved ? "made " : "could not make ") << path << Qt::endl;
    return saved;
}

// A dialog as it first shows, opened over the main window.
template <typename Dialog> bool saveDialog(frmMain &main, const QString &folder, const QString &name)
{
    Dialog dialog(&main);
    dialog.show();
    QApplication::processEvents();
    const bool saved = save(dialog, folder, name);
    dialog.hide();
    return saved;
}

// The part of the main window its menu bar and sections take up (the
// window itself fills the screen).
QRect usedArea(frmMain &main)
{
    QRect area = main.menuBar()->geometry();
    for (QWidget *section : std::initializer_list<QWidget *>{main.fraInstrument, main.fraRecording,
                                                             main.fraKeyboard, main.fraKeepingTime})
        if (section && section->isVisible())
            area |= QRect(section->mapTo(&main, QPoint(0, 0)), section->size());
    return area.adjusted(0, 0, 6, 6) & main.rect();
}

} // namespace

int main(int argc, char *argv[])
{
    // Settings of its own, so a user's own are never read or changed.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    qputenv("XDG_DATA_HOME", (settings.path() + QStringLiteral("/data")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setOrganizationName(QStringLiteral("Kanolu"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installFontSubstitutes();
    QApplication::setFont(programFont());

    const QString folder =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KANOLU_SOURCE_DIR "/resources/help");
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "no folder " << folder << Qt::endl;
        return 1;
    }

    // What plays goes nowhere.
    MIDIOutput1().setBackendOverride(std::make_shared<CaptureBackend>());
    outputPort = 1;
    inputPort = 0;
    // A new user's window, every section shown.
    settingsUser = QLatin1String(keys::generalUser);
    userName = QLatin1String(keys::generalUser);
    loadUserOptions();
    dataFolder = settings.path() + QStringLiteral("/tunes/");
    userFolder = dataFolder + userName;
    QDir().mkpath(userFolder);
    showKeyboard = true;
    numberOfOctaves = 3;
    keySize = 1;
    showRecordingButtons = true;
    showTimeKeepButtons = true;
    showHints = false;
    timesUsed = 5;
    currentScreen = screenMain;
    maxKeyboardWidth = maxKeyboardWidthFor(screenWidthTwips());

    int failed = 0;
    {
        frmMain main;
        main.Form_Load();
        main.FinishFormLoad();
        main.applyColours();
        openMidiPorts(0, 1);
        QApplication::processEvents();
        failed += !save(main, folder, QStringLiteral("main_screen.png"), usedArea(main));
        failed += !save(*main.fraRecording, folder, QStringLiteral("recording_section.png"));
        failed += !saveDialog<frmColours>(main, folder, QStringLiteral("setup_colours.png"));
        failed += !saveDialog<frmKeyboardSetup>(main, folder, QStringLiteral("setup_keyboard.png"));
        failed += !saveDialog<frmRecordingButtons>(main, folder, QStringLiteral("setup_recording.png"));
        failed += !saveDialog<frmTimeKeep>(main, folder, QStringLiteral("setup_timekeep.png"));
    }
    MIDIOutput1().closeOutput();
    MIDIOutput1().setBackendOverride({});
    return failed == 0 ? 0 : 1;
}
