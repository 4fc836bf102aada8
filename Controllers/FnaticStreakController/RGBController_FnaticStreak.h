#pragma once

#include "Clock.h"
#include "FnaticStreakController.h"
#include "RGBController.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class RGBController_FnaticStreak : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive thread.
    explicit RGBController_FnaticStreak(FnaticStreakController* controller_ptr);
    ~RGBController_FnaticStreak() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void KeepaliveThreadFunction();

    std::unique_ptr<FnaticStreakController> controller;
    std::atomic<bool>                       keepalive_running{false};
    std::atomic<long long>                  last_update_ns{0};    // the clock helper's time
    std::mutex                              keepalive_mutex;
    std::condition_variable                 keepalive_cv;
    std::thread                             keepalive_thread;
};
