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

// Every transfer made to a fake USB device, one line each: "control 40 02
// 0002 0000" (request type, request, value, index, then any data), "bulk 01:
// 56 02 ff" for OUT data, "bulk 81 /3" for an IN transfer and the length asked.
inline std::vector<std::string> UsbTransferLines(int id)
{
    std::vector<std::string> out;
    for(const FakeUsb::Transfer& t : FakeUsb::Transfers(id))
    {
        char head[40];
        if(t.kind == FakeUsb::Transfer::Control)
        {
            std::snprintf(head, sizeof(head), "control %02x %02x %04x %04x", t.request_type, t.request, t.value,
                          t.index);
            out.push_back(std::string(head) + (t.bytes.empty() ? "" : " " + Hex(t.bytes)));
            continue;
        }
        const char* kind = t.kind == FakeUsb::Transfer::Bulk ? "bulk" : "interrupt";
        if(t.endpoint & 0x80)
        {
            std::snprintf(head, sizeof(head), "%s %02x /%d", kind, t.endpoint, t.length);
            out.push_back(head);
        }
        else
        {
            std::snprintf(head, sizeof(head), "%s %02x: ", kind, t.endpoint);
            out.push_back(head + Hex(t.bytes));
        }
    }
    return out;
}
