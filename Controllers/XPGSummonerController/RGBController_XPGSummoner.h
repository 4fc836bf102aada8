#pragma once

#include "RGBController.h"
#include "XPGSummonerController.h"

#include <memory>

class RGBController_XPGSummoner : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_XPGSummoner(XPGSummonerController* controller_ptr);
    ~RGBController_XPGSummoner() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<XPGSummonerController> controller;
};
