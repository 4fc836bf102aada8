#pragma once

#include "AsusAuraMouseController.h"
#include "RGBController.h"

#include <memory>

// Modes and zones come from the model row of the product id.
class RGBController_AuraMouse : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AuraMouse(AuraMouseController* controller_ptr);
    ~RGBController_AuraMouse() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<AuraMouseController> controller;
    uint16_t                             pid;
    int                                  interface;
};
