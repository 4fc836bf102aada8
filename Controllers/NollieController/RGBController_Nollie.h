#pragma once

#include "NollieController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_Nollie : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Nollie(NollieController* controller_ptr);
    ~RGBController_Nollie() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void SendZone(uint32_t zone_idx, uint32_t channel);

    std::unique_ptr<NollieController> controller;
    std::vector<uint32_t>             led_zones;    // zone index of each LED
};
