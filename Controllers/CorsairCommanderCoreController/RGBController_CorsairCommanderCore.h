#pragma once

#include "CorsairCommanderCoreController.h"
#include "RGBController.h"

#include <memory>

// Seven zones: the pump head (or the XT's RGB header), then six fan headers
// sized by the user; one "Direct" mode.
class RGBController_CorsairCommanderCore : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairCommanderCore(CorsairCommanderCoreController* controller_ptr);
    ~RGBController_CorsairCommanderCore() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<CorsairCommanderCoreController> controller;
};
