#pragma once

#include "BlinkyTapeController.h"
#include "RGBController.h"

#include <memory>

// One strip of 0 to 512 LEDs that the user sizes; Direct mode only.
class RGBController_BlinkyTape : public RGBController
{
public:
    static constexpr uint32_t MAX_LEDS = 512;

    explicit RGBController_BlinkyTape(BlinkyTapeController* controller_ptr);    // takes ownership
    ~RGBController_BlinkyTape() override;

    void SetupZones();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<BlinkyTapeController> controller;
};
