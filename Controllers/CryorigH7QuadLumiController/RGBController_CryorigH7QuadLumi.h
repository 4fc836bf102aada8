#pragma once

#include "Controllers/NZXTHue2Controller/NZXTChannelAdapter.h"
#include "CryorigH7QuadLumiController.h"

// Direct colours per channel, or an effect per zone (each zone may run its own).
class RGBController_CryorigH7QuadLumi : public NZXTChannelAdapter<CryorigH7QuadLumiController>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_CryorigH7QuadLumi(CryorigH7QuadLumiController* controller_ptr);
    ~RGBController_CryorigH7QuadLumi() override;

protected:
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    // The zones are fixed: nothing to configure.
    void DeviceConfigureZone(uint32_t) override {}

private:
    void SetupZones() override;
};
