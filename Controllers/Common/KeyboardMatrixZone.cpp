#include "KeyboardMatrixZone.h"

#include "KeyboardLayoutManager/KeyboardLayoutManager.h"
#include "RGBControllerHelpers.h"

void SetupKeyboardMatrixZone(RGBController& device, std::vector<led> leds, uint32_t height, uint32_t width,
                             std::span<const uint32_t> cells)
{
    SetupFixedZones(device, {{"Keyboard", ZONE_TYPE_MATRIX, std::move(leds)}});
    if(cells.size() >= static_cast<std::size_t>(height) * width)
    {
        device.zones[0].matrix_map.Set(height, width, cells.data());
    }
}

void SetupLayoutMatrixZone(RGBController& device, const KeyboardLayoutManager& layout, const std::string& zone_name,
                           bool alternate_names)
{
    zone keyboard;
    keyboard.name       = zone_name;
    keyboard.type       = ZONE_TYPE_MATRIX;
    keyboard.leds_count = layout.GetKeyCount();
    keyboard.leds_min   = keyboard.leds_count;
    keyboard.leds_max   = keyboard.leds_count;
    keyboard.matrix_map = layout.GetKeyMap(KEYBOARD_MAP_FILL_INDEX);
    device.zones.assign(1, keyboard);

    device.leds.clear();
    for(uint32_t i = 0; i < keyboard.leds_count; i++)
    {
        led key;
        std::string alt = alternate_names ? layout.GetKeyAltNameAt(i) : std::string();
        key.name  = alt.empty() ? layout.GetKeyNameAt(i) : alt;
        key.value = layout.GetKeyValueAt(i);
        device.leds.push_back(key);
    }
    device.SetupColors();
}

std::vector<rgb_color> ZoneColors(const RGBController& device, uint32_t zone_idx)
{
    if(zone_idx >= device.zones.size() || !device.zones[zone_idx].colors)
    {
        return {};
    }
    const zone& z = device.zones[zone_idx];
    return std::vector<rgb_color>(z.colors, z.colors + z.leds_count);
}
