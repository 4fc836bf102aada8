#pragma once

// An adapter's zones as the device model should hold them, one row per zone
// in zone order (matrix maps are checked apart).

#include "RGBControllerTypes.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

struct ZoneRow
{
    std::string name;
    uint32_t    type;
    uint32_t    leds_min, leds_max, leds_count;
    uint32_t    flags;
};

inline void ExpectZoneRows(const std::vector<zone>& zones, std::span<const ZoneRow> rows)
{
    ASSERT_EQ(zones.size(), rows.size());
    for(size_t i = 0; i < rows.size(); i++)
    {
        const zone&    z = zones[i];
        const ZoneRow& r = rows[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(z.name, r.name);
        EXPECT_EQ(z.type, r.type);
        EXPECT_EQ(z.leds_min, r.leds_min);
        EXPECT_EQ(z.leds_max, r.leds_max);
        EXPECT_EQ(z.leds_count, r.leds_count);
        EXPECT_EQ(z.flags, r.flags);
    }
}

// Every LED's name and value in LED order, to compare a whole LED table at once.
inline std::vector<std::pair<std::string, uint32_t>> LEDNamesAndValues(const std::vector<led>& leds)
{
    std::vector<std::pair<std::string, uint32_t>> out;
    for(const led& l : leds)
    {
        out.emplace_back(l.name, l.value);
    }
    return out;
}
