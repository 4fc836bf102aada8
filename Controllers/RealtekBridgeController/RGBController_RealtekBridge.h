/*
 * Adapts a RealtekBridgeController to the RGBController interface: the protected overrides push
 * the active mode and colours to the chip, and the owned controller is destroyed together with
 * this object.
 */
#pragma once

#include "RGBController.h"
#include "RealtekBridgeController.h"

#include <memory>

class RGBController_RealtekBridge : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RealtekBridge(RealtekBridgeController* controller_ptr);
    ~RGBController_RealtekBridge() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupModes();
    void SetupZones();

    std::unique_ptr<RealtekBridgeController> controller;
};
