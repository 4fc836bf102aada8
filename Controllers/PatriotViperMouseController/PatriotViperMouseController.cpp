#include "PatriotViperMouseController.h"

#include "Controllers/Common/Checksum.h"

#include <algorithm>
#include <array>
#include <span>

namespace
{
constexpr std::size_t REPORT_SIZE = 64;
constexpr std::size_t CHECK_AT    = REPORT_SIZE - 1;
constexpr uint8_t     REPORT_ID   = 0x01;
constexpr uint8_t     CMD_COLOR   = 0x13;
// Byte 3 of a colour report; its meaning is not known.
constexpr uint8_t     COLOR_BYTE3 = 0xFF;

using Report = std::array<uint8_t, REPORT_SIZE>;

// The mouse's start-up report as its own software sends it; what the bytes
// mean is not known. The check byte is filled in when it is sent.
constexpr Report STARTUP_REPORT = {
    0x01, 0x00, 0x12, 0x12, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0x50, 0xDE, 0x8D, 0x77, 0x09, 0xDF, 0x8D, 0x77, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x30, 0x58, 0x7C, 0x77, 0x78, 0x81, 0x43, 0x00, 0x30, 0x58, 0x7C, 0x77,
    0x8C, 0x5D, 0x9B, 0x77, 0x00, 0x00, 0x3D, 0x00, 0x98, 0xF5, 0x19, 0x08, 0x00, 0x00, 0x00, 0x00,
};

// XOR of every byte before it, with bit 0 inverted.
void SetCheckByte(Report& report)
{
    report[CHECK_AT] = XorChecksum(std::span<const uint8_t>(report.data(), CHECK_AT)) ^ 0x01;
}
}

PatriotViperMouseController::PatriotViperMouseController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "PatriotViperMouse")
{
    Report report = STARTUP_REPORT;
    SetCheckByte(report);
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void PatriotViperMouseController::SetColors(std::vector<rgb_color> colors)
{
    Report report{};
    report[0] = REPORT_ID;
    report[1] = CMD_COLOR;
    report[3] = COLOR_BYTE3;
    const std::size_t count = std::min(colors.size(), PATRIOT_VIPER_MOUSE_LED_COUNT);
    for(std::size_t i = 0; i < count; i++)
    {
        report[2] = static_cast<uint8_t>(i);
        report[4] = static_cast<uint8_t>(RGBGetRValue(colors[i]));
        report[5] = static_cast<uint8_t>(RGBGetGValue(colors[i]));
        report[6] = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        SetCheckByte(report);
        dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    }
}
