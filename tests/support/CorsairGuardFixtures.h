#pragma once

#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "PauseWatchClock.h"
#include "ScopedEnv.h"
#include "TempConfigDir.h"

#include <chrono>
#include <future>
#include <thread>

// The device guards' lock files in a directory of this test's own, so other
// test processes that take the same guard never make it wait. Create it
// before any device thread starts and let it go after they are gone.
struct PrivateLockDir
{
    PrivateLockDir() { env.Set("XDG_RUNTIME_DIR", dir.Path().string()); }

    ScopedEnv     env;
    TempConfigDir dir;
};

// Holds the Corsair device guard on a thread of its own while it lives, as
// another driver or program would.
class CorsairGuardHolder
{
public:
    CorsairGuardHolder()
    {
        std::promise<bool> taken;
        std::future<bool>  taken_future = taken.get_future();
        holder = std::thread([this, &taken] {
            CorsairDeviceGuard guard;
            taken.set_value(guard.Acquire());
            release.get_future().wait();
            guard.Release();
        });
        held = taken_future.get();
    }
    ~CorsairGuardHolder()
    {
        release.set_value();
        holder.join();
    }
    CorsairGuardHolder(const CorsairGuardHolder&)            = delete;
    CorsairGuardHolder& operator=(const CorsairGuardHolder&) = delete;

    bool held = false;    // false when the guard could not be had

private:
    std::promise<void> release;
    std::thread        holder;
};

// An LED update of `device` while another thread holds the guard: the
// traffic is cleared first, the guard's wait runs out on `clock` and the
// update thread is idle again when it returns true.
inline bool UpdateWhileGuardHeldElsewhere(RGBController& device, PauseWatchClock& clock)
{
    CorsairGuardHolder other;
    if(!other.held)
    {
        return false;
    }
    FakeHid::ClearReports();
    device.UpdateLEDs();
    if(!clock.WaitForPause(std::chrono::milliseconds(DEVICE_GUARD_TIMEOUT_MS)))
    {
        return false;
    }
    clock.Advance(std::chrono::milliseconds(DEVICE_GUARD_TIMEOUT_MS));
    return WaitForDeviceIdle(device);
}
