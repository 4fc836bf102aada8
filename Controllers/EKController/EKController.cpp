#include "EKController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t NAME_MAX_CHARS = 255;
constexpr uint8_t     FADING_EFFECT  = 2;
constexpr std::size_t TRAILER_OFFSET = 47;

// Speed 0..8 as the controller takes it, for every effect but Static (0),
// which always sends 0.
constexpr std::array<uint8_t, EKController::MAX_SPEED + 1> SPEED_VALUES = {0x00, 0x0C, 0x19, 0x25, 0x32,
                                                                          0x3E, 0x4B, 0x57, 0x64};
}

EKController::EKController(hid_device* handle, const char* path) : dev(handle, path ? path : "", "EKController")
{
    name = dev.ReadString(hid_get_manufacturer_string, NAME_MAX_CHARS) + " "
         + dev.ReadString(hid_get_product_string, NAME_MAX_CHARS);
}

void EKController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    current_red   = red;
    current_green = green;
    current_blue  = blue;
    SendPacket();
}

void EKController::SetMode(uint8_t effect, uint8_t speed)
{
    current_effect = effect;
    current_speed  = speed;
    SendPacket();
}

void EKController::SendPacket()
{
    // Neither goes past what the report defines.
    const uint8_t effect = std::min(current_effect, MAX_EFFECT);
    const uint8_t speed  = std::min(current_speed, MAX_SPEED);

    // Bytes 0-11 and 15 are a fixed template; their meaning is unknown.
    std::array<uint8_t, REPORT_SIZE> report = {0x10, 0x12, 0x29, 0xAA, 0x01, 0x10, 0xA2, 0x60, 0x00, 0x10, 0x10, 0x01};
    report[12] = static_cast<uint8_t>(effect + 1);
    report[13] = effect == FADING_EFFECT ? 0xFF : 0x00;
    report[14] = effect == 0 ? 0x00 : SPEED_VALUES[speed];
    report[15] = 0x64;
    report[16] = current_red;
    report[17] = current_green;
    report[18] = current_blue;
    report[TRAILER_OFFSET] = 0xFF;
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}
