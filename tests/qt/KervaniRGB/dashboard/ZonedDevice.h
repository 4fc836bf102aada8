/*
 * Builds a recording LED strip whose zones have chosen sizes, zero included.
 */
#pragma once

#include <string>
#include <vector>

#include "tests/qt/KervaniRGB/KervaniTestDevice.h"

// A strip with one zone per entry, of that many LEDs.
class ZonedDevice : public RecordingDevice
{
public:
    ZonedDevice(const std::string& name, const std::vector<uint32_t>& zone_leds)
        : RecordingDevice(name, DEVICE_TYPE_LEDSTRIP, { DirectMode() }, 1)
    {
        // Drops the zone made by the base constructor; { 4, 6, 5 } then gives three zones and 15
        // LEDs.
        zones.clear();
        uint32_t total = 0;
        for(uint32_t count : zone_leds)
        {
            zones.push_back(LinearZone("Zone", count));
            total += count;
        }
        leds.resize(total);
        SetupColors();
    }
};
