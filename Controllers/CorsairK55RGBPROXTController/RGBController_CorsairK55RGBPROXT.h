#pragma once

#include "Controllers/Common/PacedThread.h"
#include "CorsairK55RGBPROXTController.h"
#include "RGBController.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

// The K55 RGB PRO XT as one 111-key matrix zone with twelve modes. The
// keyboard drops software colours it has not seen for a while, so a
// keep-alive asks for the frame again while "Direct" has been idle too long;
// the update thread sends it under the device mutex, so it never falls inside
// another report sequence.
class RGBController_CorsairK55RGBPROXT : public RGBController
{
public:
    // Takes ownership of the controller; starts the keep-alive
    // (std::system_error when its thread cannot start).
    explicit RGBController_CorsairK55RGBPROXT(CorsairK55RGBPROXTController* controller_ptr);
    // Stops the update thread, then the keep-alive, then closes the keyboard.
    ~RGBController_CorsairK55RGBPROXT() override;

    // Software colours older than this are sent again; the keep-alive looks
    // this often.
    static constexpr std::chrono::seconds KEEPALIVE_STALE_AFTER{50};
    static constexpr std::chrono::seconds KEEPALIVE_INTERVAL{3};

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    bool DirectIsStale();

    std::unique_ptr<CorsairK55RGBPROXTController> controller;
    // Clock helper's time of the last full frame in ns; 0 before the first.
    std::atomic<int64_t>                          last_update_time{0};
    // The keep-alive's step lock: the step reads only the data lock's state
    // and atomics, so nothing else takes it.
    std::mutex                                    keepalive_mutex;
    PacedThread                                   keepalive_thread;
};
