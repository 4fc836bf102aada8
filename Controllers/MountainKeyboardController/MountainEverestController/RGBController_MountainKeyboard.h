#pragma once

#include "MountainKeyboardController.h"
#include "RGBController.h"

#include <array>
#include <memory>

class RGBController_MountainKeyboard : public RGBController
{
public:
    // Takes ownership of the controller; reads the wheel colour from the
    // keyboard's state.
    explicit RGBController_MountainKeyboard(MountainKeyboardController* controller_ptr);
    ~RGBController_MountainKeyboard() override;

    void DeviceUpdateLEDs() override;
    void DeviceUpdateZoneLEDs(uint32_t zone_idx) override;
    void DeviceUpdateSingleLED(uint32_t led_idx) override;
    void DeviceUpdateMode() override;
    void DeviceSaveMode() override;

private:
    void SetupZones();
    void ApplyMode(const mode& m);
    void SendPerKey(const mode& m);

    std::unique_ptr<MountainKeyboardController> controller;
    int                                         last_mode_value = -1;
    std::array<uint8_t, 3>                      wheel_color{};    // red, green, blue
};
