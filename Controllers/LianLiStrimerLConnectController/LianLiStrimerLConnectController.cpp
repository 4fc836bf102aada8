#include "LianLiStrimerLConnectController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     REPORT_ID       = 0xE0;
constexpr uint8_t     CMD_COLOURS     = 0x30;    // OR the channel
constexpr uint8_t     CMD_MODE        = 0x10;    // OR the channel
constexpr uint8_t     CMD_COMMIT      = 0x2C;
constexpr std::size_t STRING_MAX_CHARS = 255;

// Wire codes by speed and brightness index 0-4.
constexpr std::array<uint8_t, 5> SPEED_CODES      = {0x02, 0x01, 0x00, 0xFE, 0xFF};
constexpr std::array<uint8_t, 5> BRIGHTNESS_CODES = {0x08, 0x03, 0x02, 0x01, 0x00};

uint8_t CodeOf(const std::array<uint8_t, 5>& codes, uint8_t index)
{
    return codes[std::min<std::size_t>(index, codes.size() - 1)];
}
}

LianLiStrimerLConnectController::LianLiStrimerLConnectController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "LianLiStrimerLConnect")
{
    name = dev.ReadString(hid_get_manufacturer_string, STRING_MAX_CHARS) + " "
         + dev.ReadString(hid_get_product_string, STRING_MAX_CHARS);
}

std::string LianLiStrimerLConnectController::GetSerial()
{
    return dev.ReadString(hid_get_serial_number_string, STRING_MAX_CHARS);
}

void LianLiStrimerLConnectController::SetLEDColours(uint8_t channel, const rgb_color* colours, uint8_t count)
{
    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, static_cast<uint8_t>(CMD_COLOURS | channel)};
    const std::size_t                leds   = colours ? std::min<std::size_t>(count, MAX_REPORT_LEDS) : 0;
    for(std::size_t i = 0; i < leds; i++)
    {
        report[2 + 3 * i] = static_cast<uint8_t>(RGBGetRValue(colours[i]));
        report[3 + 3 * i] = static_cast<uint8_t>(RGBGetBValue(colours[i]));
        report[4 + 3 * i] = static_cast<uint8_t>(RGBGetGValue(colours[i]));
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void LianLiStrimerLConnectController::SetMode(uint8_t mode_value, uint8_t channel, uint8_t speed, uint8_t brightness,
                                              uint8_t direction_left)
{
    const uint8_t report[] = {REPORT_ID,
                              static_cast<uint8_t>(CMD_MODE | channel),
                              mode_value,
                              CodeOf(SPEED_CODES, speed),
                              direction_left,
                              CodeOf(BRIGHTNESS_CODES, brightness)};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void LianLiStrimerLConnectController::Apply()
{
    const uint8_t report[] = {REPORT_ID, CMD_COMMIT, 0x0F, 0xFF};
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
