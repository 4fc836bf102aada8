#pragma once

#include "NZXTHue1Controller.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>
#include <vector>

// One segment per whole accessory on the channel (strips of 10, fans of 8);
// LEDs past the last whole one, and unknown accessory types, have none.
std::vector<segment> NZXTHue1Segments(uint32_t accessory_type, uint32_t led_count);

class RGBController_NZXTHue1 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_NZXTHue1(NZXTHue1Controller* controller_ptr);
    ~RGBController_NZXTHue1() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<NZXTHue1Controller> controller;
};
