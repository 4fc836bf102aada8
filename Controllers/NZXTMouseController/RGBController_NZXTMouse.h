/*
 * Declares the RGB wrapper that owns the mouse controller and routes every kind of update to it.
 */
#pragma once

#include "NZXTMouseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_NZXTMouse : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_NZXTMouse(NZXTMouseController* controller_ptr);
    ~RGBController_NZXTMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Released explicitly in the destructor, after Shutdown().
    std::unique_ptr<NZXTMouseController> controller;
};
