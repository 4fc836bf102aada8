#pragma once

#include "LegoDimensionsToypadBaseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LegoDimensionsToypadBase : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LegoDimensionsToypadBase(LegoDimensionsToypadBaseController* controller_ptr);
    ~RGBController_LegoDimensionsToypadBase() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LegoDimensionsToypadBaseController> controller;
};
