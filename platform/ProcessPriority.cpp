/*
 * Raises the process's niceness to a fixed floor, never lowering it.
 */
#include "ProcessPriority.h"

#include <cerrno>
#include <sys/resource.h>

namespace ProcessPriority
{
bool LowerToBelowNormal()
{
    // -1 is also a valid niceness, so only errno, cleared beforehand, marks a failure.
    errno       = 0;
    int current = getpriority(PRIO_PROCESS, 0);
    if(current == -1 && errno != 0)
    {
        return false;
    }
    if(current >= BELOW_NORMAL_NICE)
    {
        return true;
    }
    return setpriority(PRIO_PROCESS, 0, BELOW_NORMAL_NICE) == 0;
}
}
