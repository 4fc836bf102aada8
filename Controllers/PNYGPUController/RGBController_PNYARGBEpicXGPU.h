#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "PNYARGBEpicXGPUController.h"

#include <cstdint>
#include <vector>

class RGBController_PNYARGBEpicXGPU : public I2CCardAdapter<PNYARGBEpicXGPUController>
{
public:
    // Takes ownership of the controller. Each LED's value is its group
    // register; its index on the chip is kept beside it.
    explicit RGBController_PNYARGBEpicXGPU(PNYARGBEpicXGPUController* controller_ptr);
    ~RGBController_PNYARGBEpicXGPU() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::vector<uint8_t> led_indices;
};
