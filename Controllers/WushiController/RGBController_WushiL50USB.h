#pragma once

#include "RGBController.h"
#include "WushiL50USBController.h"

#include <memory>

class RGBController_WushiL50USB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_WushiL50USB(WushiL50USBController* controller_ptr);
    ~RGBController_WushiL50USB() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Puts the device or mode colours of mode `m` into the state.
    void CopyColors(const mode& m);

    std::unique_ptr<WushiL50USBController> controller;
    WushiL50State                          state;
};
