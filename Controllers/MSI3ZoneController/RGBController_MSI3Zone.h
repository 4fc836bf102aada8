/*
 * Adapts the keyboard's device controller to the RGBController interface and owns it through a
 * unique_ptr, so the pointer passed in must not be deleted elsewhere.
 */
#pragma once

#include "MSI3ZoneController.h"
#include "RGBController.h"

#include <memory>

class RGBController_MSI3Zone : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_MSI3Zone(MSI3ZoneController* controller_ptr);
    ~RGBController_MSI3Zone() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<MSI3ZoneController> controller;
};
