/*
 * Keeps the current mode and option bytes in the object and writes them, together with up to seven
 * colours, into the mouse's configuration report. SetMode updates the two bytes, and both it and
 * SetLEDColors end in WriteConfig, except that a per-LED mode waits for the colours. WriteConfig
 * reads the report first, so the other bytes go back as they were.
 */
#include "SinowealthController1007.h"

#include "LogManager.h"
#include "hid/HidDevice.h"

#include <algorithm>

namespace
{
constexpr uint8_t     CONFIG_REPORT_ID = 4;
constexpr std::size_t SERIAL_MAX_CHARS = 128;
// The level a mode gets when it has neither speed nor brightness.
constexpr uint8_t     DEFAULT_LEVEL    = 2;

enum ConfigOffset : std::size_t
{
    MODE_BYTE   = 21,
    OPTION_BYTE = 22,
    COLORS      = 23,
};
}

SinowealthController1007::SinowealthController1007(hid_device* handle, std::string path, std::string name)
    : handle(handle), location(std::move(path)), name(std::move(name))
{
}

SinowealthController1007::~SinowealthController1007()
{
    if(handle)
    {
        hid_close(handle);
    }
}

std::string SinowealthController1007::GetLocation() const
{
    return "HID: " + location;
}

std::string SinowealthController1007::GetName() const
{
    return name;
}

unsigned int SinowealthController1007::GetLEDCount() const
{
    return LED_COUNT;
}

std::string SinowealthController1007::GetSerialString()
{
    return HidReadString(handle, hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void SinowealthController1007::SetLEDColors(const std::vector<rgb_color>& colors)
{
    WriteConfig(colors);
}

void SinowealthController1007::SetMode(uint8_t mode, uint8_t level, uint8_t direction,
                                       const std::vector<rgb_color>& colors, uint8_t color_option, bool per_led)
{
    // The base value fills the high half of the byte and the level the low half: Static 0x20 at
    // brightness 9 gives 0x29, and Two Colors 0x70 at level 0 gives 0x72.
    mode_byte   = static_cast<uint8_t>(mode + (level == 0 ? DEFAULT_LEVEL : level));
    // Option and direction share one byte, so the direction counts only when there is no colour
    // option.
    option_byte = color_option != 0 ? color_option : direction;
    if(per_led)
    {
        return;
    }
    WriteConfig(colors);
}

void SinowealthController1007::WriteConfig(const std::vector<rgb_color>& colors)
{
    // Colours the caller does not supply are sent as black; entries past the seventh are ignored.
    color_bytes.fill(0);
    const std::size_t count = std::min(colors.size(), LED_COUNT);
    for(std::size_t i = 0; i < count; i++)
    {
        color_bytes[3 * i]     = RGBGetRValue(colors[i]);
        color_bytes[3 * i + 1] = RGBGetGValue(colors[i]);
        color_bytes[3 * i + 2] = RGBGetBValue(colors[i]);
    }

    config.fill(0);
    config[0] = CONFIG_REPORT_ID;
    if(hid_get_feature_report(handle, config.data(), config.size()) < 0)
    {
        LOG_ERROR("[ZET Fury Pro] Error reading device configuration!");
        // Nothing is written after a failed read, as that would zero the rest of the
        // configuration.
        return;
    }

    std::array<uint8_t, CONFIG_REPORT_SIZE> out = config;
    out[MODE_BYTE]   = mode_byte;
    out[OPTION_BYTE] = option_byte;
    // Seven colours take bytes 23 to 43, well inside the 59-byte report.
    std::copy(color_bytes.begin(), color_bytes.end(), out.begin() + COLORS);
    hid_send_feature_report(handle, out.data(), out.size());
}
