#pragma once

#include "MadCatzCyborgController.h"
#include "RGBController.h"

#include <memory>

class RGBController_MadCatzCyborg : public RGBController
{
public:
    // Takes ownership of the controller; sends the initial brightness.
    explicit RGBController_MadCatzCyborg(MadCatzCyborgController* controller_ptr);
    ~RGBController_MadCatzCyborg() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<MadCatzCyborgController> controller;
};
