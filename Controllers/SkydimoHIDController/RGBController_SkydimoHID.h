/*
 * Adapts the HID controller it owns to the RGBController interface; with a single direct mode
 * there is nothing to send on a mode change, so DeviceUpdateMode is empty.
 */
#pragma once

#include "RGBController.h"
#include "SkydimoHIDController.h"

#include <memory>

class RGBController_SkydimoHID : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SkydimoHID(SkydimoHIDController* controller_ptr);
    ~RGBController_SkydimoHID() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override {}

private:
    std::unique_ptr<SkydimoHIDController> controller;
};
