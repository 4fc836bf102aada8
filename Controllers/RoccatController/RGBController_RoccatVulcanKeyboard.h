#pragma once

#include "RoccatAdapter.h"
#include "RoccatVulcanKeyboardController/RoccatVulcanKeyboardController.h"

class RGBController_RoccatVulcanKeyboard : public RoccatAdapter<RoccatVulcanKeyboardController>
{
public:
    explicit RGBController_RoccatVulcanKeyboard(RoccatVulcanKeyboardController* controller_ptr);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void               SetupZones();
    RoccatVulcanColors AllColors() const;

    uint16_t pid;
};
