#pragma once

#include "RGBController.h"
#include "ThrustmasterSolController.h"

#include <memory>

class RGBController_ThrustmasterSol : public RGBController
{
public:
    // Takes ownership of the controller; starts with the colours the joystick reports.
    explicit RGBController_ThrustmasterSol(ThrustmasterSolController* controller_ptr);
    ~RGBController_ThrustmasterSol() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void ReadColors();
    // Every LED, kept by the joystick when `save`.
    void SendAll(bool save);
    // The ids and colours of LEDs first to first + count - 1, in LED order.
    void Collect(std::size_t first, std::size_t count, std::vector<uint16_t>& ids,
                 std::vector<rgb_color>& out) const;

    std::unique_ptr<ThrustmasterSolController> controller;
};
