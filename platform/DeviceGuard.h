#pragma once

#include "platform/CrossProcessMutex.h"

#include <memory>
#include <string>

// A lock that other programs driving the same device take around their own
// exchanges; a device family takes it around each of its exchanges.
class DeviceGuard
{
public:
    virtual ~DeviceGuard() = default;
    // True once this process holds exclusive access; false when the wait ran out.
    virtual bool Acquire() = 0;
    virtual bool Release() = 0;
};

// Holds a guard for one scope; releases only what it acquired.
class DeviceGuardLock
{
public:
    explicit DeviceGuardLock(DeviceGuard& guard);
    ~DeviceGuardLock();

    DeviceGuardLock(const DeviceGuardLock&) = delete;
    DeviceGuardLock& operator=(const DeviceGuardLock&) = delete;

    bool IsHeld() const;

private:
    DeviceGuard* guard;
    bool         held;
};

// Owns the guard of one device object.
class DeviceGuardManager
{
public:
    explicit DeviceGuardManager(std::unique_ptr<DeviceGuard> guard);

    DeviceGuardLock AwaitExclusiveAccess();

private:
    std::unique_ptr<DeviceGuard> guard;
};

// Default bound on waiting for another program's exchange.
constexpr long long DEVICE_GUARD_TIMEOUT_MS = 5000;

// A guard on a lock shared by name with other processes: the form that the
// vendor-specific guards (and buses shared with other software) take.
class NamedDeviceGuard : public DeviceGuard
{
public:
    explicit NamedDeviceGuard(const std::string& name, long long timeout_ms = DEVICE_GUARD_TIMEOUT_MS);

    bool Acquire() override;
    bool Release() override;

private:
    CrossProcessMutex mutex;
    long long         timeout_ms;
};
