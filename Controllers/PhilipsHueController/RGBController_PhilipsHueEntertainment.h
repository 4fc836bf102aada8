#pragma once

#include "Controllers/Common/PacedThread.h"
#include "PhilipsHueEntertainmentController.h"
#include "RGBController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// An entertainment group as a device: "Direct" streams to it (after every
// other group device in "Direct" was switched to "Disconnected"), and a
// keep-alive asks for the colours again when none went out for 5 s.
class RGBController_PhilipsHueEntertainment : public RGBController
{
public:
    static constexpr int MODE_DIRECT       = 0;
    static constexpr int MODE_DISCONNECTED = 1;

    // Starts the keep-alive thread (std::system_error when it cannot start).
    explicit RGBController_PhilipsHueEntertainment(std::unique_ptr<PhilipsHueEntertainmentController> controller);
    ~RGBController_PhilipsHueEntertainment() override;

    // Switches every other group device in "Direct" to "Disconnected" first.
    void UpdateMode() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    Clock::duration KeepAliveStep();
    // Called by another group's update, which holds the live lock.
    void            SwitchOffUnderLiveLock();

    std::unique_ptr<PhilipsHueEntertainmentController> controller;
    // Mirrors of what the hooks saw, for the keep-alive, which never takes
    // the device's data lock (Shutdown keeps it for good).
    std::atomic<bool>                                  direct{false};
    std::atomic<long long>                             last_update_ns{0};
    std::mutex                                         keepalive_lock;    // nothing else shares it
    PacedThread                                        keepalive;
};
