#pragma once

#include "FakeLibusb.h"
#include "HexBytes.h"

#include <cstdio>
#include <string>
#include <vector>

// The OUT control transfers made to a fake USB device, each as "register
// hex-without-trailing-zeros /length" (the register being the transfer's
// index, "e021 32 21 /2"), for hubs that are driven by register writes.
inline std::vector<std::string> UsbRegisterWrites(int id)
{
    std::vector<std::string> out;
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        if(t.kind != FakeUsb::Transfer::Control || (t.request_type & 0x80))
        {
            continue;
        }
        std::vector<uint8_t> bytes = t.bytes;
        while(!bytes.empty() && bytes.back() == 0)
        {
            bytes.pop_back();
        }
        char reg[8];
        std::snprintf(reg, sizeof(reg), "%04x", t.index);
        std::string hex = Hex(bytes);
        out.push_back(std::string(reg) + (hex.empty() ? "" : " ") + hex + " /" + std::to_string(t.bytes.size()));
    }
    return out;
}

// A traffic line ("... hex /size") as the listings give it: the zero bytes
// before the size dropped, so a golden line may spell out its black LEDs.
inline std::string TrimTrailingZeroBytes(std::string line)
{
    std::size_t size_at = line.rfind(" /");
    if(size_at == std::string::npos)
    {
        return line;
    }
    std::string size = line.substr(size_at);
    line.resize(size_at);
    while(line.size() >= 3 && line.compare(line.size() - 3, 3, " 00") == 0)
    {
        line.resize(line.size() - 3);
    }
    return line + size;
}
