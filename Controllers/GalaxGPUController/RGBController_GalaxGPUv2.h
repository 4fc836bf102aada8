#pragma once

#include "GalaxGPUv2Controller.h"
#include "RGBController.h"

#include <memory>

class RGBController_GalaxGPUv2 : public RGBController
{
public:
    // Takes ownership of the controller; reads the card's colour and state.
    explicit RGBController_GalaxGPUv2(GalaxGPUv2Controller* controller_ptr);
    ~RGBController_GalaxGPUv2() override;

    // Mode values are the mode indices.
    enum : int32_t
    {
        MODE_DIRECT        = 0,
        MODE_BREATHING     = 1,
        MODE_RAINBOW       = 2,
        MODE_EXTERNAL_SYNC = 3,
        MODE_OFF           = 4,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<GalaxGPUv2Controller> controller;
};
