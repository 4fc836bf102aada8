#include "SRGBmodsCommon.h"

#include "StringUtils.h"

#include <algorithm>

namespace
{
constexpr std::size_t SERIAL_MAX_CHARS  = 128;
constexpr uint32_t    FIRST_SETUP_FLAGS = 0x3E;    // size, name, type, matrix map and segments configurable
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
    device.leds.clear();
    device.colors.clear();
    if(led_zones)
    {
        led_zones->clear();
    }

    bool first_setup = device.zones.empty();
    device.zones.resize(count);
    for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
    {
        zone& z    = device.zones[zone_idx];
        z.leds_min = 0;
        z.leds_max = leds_max;
        if(first_setup)
        {
            z.flags = FIRST_SETUP_FLAGS;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            z.name = "Addressable RGB Header " + std::to_string(zone_idx + 1);
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_TYPE))
        {
            z.type = ZONE_TYPE_LINEAR;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_MATRIX_MAP))
        {
            z.matrix_map.Set(0, 0, nullptr);
        }
        z.leds_count = (z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE) ? std::min(z.leds_count, leds_max) : 0;
        for(uint32_t led_idx = 0; led_idx < z.leds_count; led_idx++)
        {
            led new_led;
            new_led.name  = z.name + ", LED " + std::to_string(led_idx + 1);
            new_led.value = 0;
            device.leds.push_back(new_led);
            if(led_zones)
            {
                led_zones->push_back(zone_idx);
            }
        }
    }
    device.SetupColors();
}
