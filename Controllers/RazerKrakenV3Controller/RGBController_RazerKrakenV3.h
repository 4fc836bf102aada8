#pragma once

#include "RGBController.h"
#include "RazerKrakenV3Controller.h"

#include <memory>

// A Kraken V3 headset: "Wave", "Direct" and, on the HyperSense, "Breathing".
class RGBController_RazerKrakenV3 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RazerKrakenV3(RazerKrakenV3Controller* controller_ptr);
    ~RGBController_RazerKrakenV3() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RazerKrakenV3Controller> controller;
};
