#pragma once

#include "LogitechG815Controller.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_LogitechG815 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LogitechG815(LogitechG815Controller* controller_ptr);
    ~RGBController_LogitechG815() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechG815Controller> controller;
    // The colour last sent per LED; only keys that differ go out.
    std::vector<rgb_color>                  previous_colors;
};
