#pragma once

#include "DeviceGuard.h"
#include "LogManager.h"

#include <string>

// True when the lock holds the guard; otherwise logs that `what` is skipped,
// since the wait for another program's exchange ran out.
inline bool CorsairGuardHeld(const DeviceGuardLock& lock, const std::string& device, const char* what)
{
    if(lock.IsHeld())
    {
        return true;
    }
    LOG_WARNING("[%s] Corsair device guard not free within %lld ms, %s skipped", device.c_str(),
                DEVICE_GUARD_TIMEOUT_MS, what);
    return false;
}
