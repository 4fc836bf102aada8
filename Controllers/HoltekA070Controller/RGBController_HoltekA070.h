/*
 * Exposes a HoltekA070Controller through the RGBController interface: the class overrides the base
 * class's LED, zone and mode update hooks and deletes the controller together with itself through
 * its unique_ptr.
 */
#pragma once

#include "HoltekA070Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_HoltekA070 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HoltekA070(HoltekA070Controller* controller_ptr);
    ~RGBController_HoltekA070() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HoltekA070Controller> controller;
};
