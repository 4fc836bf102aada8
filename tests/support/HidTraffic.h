#pragma once

#include "FakeHidapi.h"
#include "HexBytes.h"

#include <string>
#include <vector>

// The reports sent to a fake HID node, each as "kind hex-without-trailing-zeros
// /size": kind is "output" (hid_write), "feature" (hid_send_feature_report) or
// "input" (hid_get_input_report, the report id asked for), so a report of the
// wrong kind fails a golden line and the lines stay short.
inline std::vector<std::string> HidTraffic(const std::string& path)
{
    std::vector<std::string> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        const char* kind = r.kind == FakeHid::Report::Write     ? "output"
                         : r.kind == FakeHid::Report::Feature   ? "feature"
                         : r.kind == FakeHid::Report::GetInput ? "input"
                                                                : nullptr;
        if(!kind)
        {
            continue;
        }
        out.push_back(TrafficLine(kind, r.bytes, r.kind == FakeHid::Report::GetInput ? r.length : r.bytes.size()));
    }
    return out;
}

// The output reports (hid_write) sent to a fake HID node, whole, in order.
inline std::vector<std::vector<uint8_t>> OutputReports(const std::string& path)
{
    std::vector<std::vector<uint8_t>> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Write)
        {
            out.push_back(r.bytes);
        }
    }
    return out;
}

// The time-out of every read made on a fake HID node, in order (-1 blocking).
inline std::vector<int> ReadTimeouts(const std::string& path)
{
    std::vector<int> out;
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::Read)
        {
            out.push_back(r.timeout_ms);
        }
    }
    return out;
}

// HidTraffic with each feature read in its place, as "get <report id> /length".
inline std::vector<std::string> HidExchange(const std::string& path)
{
    std::vector<std::string> out;
    size_t                   sent = 0;
    const std::vector<std::string> lines = HidTraffic(path);
    for(const FakeHid::Report& r : FakeHid::Reports(path))
    {
        if(r.kind == FakeHid::Report::GetFeature)
        {
            out.push_back("get " + Hex(r.bytes) + " /" + std::to_string(r.length));
        }
        else if(r.kind != FakeHid::Report::Read && sent < lines.size())
        {
            out.push_back(lines[sent++]);
        }
    }
    return out;
}

// A HID interface record with the ids, interface, usage page and usage a registration matches.
inline FakeHid::VirtualDevice HidRecord(const std::string& path, uint16_t vid, uint16_t pid, int interface_number,
                                        uint16_t usage_page, uint16_t usage, const std::wstring& serial = {})
{
    FakeHid::VirtualDevice v{path, vid, pid};
    v.serial_number    = serial;
    v.interface_number = interface_number;
    v.usage_page       = usage_page;
    v.usage            = usage;
    return v;
}
