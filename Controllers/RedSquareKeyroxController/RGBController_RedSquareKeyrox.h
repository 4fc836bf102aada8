/*
 * Adapts one Keyrox keyboard to the RGBController interface and forwards its update overrides to
 * the controller it owns.
 */
#pragma once

#include "RGBController.h"
#include "RedSquareKeyroxController.h"

#include <memory>

class RGBController_RedSquareKeyrox : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RedSquareKeyrox(RedSquareKeyroxController* controller_ptr);
    ~RGBController_RedSquareKeyrox() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // Also loads the controller's slot map, so it must run before colours are sent.
    void SetupZones();

    std::unique_ptr<RedSquareKeyroxController> controller;
};
