#pragma once

#include "DRGBController.h"
#include "RGBController.h"

#include <memory>

class RGBController_DRGB : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_DRGB(DRGBController* controller_ptr);
    ~RGBController_DRGB() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<DRGBController> controller;
};
