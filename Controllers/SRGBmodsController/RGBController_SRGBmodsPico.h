#pragma once

#include "RGBController.h"
#include "SRGBmodsPicoController.h"

#include <memory>
#include <vector>

class RGBController_SRGBmodsPico : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_SRGBmodsPico(SRGBmodsPicoController* controller_ptr);
    ~RGBController_SRGBmodsPico() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<SRGBmodsPicoController> controller;
    std::vector<uint32_t>                   led_zones;    // zone index of each LED
};
