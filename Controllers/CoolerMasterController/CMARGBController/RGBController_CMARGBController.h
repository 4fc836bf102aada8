#pragma once

#include "CMARGBController.h"
#include "RGBController.h"

#include <memory>

// Four user-sized addressable headers and a one-LED RGB header, each able to
// run its own hardware effect.
class RGBController_CMARGBController : public RGBController
{
public:
    // Takes ownership of the controller and reads the first header's effect
    // back from it.
    explicit RGBController_CMARGBController(CMARGBController* controller_ptr);
    ~RGBController_CMARGBController() override;

    void SetupZones();

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceUpdateZoneMode(uint32_t zone_idx) override;

private:
    void SetupModes();
    void ReadBackFirstHeader();

    std::unique_ptr<CMARGBController> controller;
};
