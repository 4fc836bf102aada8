#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "RGBFusion2BlackwellGPUController.h"

#include <cstdint>

class RGBController_RGBFusion2BlackwellGPU : public I2CCardAdapter<RGBFusion2BlackwellGPUController>
{
public:
    // Takes ownership of the controller; the layout (0 to 5, the one the
    // controller got) chooses the zones, part of the modes and the hardware
    // zones each update writes. Sends nothing.
    RGBController_RGBFusion2BlackwellGPU(RGBFusion2BlackwellGPUController* controller_ptr, uint8_t layout);
    ~RGBController_RGBFusion2BlackwellGPU() override;

protected:
    // Rewrites every hardware zone of the layout.
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupModes();
    void SetupZones();

    uint8_t layout;
};
