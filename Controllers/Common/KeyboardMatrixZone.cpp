#include "KeyboardMatrixZone.h"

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

std::vector<rgb_color> ZoneColors(const RGBController& device, uint32_t zone_idx)
{
    if(zone_idx >= device.zones.size() || !device.zones[zone_idx].colors)
    {
        return {};
    }
    const zone& z = device.zones[zone_idx];
    return std::vector<rgb_color>(z.colors, z.colors + z.leds_count);
}
