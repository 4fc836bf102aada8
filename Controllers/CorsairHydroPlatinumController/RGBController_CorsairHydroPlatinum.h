#pragma once

#include "CorsairHydroPlatinumController.h"
#include "RGBController.h"

#include <memory>

// The pump head ("CPU Block", 16 LEDs on a 5 x 5 grid) and, on most models, a
// fan-LED header sized by the user; one "Direct" mode.
class RGBController_CorsairHydroPlatinum : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CorsairHydroPlatinum(CorsairHydroPlatinumController* controller_ptr);
    ~RGBController_CorsairHydroPlatinum() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupZones();

    std::unique_ptr<CorsairHydroPlatinumController> controller;
};
