#pragma once

#include "BlinkyTapeController.h"
#include "Controllers/Common/ListedDevices.h"

#include <memory>

// One strip of 0 to 512 LEDs that the user sizes; Direct mode only.
class RGBController_BlinkyTape : public ListedZonesRGBController
{
public:
    static constexpr uint32_t MAX_LEDS = 512;

    explicit RGBController_BlinkyTape(BlinkyTapeController* controller_ptr);    // takes ownership
    ~RGBController_BlinkyTape() override;

    void SetupZones() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    std::unique_ptr<BlinkyTapeController> controller;
};
