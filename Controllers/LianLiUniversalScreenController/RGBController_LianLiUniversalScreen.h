#pragma once

#include "LianLiUniversalScreenController.h"
#include "Controllers/Common/WholeFrameRGBController.h"

#include <memory>

// The screen's light as one fixed strip of 60 LEDs, always driven directly.
class RGBController_LianLiUniversalScreen : public WholeFrameRGBController
{
public:
    static constexpr uint32_t LED_COUNT = 60;

    // Takes ownership of the controller.
    explicit RGBController_LianLiUniversalScreen(LianLiUniversalScreenController* controller_ptr);
    ~RGBController_LianLiUniversalScreen() override;

protected:
    void DeviceUpdateLEDs() override;

private:
    void SetupZones();

    std::unique_ptr<LianLiUniversalScreenController> controller;
};
