#pragma once

#include "CMMonitorController.h"
#include "RGBController.h"

#include <memory>

// The monitors' rear light: one zone of 47 LEDs. Direct goes out with the
// LED updates; Custom also at once when it is chosen.
class RGBController_CMMonitorController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMMonitorController(CMMonitorController* controller_ptr);
    ~RGBController_CMMonitorController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CMMonitorController> controller;
};
