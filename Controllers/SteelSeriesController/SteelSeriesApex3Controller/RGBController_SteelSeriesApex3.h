#pragma once

// An Apex 3 keyboard as one linear zone of its lighting zones.

#include "RGBController.h"
#include "SteelSeriesApex3Controller.h"

#include <memory>

class RGBController_SteelSeriesApex3 : public RGBController
{
public:
    // Takes ownership of the protocol object.
    explicit RGBController_SteelSeriesApex3(SteelSeriesApex3Controller* controller_ptr);
    ~RGBController_SteelSeriesApex3() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<SteelSeriesApex3Controller> controller;
};
