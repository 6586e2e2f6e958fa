#pragma once
// Every test process gets its own empty settings folder, so no test sees the
// machine's own settings or another test's.
#include <QTemporaryDir>
#include <QtGlobal>

namespace kanolu::testing
{

inline void useSettingsFolder(const QTemporaryDir &home)
{
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
}

} // namespace kanolu::testing
