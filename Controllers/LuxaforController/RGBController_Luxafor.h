#pragma once

#include "LuxaforController.h"
#include "RGBController.h"

#include <memory>

class RGBController_Luxafor : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Luxafor(LuxaforController* controller_ptr);
    ~RGBController_Luxafor() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LuxaforController> controller;
};
