#pragma once

#include "RGBController.h"

#include <memory>
#include <string>

// The pump head of an Aura USB cooler: one Linear zone per channel, "Direct"
// and six effects of the cooler itself. `Controller` is an AuraUSBController
// with SetLEDsDirect(colours, count) and SetMode(effect, speed, direction,
// colour); the coolers it is built for are instantiated in its source file.
template <class Controller>
class RGBController_AuraCooler : public RGBController
{
public:
    // Takes ownership of the controller.
    RGBController_AuraCooler(Controller* controller_ptr, std::string cooler_description);
    ~RGBController_AuraCooler() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<Controller> controller;
};
