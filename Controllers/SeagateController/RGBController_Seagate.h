#pragma once

#include "RGBController.h"
#include "SeagateController.h"

#include <memory>

class RGBController_Seagate : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_Seagate(SeagateController* controller_ptr);
    ~RGBController_Seagate() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    // One LED's command in the active mode; false when the drive refused it.
    bool SendLED(uint32_t led_idx, bool save);

    std::unique_ptr<SeagateController> controller;
};
