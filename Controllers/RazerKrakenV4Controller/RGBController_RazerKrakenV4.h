#pragma once

#include "RGBController.h"
#include "RazerKrakenV4Controller.h"

#include <memory>

// A Kraken V4 or Kraken Kitty V3 Pro headset: "Direct" and "Wave".
class RGBController_RazerKrakenV4 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_RazerKrakenV4(RazerKrakenV4Controller* controller_ptr);
    ~RGBController_RazerKrakenV4() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<RazerKrakenV4Controller> controller;
};
