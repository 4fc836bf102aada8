#pragma once

#include "platform/DeviceGuard.h"

// Whether an exchange may go ahead under `lock`. When the guard's wait ran out
// (another program or driver kept the device), logs at Warning that the
// exchange with `location` is skipped and returns false.
bool CorsairExchangeMayProceed(const DeviceGuardLock& lock, const char* component, const std::string& location);
