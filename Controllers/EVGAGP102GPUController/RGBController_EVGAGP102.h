#pragma once

#include "EVGAGP102Controller.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_EVGAGP102 : public RGBController
{
public:
    // Takes ownership of the controllers, one per zone in zone order; reads
    // the mode of the first and every zone's colour.
    explicit RGBController_EVGAGP102(std::vector<EVGAGP102Controller*> controller_ptrs);
    ~RGBController_EVGAGP102() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();

    std::vector<std::unique_ptr<EVGAGP102Controller>> controllers;
};
