#pragma once

// What the Corsair hub tests share: a lock directory of the test's own, a
// thread that keeps the Corsair device guard, and an LED update that waits it out.

#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "DeviceIdle.h"
#include "FakeHidapi.h"
#include "PauseWatchClock.h"
#include "PrivateLockDirectory.h"
#include "ScopedEnv.h"
#include "TempConfigDir.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// Takes the Corsair device guard on a thread of its own and keeps it until destroyed.
class CorsairGuardHolder
{
public:
    CorsairGuardHolder()
        : holder([this] {
              CorsairDeviceGuard          guard;
              bool                        got = guard.Acquire();
              std::unique_lock<std::mutex> lock(mutex);
              held = got;
              taken = true;
              cv.notify_all();
              cv.wait(lock, [this] { return stop; });
              if(got)
              {
                  guard.Release();
              }
          })
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return taken; });
    }
    ~CorsairGuardHolder()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        cv.notify_all();
        holder.join();
    }

    bool Held()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return held;
    }

private:
    std::mutex              mutex;
    std::condition_variable cv;
    bool                    taken = false;
    bool                    held  = false;
    bool                    stop  = false;
    std::thread             holder;    // last: started once the rest exists
};

// An LED update of `device` while another thread holds the guard: the
// traffic is cleared first, the guard's wait runs out on `clock` and the
// update thread is idle again when it returns true.
inline bool UpdateWhileGuardHeldElsewhere(RGBController& device, PauseWatchClock& clock)
{
    CorsairGuardHolder other;
    if(!other.Held())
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
