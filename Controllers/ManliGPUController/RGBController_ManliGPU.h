#pragma once

#include "ManliGPUController.h"
#include "Controllers/Common/I2CCardAdapter.h"

class RGBController_ManliGPU : public I2CCardAdapter<ManliGPUController>
{
public:
    // Takes ownership of the controller. Nothing is read from the card.
    explicit RGBController_ManliGPU(ManliGPUController* controller_ptr);
    ~RGBController_ManliGPU() override;

    // The zone count of the card's model; 0 for a model not in ManliGPUModels.
    int32_t GetModelZoneCount() const;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;

private:
    int32_t zone_count = 0;
};
