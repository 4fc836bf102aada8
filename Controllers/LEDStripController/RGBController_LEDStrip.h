#pragma once

#include "RGBController.h"
#include "LEDStripController.h"

#include <memory>

// One strip: a single linear zone of the strip's LED count and Direct mode.
class RGBController_LEDStrip : public RGBController
{
public:
    explicit RGBController_LEDStrip(LEDStripController* controller_ptr);    // takes ownership
    ~RGBController_LEDStrip() override;

    void SetupZones();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<LEDStripController> controller;
};
