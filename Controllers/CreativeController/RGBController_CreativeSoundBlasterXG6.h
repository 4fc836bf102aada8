#pragma once

#include "CreativeSoundBlasterXG6Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_CreativeSoundBlasterXG6 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CreativeSoundBlasterXG6(CreativeSoundBlasterXG6Controller* controller_ptr);
    ~RGBController_CreativeSoundBlasterXG6() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<CreativeSoundBlasterXG6Controller> controller;
};
