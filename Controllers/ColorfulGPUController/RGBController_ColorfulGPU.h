#pragma once

#include "ColorfulGPUController.h"
#include "RGBController.h"

#include <memory>

class RGBController_ColorfulGPU : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ColorfulGPU(ColorfulGPUController* controller_ptr);
    ~RGBController_ColorfulGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<ColorfulGPUController> controller;
};
