#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// What the mouse reports of its lighting.
struct EVGAX12State
{
    std::array<uint8_t, 3>   switches = {};    // bytes 4, 6 and 7 of command 1
    bool                     switches_read = false;
    std::array<uint8_t, 3>   brightness = {};  // side, scroll wheel, logo
    std::array<rgb_color, 3> colors     = {};
    bool                     colors_read = false;
};

// A wired mouse with three statically lit areas, spoken to in 40-byte feature
// reports; every colour write is confirmed by reading it back.
class EVGAX12Controller
{
public:
    EVGAX12Controller(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return "HID: " + path; }
    std::string GetSerial();

    EVGAX12State GetState();
    bool SetColors(const std::vector<rgb_color>& colors, uint8_t brightness);
    // The colours, then the lighting switched on.
    bool SetColorsAndEnable(const std::vector<rgb_color>& colors, uint8_t brightness);
    bool SetSwitchLocked(uint8_t value);

private:
    static constexpr std::size_t REPORT_SIZE = 40;
    using Report                             = std::array<uint8_t, REPORT_SIZE>;

    bool WriteReport(const Report& report);
    bool ReadCommand(uint8_t command, Report& reply);
    bool CheckColorCount(const std::vector<rgb_color>& colors);
    // Expect the mutex held.
    bool SetSwitch(uint8_t value);
    bool SetStaticColors(const std::vector<rgb_color>& colors, uint8_t brightness);

    HidDevice   dev;
    std::string path;
    std::string name;
    std::mutex  mutex;
};
