#pragma once

#include "LexipMouseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LexipMouse : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LexipMouse(LexipMouseController* controller_ptr);
    ~RGBController_LexipMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LexipMouseController> controller;
};
