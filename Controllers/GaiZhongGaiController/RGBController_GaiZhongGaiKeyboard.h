#pragma once

#include "GaiZhongGaiKeyboardController.h"
#include "RGBController.h"
#include "RGBControllerBounds.h"

#include <memory>

class RGBController_GaiZhongGaiKeyboard : public RGBController, public ZoneSizeKeeper
{
public:
    // Takes ownership of the controller.
    explicit RGBController_GaiZhongGaiKeyboard(GaiZhongGaiKeyboardController* controller_ptr);
    ~RGBController_GaiZhongGaiKeyboard() override;

    void SetupZones();

    uint32_t ZoneSizeKeptMax() const override;

protected:
    void DeviceConfigureZone(uint32_t zone_idx) override;
    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;

private:
    void SetupKeyZone();
    void SetupLightBoardZone();
    void SetupHubZones(uint32_t channels, uint32_t max_leds);
    void AddNumberedLEDs(const zone& z);

    std::unique_ptr<GaiZhongGaiKeyboardController> controller;
};
