#pragma once

#include "ATC800Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_AorusATC800 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AorusATC800(ATC800Controller* controller_ptr);
    ~RGBController_AorusATC800() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<ATC800Controller> controller;
};
