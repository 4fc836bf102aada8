#pragma once

#include "CMR6000Controller.h"
#include "RGBController.h"

#include <memory>

// The card's logo light: every change sends the whole active mode.
class RGBController_CMR6000Controller : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMR6000Controller(CMR6000Controller* controller_ptr);
    ~RGBController_CMR6000Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CMR6000Controller> controller;
};
