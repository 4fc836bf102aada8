#pragma once

#include "PatriotViperController.h"
#include "RGBController.h"

#include <memory>

class RGBController_PatriotViper : public RGBController
{
public:
    // Takes ownership of the controller. No traffic.
    explicit RGBController_PatriotViper(PatriotViperController* controller_ptr);
    ~RGBController_PatriotViper() override;

    void SetupZones();

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SendLED(uint32_t led);

    std::unique_ptr<PatriotViperController> controller;
};
