#pragma once

#include "Clock.h"
#include "Controllers/Common/StopPause.h"
#include "RGBController.h"
#include "SkydimoSerialController.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// One Skydimo device: a single zone, a line or a screen-edge matrix. A
// keep-alive thread asks for the colours again when no frame went out for a
// while, since the device falls back to its own light when the host goes
// quiet; the strip is left black when the device goes away.
class RGBController_SkydimoSerial : public RGBController
{
public:
    static constexpr auto KEEPALIVE_IDLE     = std::chrono::milliseconds(1400);
    static constexpr auto KEEPALIVE_INTERVAL = std::chrono::milliseconds(1500);

    explicit RGBController_SkydimoSerial(SkydimoSerialController* controller_ptr);    // takes ownership
    ~RGBController_SkydimoSerial() override;

    void SetupZones();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    void KeepaliveThreadFunction();
    void NoteFrame();
    // A clock-helper wait that runs to its deadline; the destructor's join
    // therefore waits out the current one.
    void SleepUntil(Clock::time_point deadline);

    std::unique_ptr<SkydimoSerialController> controller;
    // Written by the update thread, read by the keep-alive thread.
    std::atomic<Clock::duration::rep>        last_frame_ticks{0};
    StopPause                                keepalive_pause;
    std::thread                              keepalive_thread;
};
