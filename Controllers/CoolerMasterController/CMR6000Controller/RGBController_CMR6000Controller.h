#pragma once

#include "CMR6000Controller.h"
#include "Controllers/CoolerMasterController/CMAdapter.h"

// The card's logo light: every change sends the whole active mode.
class RGBController_CMR6000Controller : public CMAdapter<CMR6000Controller>
{
public:
    explicit RGBController_CMR6000Controller(CMR6000Controller* controller_ptr);
    ~RGBController_CMR6000Controller() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
