#pragma once

#include "RGBController.h"
#include "RazerKrakenController.h"

#include <memory>

// A first- or second-generation Kraken headset: one colour reaches it.
class RGBController_RazerKraken : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RazerKraken(RazerKrakenController* controller_ptr);
    ~RGBController_RazerKraken() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RazerKrakenController> controller;
};
