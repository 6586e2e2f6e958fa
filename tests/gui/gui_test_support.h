/*
 * Gets a window test ready in two stages, one on each side of building the QApplication. The
 * environment stage comes first because Qt picks its platform plugin while the application object
 * is built; the second stage then gives the program its name, style and font. The main function
 * made by the macro keeps that order, and only then builds the test class and hands it to QtTest.
 */
#pragma once
// Shared set-up for the window tests: an empty settings folder of the
// test's own, the offscreen platform and the program's font.
#include "platform/display.h"

#include <QApplication>
#include <QStyleFactory>
#include <QTemporaryDir>

namespace kanolu::testing {

inline QTemporaryDir &isolatedConfig()
{
    // Made on the first call and shared by later ones, so both variables set below lie in one
    // folder, which is removed at exit.
    static QTemporaryDir dir;
    return dir;
}

inline void prepareGuiTestEnvironment()
{
    qputenv("XDG_CONFIG_HOME", isolatedConfig().path().toUtf8());
    qputenv("XDG_DATA_HOME", (isolatedConfig().path() + QStringLiteral("/data")).toUtf8());
    // A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

inline void prepareGuiApplication()
{
    QApplication::setApplicationName(QStringLiteral("Kanolu"));
    QApplication::setOrganizationName(QStringLiteral("Kanolu"));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    installFontSubstitutes();
    QApplication::setFont(programFont());
}

} // namespace kanolu::testing

// Like QTEST_MAIN, with the settings isolated before the application starts.
#define KANOLU_GUI_TEST_MAIN(TestClass)                                                            \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        kanolu::testing::prepareGuiTestEnvironment();                                              \
        QApplication app(argc, argv);                                                              \
        kanolu::testing::prepareGuiApplication();                                                  \
        TestClass tc;                                                                              \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&tc, argc, argv);                                                      \
    }
