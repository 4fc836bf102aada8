#pragma once

#include "HyperXDRAMController.h"
#include "RGBController.h"

#include <memory>

class RGBController_HyperXDRAM : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_HyperXDRAM(HyperXDRAMController* controller_ptr);
    ~RGBController_HyperXDRAM() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Any mode but "Direct" takes one colour for all LEDs.
    bool SingleColor() const;
    void SetAllTo(rgb_color color);
    void SetLED(uint32_t led);

    std::unique_ptr<HyperXDRAMController> controller;
};
