#pragma once

#include "LianLiUniversalScreenController.h"
#include "RGBController.h"

#include <memory>

// The screen's light as one fixed strip of 60 LEDs, always driven directly.
class RGBController_LianLiUniversalScreen : public RGBController
{
public:
    static constexpr uint32_t LED_COUNT = 60;

    // Takes ownership of the controller.
    explicit RGBController_LianLiUniversalScreen(LianLiUniversalScreenController* controller_ptr);
    ~RGBController_LianLiUniversalScreen() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<LianLiUniversalScreenController> controller;
};
