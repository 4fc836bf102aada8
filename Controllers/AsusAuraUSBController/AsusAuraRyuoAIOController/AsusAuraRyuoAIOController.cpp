#include "AsusAuraRyuoAIOController.h"

#include "Controllers/Common/ColorBytes.h"

#include <algorithm>
#include <array>

namespace
{
constexpr uint8_t     CMD_DIRECT       = 0x40;
constexpr uint8_t     CMD_EFFECT       = 0x3B;
// Direct channel 0 as the last (and only) packet, from LED 0.
constexpr uint8_t     DIRECT_LAST      = 0x80;
// Byte 3 of the effect report; its meaning is unknown.
constexpr uint8_t     EFFECT_TARGET    = 0x22;
constexpr std::size_t COLORS_AT        = 5;
constexpr uint8_t     MAX_DIRECT_LEDS  = (AuraUSBController::REPORT_SIZE - COLORS_AT) / 3;

constexpr uint8_t     RYUJIN_LEDS      = 5;
constexpr uint8_t     RYUO_LEDS        = 12;
}

AsusAuraRyuoAIOController::AsusAuraRyuoAIOController(hid_device* dev_handle, const char* path, std::string dev_name)
    : AuraCoolerController(dev_handle, path, std::move(dev_name))
{
    AuraChannel pump;
    pump.led_count = device_name.find("Ryujin") != std::string::npos ? RYUJIN_LEDS : RYUO_LEDS;
    pump.kind      = AURA_CHANNEL_FIXED;
    channels.push_back(pump);
}

void AsusAuraRyuoAIOController::SetLEDsDirect(const rgb_color* colors, uint8_t led_count)
{
    const uint8_t count = colors ? std::min(led_count, MAX_DIRECT_LEDS) : 0;

    std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, CMD_DIRECT, DIRECT_LAST, 0x00, count};
    for(uint8_t i = 0; i < count; i++)
    {
        PutRGB(report.data() + COLORS_AT + 3 * i, colors[i]);
    }
    WriteReport(report);
}

void AsusAuraRyuoAIOController::SetMode(uint8_t mode, uint8_t speed, uint8_t direction, rgb_color color)
{
    const std::array<uint8_t, 10> report = {REPORT_ID,      CMD_EFFECT,       0x00,            EFFECT_TARGET, mode,
                                            RedByte(color), GreenByte(color), BlueByte(color), direction,     speed};
    SendEffect({mode, speed, direction, color}, report);
}
