#pragma once

#include "LogitechLightspeedController.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>

// Modes from the effects the device's first LED reports, one zone per LED.
class RGBController_LogitechLightspeed : public RGBController
{
public:
    // Takes ownership of the controller, whose device record is set.
    explicit RGBController_LogitechLightspeed(LogitechLightspeedController* controller_ptr);
    ~RGBController_LogitechLightspeed() override;

    uint16_t pid = 0;    // stored by the builder; not used by the hooks

    const LogitechLightspeedController& GetController() const { return *controller; }

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void AddEffectModes();
    void SetupZones(int count);

    std::unique_ptr<LogitechLightspeedController> controller;
};
