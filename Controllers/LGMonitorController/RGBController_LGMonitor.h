/*
 * Joins an LGMonitorController to the generic RGB interface, with a keepalive alongside.
 */
#pragma once

#include "Controllers/Common/DirectModeKeepalive.h"
#include "LGMonitorController.h"
#include "RGBController.h"

#include <memory>

class RGBController_LGMonitor : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_LGMonitor(LGMonitorController* controller_ptr);
    ~RGBController_LGMonitor() override;

protected:
    void DeviceUpdateLEDs() override;
    // The zone and single-LED updates ignore their index and send the full frame.
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<LGMonitorController> controller;
    DirectModeKeepalive                  keepalive;    // last: it stops before the rest goes
};
