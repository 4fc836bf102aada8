#pragma once

#include "RGBController.h"
#include "RazerController.h"

#include <memory>

class RGBController_RazerAddressable : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RazerAddressable(RazerController* controller_ptr);
    ~RGBController_RazerAddressable() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<RazerController> controller;
};
