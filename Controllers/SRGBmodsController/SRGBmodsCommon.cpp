#include "SRGBmodsCommon.h"

#include "RGBControllerHelpers.h"
#include "StringUtils.h"

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS  = 128;
constexpr std::size_t LED_OFFSET        = 5;
}

std::string SRGBmodsSerial(hid_device* dev)
{
    wchar_t serial[SERIAL_MAX_CHARS + 1] = {};
    if(hid_get_serial_number_string(dev, serial, SERIAL_MAX_CHARS) < 0)
    {
        return "";
    }
    return WideToUTF8(serial);
}

void SRGBmodsPutLeds(uint8_t* report, const rgb_color* colors, uint32_t count, uint32_t number)
{
    uint32_t first = SRGBMODS_LEDS_PER_REPORT * (number - 1);
    for(uint32_t j = 0; j < SRGBMODS_LEDS_PER_REPORT && first + j < count; j++)
    {
        report[LED_OFFSET + 3 * j]     = static_cast<uint8_t>(RGBGetRValue(colors[first + j]));
        report[LED_OFFSET + 3 * j + 1] = static_cast<uint8_t>(RGBGetGValue(colors[first + j]));
        report[LED_OFFSET + 3 * j + 2] = static_cast<uint8_t>(RGBGetBValue(colors[first + j]));
    }
}

void SetupSRGBmodsZones(RGBController& device, uint32_t count, uint32_t leds_max, std::vector<uint32_t>* led_zones)
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
    {
        specs.push_back({.name = "Addressable RGB Header " + std::to_string(zone_idx + 1), .leds_max = leds_max});
    }
    SetupLinearZones(device, specs);
    if(led_zones)
    {
        *led_zones = LEDZoneIndices(device.zones);
    }
}
