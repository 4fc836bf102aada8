#pragma once

#include "Mountain60KeyboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_Mountain60Keyboard : public RGBController
{
public:
    // Takes ownership of the controller and starts its keep-alive.
    explicit RGBController_Mountain60Keyboard(Mountain60KeyboardController* controller_ptr);
    ~RGBController_Mountain60Keyboard() override;

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();

    std::unique_ptr<Mountain60KeyboardController> controller;
    int                                           last_mode_value = -1;
};
