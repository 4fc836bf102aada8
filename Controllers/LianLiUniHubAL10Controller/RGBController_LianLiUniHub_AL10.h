#pragma once

#include "LianLiUniHub_AL10Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_LianLiUniHub_AL10 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHub_AL10(LianLiUniHub_AL10Controller* controller_ptr);
    ~RGBController_LianLiUniHub_AL10() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void LoadZoneColors(uint32_t zone_idx);

    std::unique_ptr<LianLiUniHub_AL10Controller> controller;
    // The first colour update sends the whole mode first.
    bool                                         initialized = false;
};
