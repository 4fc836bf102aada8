#pragma once

#include "ColorfulTuringGPUController.h"
#include "RGBController.h"

#include <memory>

class RGBController_ColorfulTuringGPU : public RGBController
{
public:
    // Takes ownership of the controller; reads the card's mode and colour.
    explicit RGBController_ColorfulTuringGPU(ColorfulTuringGPUController* controller_ptr);
    ~RGBController_ColorfulTuringGPU() override;

    // Mode values: the card's own 24-bit mode codes.
    enum : int32_t
    {
        MODE_OFF            = 0x00000A,
        MODE_DIRECT         = 0x023202,
        MODE_STATE_DISPLAY  = 0x013204,
        MODE_SPECTRUM_CYCLE = 0x043202,
        MODE_BREATHING      = 0x013202,
    };

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    std::unique_ptr<ColorfulTuringGPUController> controller;
};
