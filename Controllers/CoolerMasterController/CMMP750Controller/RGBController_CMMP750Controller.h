#pragma once

#include "CMMP750Controller.h"
#include "Controllers/CoolerMasterController/CMAdapter.h"

// The MP750 pad as one single-LED zone, starting in the pad's own state.
class RGBController_CMMP750Controller : public CMAdapter<CMMP750Controller>
{
public:
    explicit RGBController_CMMP750Controller(CMMP750Controller* controller_ptr);
    ~RGBController_CMMP750Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
};
