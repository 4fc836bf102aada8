#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// A single-colour desk light: one colour and one brightness in feature
// reports, woken by an initialise report. Without a handle nothing is sent.
class MadCatzCyborgController
{
public:
    static constexpr uint8_t MAX_BRIGHTNESS = 100;

    MadCatzCyborgController(hid_device* handle, const char* path);

    // The bare device path: this light keeps no "HID: " prefix.
    std::string GetLocation() const;
    std::string GetSerialString();

    void Initialize();
    // Held to at most MAX_BRIGHTNESS.
    void SetBrightness(uint8_t brightness);
    void SetColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    HidReportDevice dev;
};
