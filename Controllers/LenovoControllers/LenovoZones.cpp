#include "LenovoZones.h"

#include "LogManager.h"

void AppendLenovoZone(RGBController& device, const LenovoZoneInfo& record, const char* component)
{
    if(!record.leds || record.last < record.first)
    {
        return;
    }
    zone z;
    z.name       = record.name;
    z.type       = record.type;
    z.leds_count = record.last - record.first + 1;
    z.leds_min   = z.leds_count;
    z.leds_max   = z.leds_count;
    LOG_DEBUG("%s adding zone: %s with %u LEDs", component, z.name.c_str(), z.leds_count);
    if(record.type == ZONE_TYPE_MATRIX && record.matrix)
    {
        z.matrix_map.Set(record.height, record.width, record.matrix);
    }
    device.zones.push_back(z);

    for(uint32_t i = record.first; i <= record.last; i++)
    {
        led l;
        l.name  = record.leds[i].name;
        l.value = (static_cast<uint32_t>(record.group) << 8) | record.leds[i].led_id;
        device.leds.push_back(l);
    }
}
