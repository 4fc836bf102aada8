/*
 * Builds the two reports of the Strix LC pump head. Direct colours are packed and written on every
 * call, while effects go through the base's SendEffect, which drops a repeat.
 */
#include "AsusROGStrixLCController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     CMD_DIRECT      = 0x40;
constexpr uint8_t     CMD_EFFECT      = 0x3B;
// Byte 3 of the direct report and the three bytes after the last colour;
// what they select on the cooler is unknown.
constexpr uint8_t     DIRECT_FIXED    = 0xFF;
constexpr uint8_t     DIRECT_TRAILER[] = {0x77, 0x10, 0xF3};
constexpr std::size_t COLORS_AT       = 5;
// (65 - 5 - 3) / 3 = 19 colours, so a full report ends exactly at byte 64, the trailer's last.
constexpr uint8_t     MAX_DIRECT_LEDS =
    (AuraUSBController::REPORT_SIZE - COLORS_AT - sizeof(DIRECT_TRAILER)) / 3;
}

AsusROGStrixLCController::AsusROGStrixLCController(hid_device* dev_handle, const char* path, std::string dev_name)
    : AuraCoolerController(dev_handle, path, std::move(dev_name))
{
    AuraChannel pump;
    pump.led_count = PUMP_LEDS;
    pump.kind      = AURA_CHANNEL_FIXED;
    channels.push_back(pump);
}

void AsusROGStrixLCController::SetLEDsDirect(const rgb_color* colors, uint8_t count)
{
    // Null colours count as none, but the report still goes out with a count of 0.
    const uint8_t n = colors ? std::min(count, MAX_DIRECT_LEDS) : 0;

    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_DIRECT, 0x00, DIRECT_FIXED, n};
    uint8_t* at = report.data() + COLORS_AT;
    for(uint8_t i = 0; i < n; i++, at += 3)
    {
        PutRGB(at, colors[i]);
    }
    // The trailer follows the last colour sent, not a fixed offset: with 4 colours it starts at
    // byte 5 + 12 = 17.
    std::copy(std::begin(DIRECT_TRAILER), std::end(DIRECT_TRAILER), at);
    WriteReport(report);
}

void AsusROGStrixLCController::SetMode(uint8_t mode, uint8_t speed, uint8_t direction, rgb_color color)
{
    const std::array<uint8_t, 9> report = {REPORT_ID,        CMD_EFFECT,      0x00,      mode, RedByte(color),
                                           GreenByte(color), BlueByte(color), direction, speed};
    SendEffect({mode, speed, direction, color}, report);
}
