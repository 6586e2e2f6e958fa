#pragma once
// The id of a process that has already ended, as a program killed part way
// through a save or a conversion leaves in the names of its part files.
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kanolu::testing
{

// -1 when no child could be made or waited for.
inline pid_t endedProcessId()
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(0);
    int status = 0;
    return waitpid(child, &status, 0) == child ? child : -1;
}

} // namespace kanolu::testing
