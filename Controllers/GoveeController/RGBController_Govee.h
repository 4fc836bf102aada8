#pragma once

#include "GoveeController.h"
#include "Controllers/Common/LampDevices.h"
#include "RGBController.h"

#include "Clock.h"
#include "Controllers/Common/StopPause.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

enum GoveeLayout : uint32_t
{
    GOVEE_LAYOUT_STRIP      = 0,
    GOVEE_LAYOUT_MATRIX     = 1,
    GOVEE_LAYOUT_LIGHT_BARS = 2,
};

struct GoveeDeviceInfo
{
    uint32_t    led_count;
    GoveeLayout layout;
    uint32_t    columns;
    uint32_t    bar_gap;
    bool        razer_frames;
};

// The model of a sku; nothing for one missing from the table.
std::optional<GoveeDeviceInfo> GoveeDeviceFor(const std::string& sku);

class RGBController_Govee : public LampRGBController
{
public:
    // Without sends for this long the keep-alive repeats the state.
    static constexpr Clock::duration KEEPALIVE_AFTER = std::chrono::seconds(30);
    static constexpr Clock::duration KEEPALIVE_TICK  = std::chrono::seconds(10);

    explicit RGBController_Govee(std::unique_ptr<GoveeController> controller);
    ~RGBController_Govee() override;

protected:
    void SetupZones();
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    void KeepaliveThread();
    void SendStatic(rgb_color color, unsigned int brightness, bool always);

    std::unique_ptr<GoveeController> controller;
    bool                             razer_frames = false;
    // Touched only under the device mutex.
    Clock::time_point                last_send;
    rgb_color                        last_color      = 0;
    unsigned int                     last_brightness = 0;
    bool                             state_sent      = false;

    StopPause                   keepalive_pause;
    std::thread                 keepalive_thread;
};
