#pragma once

#include "Controllers/LenovoControllers/LenovoDevices.h"
#include "LenovoUSBController_Gen7_8.h"
#include "RGBController.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// The keyboard of the Legion 5 Gen 10: 24 lighting zones, four rows of six.
extern const LenovoLed      Legion24ZoneKeyboardLeds[24];
extern const LenovoZoneInfo Legion24ZoneKeyboardZone;
// Static colours of the 24-zone keyboard when random colours are asked for.
extern const rgb_color      Gen7_8Palette[24];

// Legion laptops from the seventh generation on: the device's stored effects
// as modes (mode value = effect id), kept in step with its current profile.
class LenovoRGBController_Gen7_8 : public RGBController
{
public:
    // Takes ownership of the controller. Reads brightness, the current
    // profile and that profile's effects; sends nothing else.
    explicit LenovoRGBController_Gen7_8(LenovoUSBController_Gen7_8* controller_ptr);
    ~LenovoRGBController_Gen7_8() override;

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    void                            SetupZones();
    std::vector<LenovoGen7_8Effect> BuildEffects() const;
    void                            LoadProfileFromDevice();
    bool                            IsDirect(int mode_idx) const;

    std::unique_ptr<LenovoUSBController_Gen7_8> controller;
    std::unordered_map<uint32_t, uint32_t>      led_index_of;
    int32_t                                     last_mode          = 0;
    bool                                        direct_active      = false;
    uint8_t                                     current_brightness = 0;
    uint8_t                                     current_profile    = 1;
};
