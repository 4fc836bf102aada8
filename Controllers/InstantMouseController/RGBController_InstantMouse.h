#pragma once

#include "InstantMouseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_InstantMouse : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_InstantMouse(InstantMouseController* controller_ptr);
    ~RGBController_InstantMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<InstantMouseController> controller;
};
