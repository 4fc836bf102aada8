#pragma once

#include "RGBController.h"
#include "YeelightController.h"

#include <memory>

class RGBController_Yeelight : public RGBController
{
public:
    explicit RGBController_Yeelight(std::unique_ptr<YeelightController> controller);
    ~RGBController_Yeelight() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<YeelightController> controller;
};
