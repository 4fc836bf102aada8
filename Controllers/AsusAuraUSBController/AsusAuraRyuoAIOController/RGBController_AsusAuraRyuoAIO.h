#pragma once

#include "AsusAuraRyuoAIOController.h"
#include "RGBController.h"

#include <memory>

class RGBController_AsusAuraRyuoAIO : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_AsusAuraRyuoAIO(AsusAuraRyuoAIOController* controller_ptr);
    ~RGBController_AsusAuraRyuoAIO() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<AsusAuraRyuoAIOController> controller;
};
