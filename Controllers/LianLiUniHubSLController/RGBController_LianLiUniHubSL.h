#pragma once

#include "LianLiUniHubSLController.h"
#include "RGBController.h"

#include <memory>
#include <string>

// Each channel is a zone and each fan one LED of it.
class RGBController_LianLiUniHubSL : public RGBController
{
public:
    // Takes ownership of the controller, and the firmware version detection read.
    RGBController_LianLiUniHubSL(LianLiUniHubSLController* controller_ptr, const std::string& device_name,
                                 const std::string& firmware);
    ~RGBController_LianLiUniHubSL() override;

    // Picks "Custom" and sends nothing: its colours go out by zone updates.
    void SetCustomMode() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<LianLiUniHubSLController> controller;
    // Set once a mode went to the hub; zone updates then go out on their own.
    bool                                      initialized = false;
};
