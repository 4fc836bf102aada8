/*
 * Declares the adapter that builds zones, LEDs and segments from an NZXTHue2Controller and leaves
 * the remaining channel handling to its base template.
 */
#pragma once

#include "NZXTChannelAdapter.h"
#include "NZXTHue2Controller.h"

class RGBController_NZXTHue2 : public NZXTChannelAdapter<NZXTHue2Controller>
{
public:
    // Takes ownership of the controller.
    explicit RGBController_NZXTHue2(NZXTHue2Controller* controller_ptr);
    ~RGBController_NZXTHue2() override;

protected:
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupZones() override;
};
