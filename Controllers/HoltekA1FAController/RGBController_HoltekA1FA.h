/*
 * Declares the mousemat's RGB controller, which owns its HoltekA1FAController and remembers the
 * last valid mode.
 */
#pragma once

#include "HoltekA1FAController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HoltekA1FA : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HoltekA1FA(HoltekA1FAController* controller_ptr);
    ~RGBController_HoltekA1FA() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<HoltekA1FAController> controller;
    // An index into modes, not a mode value. Starting at 0 means a first switch to Breathing
    // copies from Static.
    int                                   previous_mode = 0;
};
