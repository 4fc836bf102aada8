#pragma once

// Scripted replies of a Cooler Master ARGB Gen 2 A1 hub on the fake HID bus.
// A reply is queued for the request it answers (matched by the request's
// first bytes), so the flush before each request leaves it alone.

#include "FakeHidapi.h"
#include "HexBytes.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace CMGen2A1Script
{
inline const std::string PATH = "/dev/hidraw42";

inline std::string HexByte(unsigned value)
{
    return Hex(std::vector<uint8_t>{static_cast<uint8_t>(value)});
}

inline FakeHid::VirtualDevice Device(uint16_t pid = 0x0173)
{
    FakeHid::VirtualDevice v{PATH, 0x2516, pid};
    v.serial_number    = L"A1-0001";
    v.usage_page       = 0xFF01;
    v.usage            = 0x01;
    v.interface_number = 1;
    return v;
}

// `request` without the report id, as "80 0b 01 01"; `reply` as the device sends it.
inline void Answer(const std::string& request, const std::string& reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 " + request), Bytes(reply));
}

// The same request once more: an empty read queued ahead of the reply ends the
// flush before the request, so the reply is left for the request itself.
inline void AnswerAgain(const std::string& request, const std::string& reply)
{
    FakeHid::QueueReplyAfter(PATH, FakeHid::Report::Read, Bytes("00 " + request), {});
    Answer(request, reply);
}

// Accepted with the request's payload echoed: "80 <command> 03 <payload>".
inline void Accept(const std::string& request)
{
    std::vector<uint8_t> r = Bytes(request);
    std::string          reply = HexByte(r.at(0)) + " " + HexByte(r.at(1)) + " 03";
    for(size_t i = 3; i < r.size(); i++)
    {
        reply += " " + HexByte(r[i]);
    }
    Answer(request, reply);
}

struct Port
{
    uint8_t                                  mode      = 1;    // 0 Gen2, 1 Gen1, else unreadable
    uint8_t                                  gen1_leds = 0;
    std::vector<std::pair<uint8_t, uint8_t>> gen2;             // (sub-channel id, LED count)
    bool                                     answers   = true;
};

inline std::string Gen2List(const std::vector<std::pair<uint8_t, uint8_t>>& devices, unsigned count)
{
    std::string out = HexByte(count);
    for(const auto& [id, leds] : devices)
    {
        out += " " + HexByte(id) + " " + HexByte(leds);
    }
    return out;
}

// The replies to one probe of each port: mode, then the Gen1 size or the Gen2 list.
inline void AnswerPorts(const std::vector<Port>& ports)
{
    for(size_t p = 0; p < ports.size(); p++)
    {
        const Port&       port = ports[p];
        const std::string mask = HexByte(1u << p);
        if(!port.answers)
        {
            continue;
        }
        Answer("80 0b 01 " + mask, "80 0b 03 " + mask + " " + HexByte(port.mode));
        if(port.mode == 1)
        {
            Answer("80 06 01 " + mask, "80 06 03 " + mask + " 02 " + HexByte(port.gen1_leds));
        }
        else if(port.mode == 0)
        {
            Answer("80 07 01 " + mask,
                   "80 07 03 " + mask + " " + Gen2List(port.gen2, static_cast<unsigned>(port.gen2.size())));
        }
    }
}
}
