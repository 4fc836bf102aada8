#pragma once

// What the tests of the keyboards on the Winbond 0x0416 controller share:
// the eight colour report lines of an LED update, LED lookup by key name and
// a mode with a direction.

#include "HIDFamilyTraffic.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The colour report lines of command `command`, report `r` carrying `payload`
// (reports 0-6 have payload length 0x36, report 7 0x12).
inline std::vector<std::string> ColorReportLines(const std::string& command, int r = -1,
                                                 const std::string& payload = "")
{
    std::vector<std::string> out;
    for(int i = 0; i < 8; i++)
    {
        std::string line = "output 01 " + command + " 00 00 0" + std::to_string(i) + (i < 7 ? " 36" : " 12");
        if(i == r)
        {
            line += " " + payload;
        }
        out.push_back(line + " /64");
    }
    return out;
}

inline int LedIndex(const RGBController& d, const std::string& name)
{
    for(std::size_t i = 0; i < d.leds.size(); i++)
    {
        if(d.leds[i].name == name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

inline std::function<void(RGBController&)> WithDirection(const char* name, uint32_t direction)
{
    return SelectNamedMode(name, [=](mode& m) { m.direction = direction; });
}
