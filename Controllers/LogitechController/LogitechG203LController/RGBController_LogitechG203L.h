#pragma once

#include "LogitechG203LController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LogitechG203L : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechG203L(LogitechG203LController* controller_ptr);
    ~RGBController_LogitechG203L() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechG203LController> controller;
};
