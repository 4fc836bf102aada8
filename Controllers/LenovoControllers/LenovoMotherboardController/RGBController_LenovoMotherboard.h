#pragma once

#include "LenovoMotherboardController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LenovoMotherboard : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LenovoMotherboard(LenovoMotherboardController* controller_ptr);
    ~RGBController_LenovoMotherboard() override;

protected:
    // Every update sends both zones with the active mode.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<LenovoMotherboardController> controller;
};
