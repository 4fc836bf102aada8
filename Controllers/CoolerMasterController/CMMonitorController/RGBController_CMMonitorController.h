#pragma once

#include "CMMonitorController.h"
#include "Controllers/CoolerMasterController/CMAdapter.h"

// The monitors' rear light: one zone of 47 LEDs. Direct goes out with the
// LED updates; Custom also at once when it is chosen.
class RGBController_CMMonitorController : public CMAdapter<CMMonitorController>
{
public:
    explicit RGBController_CMMonitorController(CMMonitorController* controller_ptr);
    ~RGBController_CMMonitorController() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
};
