#pragma once

#include "LenovoUSBController.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>
#include <string>

// A first-generation Legion laptop: one "Direct" mode and the zones of its
// product and keyboard layout, learnt from information reports at start.
class RGBController_LenovoUSB : public RGBController
{
public:
    // Takes ownership of the controller; reads the device before it returns.
    explicit RGBController_LenovoUSB(LenovoUSBController* controller_ptr);
    ~RGBController_LenovoUSB() override;

    // "ISO", "ANSI", "JAPAN", else "Unknown".
    static std::string GetLayoutName(int32_t layout);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void DetectModel();
    void SetupZones();

    int32_t                              detected_layout = 1;    // ANSI until a reply says otherwise
    int32_t                              detected_size   = 0;    // Y740 only: 1 is the 15-inch model
    std::unique_ptr<LenovoUSBController> controller;
};
