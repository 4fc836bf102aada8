#pragma once

#include "LogitechX56Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_LogitechX56 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechX56(LogitechX56Controller* controller_ptr);
    ~RGBController_LogitechX56() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<LogitechX56Controller> controller;
};
