#pragma once

#include "CreativeSoundBlasterAE5ControllerBase.h"
#include "RGBController.h"

#include <memory>

class RGBController_CreativeSoundBlasterAE5 : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CreativeSoundBlasterAE5(CreativeSoundBlasterAE5ControllerBase* controller_ptr);
    ~RGBController_CreativeSoundBlasterAE5() override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void SetupZones();
    void SendColors(uint32_t start, uint32_t n);

    std::unique_ptr<CreativeSoundBlasterAE5ControllerBase> controller;
};
