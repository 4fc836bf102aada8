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
        char reg[8];
        std::snprintf(reg, sizeof(reg), "%04x", t.index);
        out.push_back(TrafficLine(reg, t.bytes, t.bytes.size()));
    }
    return out;
}
