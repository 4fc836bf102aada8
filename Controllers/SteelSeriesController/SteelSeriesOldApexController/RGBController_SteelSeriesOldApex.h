#pragma once

// An old Apex as five one-LED zones with a single "Direct" mode.

#include "RGBController.h"
#include "SteelSeriesOldApexController.h"

#include <memory>

class RGBController_SteelSeriesOldApex : public RGBController
{
public:
    // Takes ownership of the protocol object.
    explicit RGBController_SteelSeriesOldApex(SteelSeriesOldApexController* controller_ptr);
    ~RGBController_SteelSeriesOldApex() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override { DeviceUpdateLEDs(); }

private:
    std::unique_ptr<SteelSeriesOldApexController> controller;
};
