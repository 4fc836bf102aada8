#include "RazerHeadsetTable.h"

#include "RGBController.h"

#include <algorithm>
#include <string>

uint32_t RazerHeadsetIndex(uint16_t pid)
{
    return static_cast<uint32_t>(FindRazerDeviceIndex(pid));
}

const RazerDeviceTableEntry& RazerHeadsetEntryAt(uint32_t index)
{
    return RazerDeviceTable[index < RAZER_DEVICE_TABLE_SIZE ? index : 0];
}

device_type RazerHeadsetType(uint32_t index)
{
    return static_cast<device_type>(RazerHeadsetEntryAt(index).type);
}

void SetupRazerHeadsetZones(RGBController& device, uint32_t index, bool use_rows)
{
    const RazerDeviceTableEntry& entry = RazerHeadsetEntryAt(index);
    device.zones.clear();
    device.leds.clear();
    for(const RazerZoneEntry* slot : entry.zones)
    {
        if(!slot || !slot->name)
        {
            continue;
        }
        const RazerZoneEntry& record = *slot;
        const uint32_t rows = use_rows ? record.rows : 1;
        zone z;
        z.name       = record.name;
        z.type       = record.zone_type;
        z.leds_count = rows * record.columns;
        z.leds_min   = z.leds_count;
        z.leds_max   = z.leds_count;
        device.zones.push_back(z);
        for(uint32_t y = 0; y < rows; y++)
        {
            for(uint32_t x = 0; x < record.columns; x++)
            {
                led l;
                l.name  = z.leds_count > 1 ? std::string(record.name) + " LED " + std::to_string(x + 1) : record.name;
                l.value = 0;
                device.leds.push_back(l);
            }
        }
    }
    device.SetupColors();
}

std::vector<rgb_color> RazerHeadsetFrame(const std::vector<rgb_color>& colors, uint32_t index)
{
    std::vector<rgb_color> frame(colors);
    frame.resize(std::max<std::size_t>(frame.size(), RazerHeadsetEntryAt(index).columns), 0);
    return frame;
}
