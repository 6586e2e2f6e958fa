// The platform layer's tests: settings, display, pointer, synthesizer and
// MIDI ports, under the offscreen window system.
#include "platform/display.h"
#include "support/isolated_settings.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir settingsHome;
    kanolu::testing::useSettingsFolder(settingsHome);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setOrganizationName(QStringLiteral("Kanolu"));
    kanolu::installFontSubstitutes();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
