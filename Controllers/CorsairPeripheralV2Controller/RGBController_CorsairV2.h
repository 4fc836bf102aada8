#pragma once

#include "CorsairPeripheralV2Controller.h"
#include "Controllers/Common/StopPause.h"
#include "RGBController.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// What the hardware and software adapters of a Corsair V2 device share: zones
// and LEDs from the device's table entry, one colour pointer per LED position
// of the device's buffer, and a refresh that re-sends the colours of a device
// left in "Direct" too long, before it falls back to its own lighting.
class RGBController_CorsairV2 : public RGBController
{
public:
    // Stops the update thread, then the refresh (waiting out its current
    // pause), then gives the device its own lighting back.
    ~RGBController_CorsairV2() override;

    // How long the device keeps software colours without a write, and how
    // often the refresh looks.
    static constexpr std::chrono::milliseconds REFRESH_STALE_AFTER{30000};
    static constexpr std::chrono::milliseconds REFRESH_INTERVAL{12500};

protected:
    // Takes ownership of the controller, which has found its table entry.
    // Sets the identity and the "Direct" mode; the subclass adds its modes
    // and then calls Start().
    RGBController_CorsairV2(CorsairPeripheralV2Controller* controller_ptr, const char* description_text);

    // Builds zones and LEDs and starts the refresh (std::system_error when
    // its thread cannot start).
    void Start();

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupZones();
    void KeepaliveThread();
    bool DirectIsStale();
    void SendColours();

    std::unique_ptr<CorsairPeripheralV2Controller> controller;
    rgb_color                                      null_color = 0;
    // Entry p points to the colour of the LED whose value is p, else to null_color.
    std::vector<rgb_color*>                        led_order;
    std::thread                                    keepalive_thread;
    // Clock helper's time of the last full write in ns; 0 before the first.
    std::atomic<int64_t>                           last_update_time{0};
    // The refresh's pause; the destructor cuts it short.
    StopPause                                      keepalive_pause;
};
