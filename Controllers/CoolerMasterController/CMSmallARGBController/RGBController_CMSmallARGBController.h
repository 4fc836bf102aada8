#pragma once

#include "CMSmallARGBController.h"
#include "RGBController.h"

#include <memory>

// One addressable header that the user sizes (0 to 48 LEDs).
class RGBController_CMSmallARGBController : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CMSmallARGBController(CMSmallARGBController* controller_ptr);
    ~RGBController_CMSmallARGBController() override;

    // Older firmware has no per-LED mode: it gets "Pass Thru" instead.
    void SetCustomMode() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void ReadBackMode();

    std::unique_ptr<CMSmallARGBController> controller;
};
