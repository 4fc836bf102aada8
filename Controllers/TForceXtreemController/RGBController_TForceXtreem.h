#pragma once

#include "RGBController.h"
#include "TForceXtreemController.h"

#include <memory>

class RGBController_TForceXtreem : public RGBController
{
public:
    // Takes ownership of the controller; reads the module's mode and colours.
    explicit RGBController_TForceXtreem(TForceXtreemController* controller_ptr);
    ~RGBController_TForceXtreem() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    // The index of the mode the module shows, with its colours read back.
    int  GetDeviceMode();
    bool DirectActive() const;
    void UpdateLED(uint32_t led);

    std::unique_ptr<TForceXtreemController> controller;
};
