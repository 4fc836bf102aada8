#pragma once

#include "Controllers/Common/ListedDevices.h"
#include "LEDStripController.h"

#include <memory>

// One strip: a single linear zone of the strip's LED count and Direct mode.
class RGBController_LEDStrip : public ListedZonesRGBController
{
public:
    explicit RGBController_LEDStrip(LEDStripController* controller_ptr);    // takes ownership
    ~RGBController_LEDStrip() override;

    void SetupZones() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<LEDStripController> controller;
};
