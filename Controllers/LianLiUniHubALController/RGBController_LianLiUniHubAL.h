#pragma once

#include "LianLiUniHubALController.h"
#include "RGBController.h"

#include <memory>
#include <string>

class RGBController_LianLiUniHubAL : public RGBController
{
public:
    // Takes ownership of the controller, and the firmware version detection read.
    RGBController_LianLiUniHubAL(LianLiUniHubALController* controller_ptr, const std::string& firmware);
    ~RGBController_LianLiUniHubAL() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void SendZoneColors(uint32_t zone_idx);

    std::unique_ptr<LianLiUniHubALController> controller;
    // Set once a mode other than "Custom" has gone out.
    bool                                      mode_applied = false;
};
