#pragma once

#include "LogitechG915Controller.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_LogitechG915 : public RGBController
{
public:
    // Takes ownership of the controller.
    RGBController_LogitechG915(LogitechG915Controller* controller_ptr, bool tkl);
    ~RGBController_LogitechG915() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LogitechG915Controller> controller;
    bool                                    tkl;
    // The colours last sent, per LED.
    std::vector<rgb_color>                  previous_colors;
};
