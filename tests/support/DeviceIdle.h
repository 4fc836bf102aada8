#pragma once

#include "Backstop.h"
#include "RGBController.h"

#include <chrono>
#include <mutex>
#include <thread>

// Waits in real time (bounded) until a device's update thread has nothing
// pending or running. RGBController::WaitForDeviceUpdates waits on the program
// clock, which a FakeClock runs out at once.
inline bool WaitForDeviceIdle(RGBController& device, int timeout_ms = BACKSTOP_MS)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while(std::chrono::steady_clock::now() < deadline)
    {
        {
            std::lock_guard<std::mutex> lock(device.update_state_mutex);
            if(!device.leds_update_pending.load() && !device.mode_update_pending.load() && !device.update_in_progress)
            {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return false;
}
