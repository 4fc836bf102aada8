#pragma once

#include "LogitechG213Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_LogitechG213 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechG213(LogitechG213Controller* controller_ptr);
    ~RGBController_LogitechG213() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechG213Controller> controller;
};
