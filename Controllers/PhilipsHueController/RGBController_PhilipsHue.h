#pragma once

#include "PhilipsHueController.h"
#include "RGBController.h"

#include <memory>

class RGBController_PhilipsHue : public RGBController
{
public:
    explicit RGBController_PhilipsHue(std::unique_ptr<PhilipsHueController> controller);
    ~RGBController_PhilipsHue() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<PhilipsHueController> controller;
};
