#pragma once

#include "Controllers/Common/LampDevices.h"
#include "RGBController.h"
#include "YeelightController.h"

#include <memory>

class RGBController_Yeelight : public LampRGBController
{
public:
    explicit RGBController_Yeelight(std::unique_ptr<YeelightController> controller);
    ~RGBController_Yeelight() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<YeelightController> controller;
};
