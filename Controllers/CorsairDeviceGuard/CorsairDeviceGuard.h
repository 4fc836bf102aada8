#pragma once

#include "platform/DeviceGuard.h"

// The lock that Corsair's own software and every Corsair driver here take
// around their exchanges with a device: one name shared by all of them.
// Each driver builds its own guard; all guards of the name exclude each other,
// in this process and across processes.
inline constexpr const char* CORSAIR_DEVICE_GUARD_NAME = "Global\\CorsairLinkReadWriteGuardMutex";

class CorsairDeviceGuard : public NamedDeviceGuard
{
public:
    // Acquire gives up (false) once timeout_ms have passed without the lock.
    explicit CorsairDeviceGuard(long long timeout_ms = DEVICE_GUARD_TIMEOUT_MS)
        : NamedDeviceGuard(CORSAIR_DEVICE_GUARD_NAME, timeout_ms)
    {
    }
};
