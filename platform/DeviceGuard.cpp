/*
 * Holds a device lock for the lifetime of a scope object; since acquiring can time out, callers
 * must look at IsHeld before relying on it.
 */
#include "platform/DeviceGuard.h"

DeviceGuardLock::DeviceGuardLock(DeviceGuard& guard) : guard(&guard), held(guard.Acquire())
{
}

DeviceGuardLock::~DeviceGuardLock()
{
    // A lock that was not acquired must not be released.
    if(held)
    {
        guard->Release();
    }
}

bool DeviceGuardLock::IsHeld() const
{
    return held;
}

DeviceGuardManager::DeviceGuardManager(std::unique_ptr<DeviceGuard> guard) : guard(std::move(guard))
{
}

DeviceGuardLock DeviceGuardManager::AwaitExclusiveAccess()
{
    return DeviceGuardLock(*guard);
}

NamedDeviceGuard::NamedDeviceGuard(const std::string& name, long long timeout_ms) : mutex(name), timeout_ms(timeout_ms)
{
}

bool NamedDeviceGuard::Acquire()
{
    return mutex.Lock(timeout_ms);
}

bool NamedDeviceGuard::Release()
{
    return mutex.Unlock();
}
