#pragma once

#include "MSIOptixController.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSIOptix : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MSIOptix(MSIOptixController* controller_ptr);
    ~RGBController_MSIOptix() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<MSIOptixController> controller;
};
