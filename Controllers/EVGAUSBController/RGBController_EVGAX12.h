/*
 * Adapter that exposes the X12 mouse as an RGBController with a Direct and an Off mode, sending
 * colours as whole frames.
 */
#pragma once

#include "EVGAX12Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_EVGAX12 : public RGBController
{
public:
    // Takes ownership of the controller; reads the mouse's lighting back.
    explicit RGBController_EVGAX12(EVGAX12Controller* controller_ptr);
    ~RGBController_EVGAX12() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    uint8_t DirectBrightness() const;

    std::unique_ptr<EVGAX12Controller> controller;
    // Positions in modes, set as the constructor appends each mode; they must follow any
    // reordering there.
    int                                direct_idx = 0;
    int                                off_idx    = 0;
};
