#pragma once

#include "RGBController.h"
#include "ThermaltakePoseidonZRGBController.h"

#include <memory>

class RGBController_PoseidonZRGB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_PoseidonZRGB(ThermaltakePoseidonZRGBController* controller_ptr);
    ~RGBController_PoseidonZRGB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<ThermaltakePoseidonZRGBController> controller;
};
