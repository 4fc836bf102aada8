/*
 * Adapts the keyboard controller to the RGBController interface through four overridden update
 * hooks; the controller is held in a unique_ptr, so it is destroyed together with this object.
 */
#pragma once

#include "RGBController.h"
#include "ZETBladeOpticalController.h"

#include <memory>

class RGBController_ZETBladeOptical : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ZETBladeOptical(ZETBladeOpticalController* controller_ptr);
    ~RGBController_ZETBladeOptical() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<ZETBladeOpticalController> controller;
};
