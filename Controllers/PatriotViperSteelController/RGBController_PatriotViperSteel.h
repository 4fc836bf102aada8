#pragma once

#include "PatriotViperSteelController.h"
#include "RGBController.h"

#include <memory>

class RGBController_PatriotViperSteel : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_PatriotViperSteel(PatriotViperSteelController* controller_ptr);
    ~RGBController_PatriotViperSteel() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    std::unique_ptr<PatriotViperSteelController> controller;
};
