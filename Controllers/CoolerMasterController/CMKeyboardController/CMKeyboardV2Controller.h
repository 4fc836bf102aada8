#pragma once

// Second-generation Cooler Master keyboards (CK, MK and SK): a UTF-16
// firmware text, effects as a header and one or two parameter reports, and
// per-key colours as a ten-page stream after a per-model preparation.

#include "CMKeyboardAbstractController.h"

#include <utility>

class CMKeyboardV2Controller : public CMKeyboardAbstractController
{
public:
    // Takes ownership of the handle and reads the firmware text.
    CMKeyboardV2Controller(hid_device* dev_handle, const hid_device_info& info, std::string name);

    std::string GetFirmwareVersion();

    void GetModes(std::vector<mode>& modes) override;
    int  GetKeyboardLayout() override;
    void SetLeds(std::vector<led> leds, std::vector<rgb_color> colors) override;
    // Single keys are not addressable on this generation.
    void SetSingleLED(uint8_t, rgb_color) override {}
    void InitializeDirectMode() override;
    void ReservedOperation() override {}
    void SetDirectControl(bool on) override;
    void SetEffectControl() override;
    void SetMode(mode m) override;

    void SendDirectHeader(uint8_t code);
    void SendExtendedInit();
    void SendEffectHeader(uint8_t kind);
    // The two timing bytes of an effect at its speed; 0 and 0 outside 1-5.
    static std::pair<uint8_t, uint8_t> GetEffectTimings(const mode& m);

private:
    // Selects the longer second report of the two-report effects; set by the
    // preparation of the models that take it.
    bool long_second_page = false;
};
