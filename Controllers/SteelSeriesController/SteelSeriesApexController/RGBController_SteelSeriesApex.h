#pragma once

// A per-key Apex or the M750 as one keyboard: "Direct" and "Onboard", one
// matrix zone of the 112 keys, its grid and key names from the layout code.

#include "RGBController.h"
#include "SteelSeriesApexBaseController.h"

#include <memory>

class RGBController_SteelSeriesApex : public RGBController
{
public:
    // Takes ownership of the protocol object.
    explicit RGBController_SteelSeriesApex(SteelSeriesApexBaseController* controller_ptr);
    ~RGBController_SteelSeriesApex() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateSingleLED(uint32_t) override { DeviceUpdateLEDs(); }
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::unique_ptr<SteelSeriesApexBaseController> controller;
    steelseries_type                               proto_type;
};
