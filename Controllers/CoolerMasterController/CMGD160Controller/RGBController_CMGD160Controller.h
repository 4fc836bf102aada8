#pragma once

#include "CMGD160Controller.h"
#include "Controllers/CoolerMasterController/CMAdapter.h"

// The GD160 desk: a front and a back zone of 96 LEDs. Direct and Custom go
// out with the LED updates, the effects with the mode updates.
class RGBController_CMGD160Controller : public CMAdapter<CMGD160Controller>
{
public:
    explicit RGBController_CMGD160Controller(CMGD160Controller* controller_ptr);
    ~RGBController_CMGD160Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
