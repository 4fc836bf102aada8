#pragma once

#include "CMGD160Controller.h"
#include "RGBController.h"

#include <memory>

// The GD160 desk: a front and a back zone of 96 LEDs. Direct and Custom go
// out with the LED updates, the effects with the mode updates.
class RGBController_CMGD160Controller : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMGD160Controller(CMGD160Controller* controller_ptr);
    ~RGBController_CMGD160Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CMGD160Controller> controller;
};
