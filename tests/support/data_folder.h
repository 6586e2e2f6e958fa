#pragma once
// A data folder of the test's own, where the program keeps its users'
// folders and saves their tunes.
#include "core/user_settings.h"

#include <QDir>
#include <QTemporaryDir>

#include <memory>

namespace kanolu::testing
{

// Replaces data with a new empty folder and makes General User, whose
// folder is made in it, the user; false when that folder could not be made.
inline bool useNewDataFolder(std::unique_ptr<QTemporaryDir> &data)
{
    data = std::make_unique<QTemporaryDir>();
    dataFolder = data->path() + u'/';
    userName = settingsUser = QStringLiteral("General User");
    userFolder = data->filePath(userName);
    return QDir().mkpath(userFolder);
}

} // namespace kanolu::testing
