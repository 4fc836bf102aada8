#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <vector>

// Pulsefire mice in software colour only: each frame carries every colour.

// FPS Pro and Core: one 264-byte feature report with the logo colour.
class HyperXPulsefireFPSProController : public HidFamilyController
{
public:
    HyperXPulsefireFPSProController(hid_device* handle, const char* path, std::string name);
    void SendColor(rgb_color color);
};

// Haste: a 0x04 0xF2 report, then the colour report.
class HyperXPulsefireHasteController : public HidFamilyController
{
public:
    HyperXPulsefireHasteController(hid_device* handle, const char* path, std::string name);
    void SendColor(rgb_color color);
};

// Raid: scroll wheel and logo in one report, then a 10 ms pause.
class HyperXPulsefireRaidController : public HidFamilyController
{
public:
    HyperXPulsefireRaidController(hid_device* handle, const char* path, std::string name);
    // Missing colours go out black.
    void SendColors(std::vector<rgb_color> colors);
};

// Surge: a 32-LED strip in red, green and blue planes, then the logo.
class HyperXPulsefireSurgeController : public HidFamilyController
{
public:
    static constexpr std::size_t STRIP_LEDS = 32;

    HyperXPulsefireSurgeController(hid_device* handle, const char* path, std::string name);
    // Missing colours go out black.
    void SendColors(const std::vector<rgb_color>& colors);
};
