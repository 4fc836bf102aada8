#pragma once

#include "CMRGBController.h"
#include "RGBController.h"

#include <memory>

// The four ports as one zone of four LEDs; the modes start with the settings
// the hub has stored.
class RGBController_CMRGBController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMRGBController(CMRGBController* controller_ptr);
    ~RGBController_CMRGBController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void ReadBackModes();
    void ApplyReadBack(mode& m);

    std::unique_ptr<CMRGBController> controller;
};
