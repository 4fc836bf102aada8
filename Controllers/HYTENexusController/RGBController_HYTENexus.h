#pragma once

#include "HYTENexusController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

// One zone per channel, sized to the LEDs found; every LED update sends the
// channel's colours as one frame.
class RGBController_HYTENexus : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HYTENexus(HYTENexusController* controller_ptr);
    ~RGBController_HYTENexus() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<HYTENexusController> controller;
    std::vector<uint32_t>                zone_owned_leds;    // colours each zone owns, fixed at set-up
};
