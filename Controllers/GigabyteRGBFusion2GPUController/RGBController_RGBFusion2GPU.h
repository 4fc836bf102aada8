#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "GigabyteRGBFusion2GPUController.h"

class RGBController_RGBFusion2GPU : public I2CCardAdapter<RGBFusion2GPUController>
{
public:
    // Takes ownership of the controller. Nothing is sent or read.
    explicit RGBController_RGBFusion2GPU(RGBFusion2GPUController* controller_ptr);
    ~RGBController_RGBFusion2GPU() override;

    static constexpr uint8_t ZONE_COUNT = 5;

protected:
    // Every update rewrites all five zones from the active mode.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;
};
