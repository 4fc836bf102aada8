/*
 * Adapter that exposes an EVGA mouse as an RGBController, turning each update callback into calls
 * on the controller it owns.
 */
#pragma once

#include "EVGAMouseController.h"
#include "RGBController.h"

#include <memory>

class RGBController_EVGAMouse : public RGBController
{
public:
    // Takes ownership of the controller; reads the mouse's lighting back.
    explicit RGBController_EVGAMouse(EVGAMouseController* controller_ptr);
    ~RGBController_EVGAMouse() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Does nothing without an active mode or when the index is out of range.
    void SendLED(uint32_t led_idx);

    std::unique_ptr<EVGAMouseController> controller;
};
