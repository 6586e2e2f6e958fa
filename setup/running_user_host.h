#pragma once
// The window the user set-up reports to when the running user changes.
#include <QString>

namespace kanolu
{

// What the user set-up asks of the window that opened it, at the moment the
// running user changes, so that window shows the user the program runs as.
class RunningUserHost
{
public:
    virtual ~RunningUserHost() = default;
    // The running user was renamed: his folders and recent tunes follow.
    virtual void renameRunningUser(const QString &oldName, const QString &newName) = 0;
    // Another user takes over, with his options shown at once.
    virtual void switchToUser(const QString &name, const QString &settingsUser) = 0;
    // The caption that says whose settings are in use.
    virtual void showRunningUserTitle(const QString &caption) = 0;

protected:
    RunningUserHost() = default;
    RunningUserHost(const RunningUserHost &) = default;
    RunningUserHost &operator=(const RunningUserHost &) = default;
};

} // namespace kanolu
