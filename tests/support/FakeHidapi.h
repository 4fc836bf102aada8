#pragma once

#include <cstdint>
#include <string>
#include <vector>

// In-memory stand-in for hidapi, linked into the tests in place of the real
// library (same C functions). Virtual devices are added here and seen by
// hid_enumerate and hid_open_path.
namespace FakeHid
{
struct VirtualDevice
{
    std::string    path;
    uint16_t       vendor_id  = 0;
    uint16_t       product_id = 0;
    std::wstring   serial_number;
    std::wstring   manufacturer_string;
    std::wstring   product_string;
    uint16_t       release_number = 0;
    uint16_t       usage_page     = 0;
    uint16_t       usage          = 0;
    int            interface_number = -1;
};

struct Report
{
    enum Kind { Write, Feature, GetFeature, GetInput, Read } kind;
    std::vector<uint8_t> bytes;
};

void                AddDevice(const VirtualDevice& dev);
void                Reset();
std::vector<Report> Reports(const std::string& path);
}
