#pragma once

// First-generation Cooler Master keyboards (MasterKeys Pro): the layout
// follows the firmware text, effects are one parameter report, per-key
// colours eight pages of sixteen keys.

#include "CMKeyboardAbstractController.h"

class CMKeyboardV1Controller : public CMKeyboardAbstractController
{
public:
    // "Direct" has no effect byte of its own: it switches to direct control.
    static constexpr int32_t DIRECT_MODE_VALUE = 0xFF;

    // Takes ownership of the handle and reads the firmware text.
    CMKeyboardV1Controller(hid_device* dev_handle, const hid_device_info& info, std::string name);

    std::string GetFirmwareVersion();

    void SetActiveEffect(uint8_t effect) override;
    void GetModes(std::vector<mode>& modes) override;
    int  GetKeyboardLayout() override;
    void SetLeds(std::vector<led> leds, std::vector<rgb_color> colors) override;
    void SetSingleLED(uint8_t index, rgb_color color) override;
    void InitializeDirectMode() override;
    void ReservedOperation() override {}
    void SetDirectControl(bool on) override;
    void SetEffectControl() override;
    void SetMode(mode m) override;

    void SendEffect(uint8_t effect, uint8_t p1, uint8_t p2, uint8_t p3, rgb_color c1, rgb_color c2);
};
