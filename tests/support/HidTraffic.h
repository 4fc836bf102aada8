#pragma once

#include "FakeHidapi.h"
#include "HexBytes.h"

#include <string>
#include <vector>

// The reports written to a fake HID node (output and feature), each as
// "hex without its trailing zeros /size", so golden lines stay short.
inline std::vector<std::string> HidTraffic(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind != FakeHid::Report::Write && r.kind != FakeHid::Report::Feature)
        {
            continue;
        }
        std::vector<uint8_t> bytes = r.bytes;
        while(!bytes.empty() && bytes.back() == 0)
        {
            bytes.pop_back();
        }
        out.push_back(Hex(bytes) + " /" + std::to_string(r.bytes.size()));
    }
    return out;
}
