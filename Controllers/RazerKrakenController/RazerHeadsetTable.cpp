#include "RazerHeadsetTable.h"

#include "RGBController.h"

#include <algorithm>
#include <string>

namespace
{
constexpr RazerHeadsetZone HEADSET{"Headset", ZONE_TYPE_SINGLE, 1, 1};

const RazerHeadsetEntry ENTRIES[] = {
    {"Razer Kraken 7.1", 0x0501, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken 7.1", 0x0506, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken 7.1 Chroma", 0x0504, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken 7.1 V2", 0x0510, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken Ultimate", 0x0527, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken Kitty Black Edition V2", 0x0560, DEVICE_TYPE_HEADSET, 0x00, 1, 4,
     {RazerHeadsetZone{"Headset Left", ZONE_TYPE_SINGLE, 1, 1}, RazerHeadsetZone{"Headset Right", ZONE_TYPE_SINGLE, 1, 1},
      RazerHeadsetZone{"Cat ears", ZONE_TYPE_LINEAR, 1, 2}}},
    {"Razer Kraken V3 HyperSense", 0x0533, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken V3 X", 0x0537, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken V3", 0x0549, DEVICE_TYPE_HEADSET, 0x00, 1, 1, {HEADSET}},
    {"Razer Kraken Kitty V2 Pro", 0x0554, DEVICE_TYPE_HEADSET, 0x00, 1, 4,
     {RazerHeadsetZone{"Left Cat Ear", ZONE_TYPE_SINGLE, 1, 1}, RazerHeadsetZone{"Right Cat Ear", ZONE_TYPE_SINGLE, 1, 1},
      RazerHeadsetZone{"Left Logo", ZONE_TYPE_SINGLE, 1, 1}, RazerHeadsetZone{"Right Logo", ZONE_TYPE_SINGLE, 1, 1}}},
    {"Razer Kraken V4 (Wired)", 0x056B, DEVICE_TYPE_HEADSET, 0x60, 1, 9, {RazerHeadsetZone{"Headset", ZONE_TYPE_LINEAR, 1, 9}}},
    {"Razer Kraken V4 (Wireless)", 0x056C, DEVICE_TYPE_HEADSET, 0x60, 1, 9, {RazerHeadsetZone{"Headset", ZONE_TYPE_LINEAR, 1, 9}}},
    {"Razer Kraken Kitty V3 Pro (Wired)", 0x0587, DEVICE_TYPE_HEADSET, 0x60, 1, 10,
     {RazerHeadsetZone{"Headset", ZONE_TYPE_LINEAR, 1, 9}, RazerHeadsetZone{"Ears", ZONE_TYPE_SINGLE, 1, 1}}},
    {"Razer Kraken Kitty V3 Pro (Wireless)", 0x0588, DEVICE_TYPE_HEADSET, 0x60, 1, 10,
     {RazerHeadsetZone{"Headset", ZONE_TYPE_LINEAR, 1, 9}, RazerHeadsetZone{"Ears", ZONE_TYPE_SINGLE, 1, 1}}},
    {"Razer Hanbo Chroma", 0x0F35, DEVICE_TYPE_COOLER, 0x00, 1, 70,
     {RazerHeadsetZone{"Pump", ZONE_TYPE_LINEAR, 1, 16}, RazerHeadsetZone{"Fan 1", ZONE_TYPE_LINEAR, 1, 18},
      RazerHeadsetZone{"Fan 2", ZONE_TYPE_LINEAR, 1, 18}, RazerHeadsetZone{"Fan 3", ZONE_TYPE_LINEAR, 1, 18}}},
};
constexpr uint32_t ENTRY_COUNT = sizeof(ENTRIES) / sizeof(ENTRIES[0]);
}

uint32_t RazerHeadsetIndex(uint16_t pid)
{
    uint32_t index = 0;
    for(uint32_t i = 0; i < ENTRY_COUNT; i++)
    {
        if(ENTRIES[i].pid == pid)
        {
            index = i;
        }
    }
    return index;
}

const RazerHeadsetEntry& RazerHeadsetEntryAt(uint32_t index)
{
    return ENTRIES[index < ENTRY_COUNT ? index : 0];
}

void SetupRazerHeadsetZones(RGBController& device, uint32_t index, bool use_rows)
{
    const RazerHeadsetEntry& entry = RazerHeadsetEntryAt(index);
    device.zones.clear();
    device.leds.clear();
    for(const RazerHeadsetZone& record : entry.zones)
    {
        if(!record.name)
        {
            continue;
        }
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
