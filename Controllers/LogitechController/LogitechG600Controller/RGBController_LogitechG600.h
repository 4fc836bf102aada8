#pragma once

#include "LogitechG600Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_LogitechG600 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechG600(LogitechG600Controller* controller_ptr);
    ~RGBController_LogitechG600() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechG600Controller> controller;
};
