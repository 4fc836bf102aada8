#include "TrustGXT114Controller.h"

#include <array>

namespace
{
constexpr std::size_t GXT114_REPORT_SIZE = 154;
constexpr uint8_t     GXT114_REPORT_ID   = 0x04;
constexpr uint8_t     GXT114_MODE_STATIC = 0x28;    // byte 96 is brightness here, speed otherwise
constexpr std::size_t GXT114_MODE        = 93;
constexpr std::size_t GXT114_LEVEL       = 96;
constexpr std::size_t GXT114_RED         = 103;

// Fixed bytes of the report; their meaning is the mouse's own.
struct FixedByte
{
    uint8_t offset;
    uint8_t value;
};
constexpr FixedByte GXT114_FIXED[] = {
    {8, 0x4C},   {71, 0x11},  {72, 0xB0},  {74, 0x89},  {75, 0x0E},  {76, 0x9D},  {77, 0xA7},  {78, 0xB7},
    {79, 0x80},  {80, 0x80},  {81, 0x80},  {82, 0x80},  {83, 0x80},  {84, 0x80},  {85, 0x80},  {86, 0x80},
    {87, 0x80},  {88, 0x80},  {89, 0x80},  {148, 0x58}, {149, 0x30}, {150, 0x31}, {151, 0x30}, {152, 0x31},
    {153, 0x30},
};
constexpr uint8_t GXT114_FF_OFFSETS[] = {101, 108, 109, 113, 114, 115, 117, 118, 119, 124, 127,
                                         128, 131, 134, 135, 138, 139, 141, 142, 143, 144};
}

TrustGXT114Controller::TrustGXT114Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "TrustGXT114Controller")
{
}

bool TrustGXT114Controller::Test()
{
    std::array<uint8_t, GXT114_REPORT_SIZE> buf{};
    buf[0] = GXT114_REPORT_ID;
    return dev.GetFeature(buf.data(), buf.size()) > 0;
}

void TrustGXT114Controller::SetMode(rgb_color color, uint8_t brightness, uint8_t speed, uint8_t mode)
{
    std::array<uint8_t, GXT114_REPORT_SIZE> report{};
    report[0] = GXT114_REPORT_ID;
    for(const FixedByte& b : GXT114_FIXED)
    {
        report[b.offset] = b.value;
    }
    for(uint8_t offset : GXT114_FF_OFFSETS)
    {
        report[offset] = 0xFF;
    }
    report[GXT114_MODE]    = mode;
    report[GXT114_LEVEL]   = mode == GXT114_MODE_STATIC ? brightness : speed;
    report[GXT114_RED]     = static_cast<uint8_t>(RGBGetRValue(color));
    report[GXT114_RED + 1] = static_cast<uint8_t>(RGBGetGValue(color));
    report[GXT114_RED + 2] = static_cast<uint8_t>(RGBGetBValue(color));
    dev.Send(HidReportKind::Feature, report, report.size());
}
