/*
 * Decides for each zone whether a hardware effect is sent and which one. A mode update either
 * streams the LED colours, when Direct is active, or walks the zones and sends the effect that
 * ZoneEffect picks.
 */
#include "NZXTPerZoneModes.h"

#include <cstddef>

NZXTPerZoneModesAdapter::NZXTPerZoneModesAdapter(int32_t direct_value) : direct_value(direct_value) {}

// Appends without clearing, so a second run would list each mode twice. Zone indices also differ
// from device indices: with Direct at device index 0, the mode at 1 becomes the zone's 0.
void NZXTPerZoneModesAdapter::AddPerZoneModes()
{
    for(zone& z : zones)
    {
        for(const mode& m : modes)
        {
            if(m.value != direct_value)
            {
                z.modes.push_back(m);
            }
        }
    }
}

bool NZXTPerZoneModesAdapter::DirectModeActive() const
{
    return active_mode >= 0 && static_cast<std::size_t>(active_mode) < modes.size()
        && modes[static_cast<std::size_t>(active_mode)].value == direct_value;
}

const mode* NZXTPerZoneModesAdapter::ZoneEffect(uint32_t zone_idx) const
{
    if(zone_idx >= zones.size() || DirectModeActive())
    {
        return nullptr;
    }
    const zone& z = zones[zone_idx];
    if(z.active_mode >= 0 && static_cast<std::size_t>(z.active_mode) < z.modes.size())
    {
        // Points into the zone's own list, so the result is valid only until that list changes.
        return &z.modes[static_cast<std::size_t>(z.active_mode)];
    }
    if(active_mode >= 0 && static_cast<std::size_t>(active_mode) < modes.size())
    {
        return &modes[static_cast<std::size_t>(active_mode)];
    }
    return nullptr;
}

void NZXTPerZoneModesAdapter::DeviceUpdateMode()
{
    if(DirectModeActive())
    {
        DeviceUpdateLEDs();
        return;
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneMode(zone_idx);
    }
}

void NZXTPerZoneModesAdapter::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    if(const mode* effect = ZoneEffect(zone_idx))
    {
        SendZoneEffect(zone_idx, *effect);
    }
}
