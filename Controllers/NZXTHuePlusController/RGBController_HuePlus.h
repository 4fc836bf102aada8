#pragma once

#include "Controllers/NZXTHue2Controller/NZXTChannelAdapter.h"
#include "NZXTHuePlusController.h"

#include <vector>

class RGBController_HuePlus : public NZXTChannelAdapter<HuePlusController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_HuePlus(HuePlusController* controller_ptr);
    ~RGBController_HuePlus() override;

    // The zone (channel) of every LED, in LED order.
    std::vector<uint32_t> led_zone;

protected:
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupZones() override;
};
