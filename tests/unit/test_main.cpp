// The plain-logic tests run without a window system: they link the core
// library alone, so a window or platform header reached from core/ does not
// build here.
#include "support/isolated_settings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir settingsHome;
    kanolu::testing::useSettingsFolder(settingsHome);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kanolu"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kanolu"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
