#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct RoccatVulcanLED
{
    std::string name;
    uint8_t     value;
};

// One key layout: the matrix (LED indices row by row, 0xFFFFFFFF empty) and
// the LEDs in index order.
struct RoccatVulcanLayout
{
    std::vector<uint32_t>        matrix;
    uint32_t                     key_count = 0;
    uint32_t                     height    = 0;
    uint32_t                     width     = 0;
    std::vector<RoccatVulcanLED> leds;
};

// Layout key (0 ANSI, 2 ISO, 6 JIS) to layout.
using RoccatVulcanLayoutTable = std::map<int, RoccatVulcanLayout>;

// The table of a product id (the Vulcan 100/120 table for ids not named).
const RoccatVulcanLayoutTable& RoccatVulcanLayoutsFor(uint16_t pid);
// The layout for a key, empty when the table has none.
RoccatVulcanLayout RoccatVulcanLayoutLookup(const RoccatVulcanLayoutTable& table, int key);
