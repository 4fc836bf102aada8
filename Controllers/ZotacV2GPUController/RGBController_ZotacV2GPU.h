#pragma once

#include "RGBController.h"
#include "ZotacV2GPUController.h"

#include <memory>

class RGBController_ZotacV2GPU : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_ZotacV2GPU(ZotacV2GPUController* controller_ptr);
    ~RGBController_ZotacV2GPU() override;

    int  GetZoneCount() const;
    bool HasStripSupport() const;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void ReadDeviceState();
    // The zones are addressed together: the zone count, plus one for the strip.
    int  ZoneSelector() const;

    int                                   zone_count    = 0;
    bool                                  strip_support = false;
    std::unique_ptr<ZotacV2GPUController> controller;
};
