/*
 * Checks a lock that was already attempted and does not wait itself; the caller keeps that lock
 * until its exchange ends.
 */
#include "CorsairGuardedExchange.h"

#include "LogManager.h"

bool CorsairExchangeMayProceed(const DeviceGuardLock& lock, const char* component, const std::string& location)
{
    if(lock.IsHeld())
    {
        return true;
    }
    LOG_WARNING("[%s] Corsair device guard not free within %lld ms; skipping an exchange with %s", component,
                DEVICE_GUARD_TIMEOUT_MS, location.c_str());
    return false;
}
