#pragma once

#include "LianLiUniHubController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LianLiUniHub : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LianLiUniHub(LianLiUniHubController* controller_ptr);
    ~RGBController_LianLiUniHub() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void LoadZoneColors(uint32_t zone_idx);

    std::unique_ptr<LianLiUniHubController> controller;
    // Colour updates send the mode first until one has gone out.
    bool                                    mode_applied = false;
};
