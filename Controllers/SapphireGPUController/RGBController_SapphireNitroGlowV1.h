#pragma once

#include "RGBController.h"
#include "SapphireNitroGlowV1Controller.h"

#include <memory>

class RGBController_SapphireNitroGlowV1 : public RGBController
{
public:
    // Takes ownership of the controller; reads the card's colour, effect and brightness.
    explicit RGBController_SapphireNitroGlowV1(SapphireNitroGlowV1Controller* controller_ptr);
    ~RGBController_SapphireNitroGlowV1() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<SapphireNitroGlowV1Controller> controller;
};
