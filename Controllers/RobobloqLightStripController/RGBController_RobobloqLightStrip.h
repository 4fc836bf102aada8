#pragma once

#include "RGBController.h"
#include "RobobloqLightStripController.h"

#include <cstdint>
#include <memory>

class RGBController_RobobloqLightStrip : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RobobloqLightStrip(RobobloqLightStripController* controller_ptr);
    ~RGBController_RobobloqLightStrip() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<RobobloqLightStripController> controller;
    // The effect command goes out only when the mode itself changes.
    int32_t                                       last_mode_value = -1;
};
