#pragma once

#include "RGBController.h"
#include "ValveSteamMachineController.h"

#include <memory>
#include <string>
#include <vector>

// Mode 0 switches the light bar off; mode i + 1 runs the module's effect i.
class RGBController_ValveSteamMachine : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ValveSteamMachine(ValveSteamMachineController* controller_ptr);
    ~RGBController_ValveSteamMachine() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<ValveSteamMachineController> controller;
    std::vector<std::string>                     effect_names;
};
