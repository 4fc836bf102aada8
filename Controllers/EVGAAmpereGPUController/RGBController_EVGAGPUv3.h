#pragma once

#include "Controllers/Common/I2CCardAdapter.h"
#include "EVGAGPUv3Controller.h"

#include <cstdint>
#include <vector>

class RGBController_EVGAGPUv3 : public I2CCardAdapter<EVGAGPUv3Controller>
{
public:
    // Takes ownership of the controller; reads the zone layout and the active
    // mode's configuration from the card.
    explicit RGBController_EVGAGPUv3(EVGAGPUv3Controller* controller_ptr);
    ~RGBController_EVGAGPUv3() override;

    // The card's zone number (0 to 3) of each device zone, in zone order.
    std::vector<uint8_t> zone_index_list;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void ReadActiveMode();
};
