#pragma once

#include "NZXTKrakenController.h"
#include "RGBController.h"

#include <memory>
#include <vector>

class RGBController_NZXTKraken : public RGBController
{
public:
    // Takes ownership of the controller.
    explicit RGBController_NZXTKraken(NZXTKrakenController* controller_ptr);
    ~RGBController_NZXTKraken() override;

    void SetupZones();

    // Sends `m` to a device channel with the colours of one zone, or of all
    // LEDs for zone -1.
    void UpdateChannel(uint8_t channel, int zone_idx, const mode& m);
    // One colour frame per report the mode needs.
    std::vector<std::vector<rgb_color>> GetColors(int zone_idx, const mode& m);

protected:
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;

private:
    std::unique_ptr<NZXTKrakenController> controller;
};
