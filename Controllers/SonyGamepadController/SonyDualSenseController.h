#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>

// The DualSense (and Edge): light bar, five player LEDs and the microphone
// LED, all set by one output report that carries the whole state.
class SonyDualSenseController : public HidFamilyController
{
public:
    static constexpr std::size_t COLOR_COUNT = 6;   // light bar, then players 1-5

    SonyDualSenseController(hid_device* handle, const char* path, bool bluetooth, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial() { return dev.SerialString(); }
    bool        IsBluetooth() const { return bluetooth; }

    // brightness 0-2 (2 brightest); mic_mode 0 off, 1 on, 2 pulse.
    void SetColors(const std::array<rgb_color, COLOR_COUNT>& colors, uint32_t brightness, uint32_t mic_mode);

private:
    bool bluetooth;
};
