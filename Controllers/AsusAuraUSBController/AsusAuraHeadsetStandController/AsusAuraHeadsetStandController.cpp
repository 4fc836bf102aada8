/*
 * Reads a headset stand's version and sends it effects and direct colours, while the base class
 * writes the packets. An effect takes one report with one colour; direct colours take two reports.
 */
#include "AsusAuraHeadsetStandController.h"

#include <cstdio>
#include <span>

namespace
{
constexpr uint8_t     REPORT_ID     = 0x00;
constexpr uint8_t     SAVE_KEY      = 0x55;
// The version is reply bytes 6 (high) and 7 (low).
constexpr std::size_t VERSION_HIGH  = 6;
constexpr std::size_t VERSION_BYTES = VERSION_HIGH + 2;
}

AuraHeadsetStandController::AuraHeadsetStandController(hid_device* handle, const char* path, std::string name)
    : AuraAccessoryController(handle, path, std::move(name), "AuraHeadsetStand", REPORT_ID, SAVE_KEY)
{
}

std::string AuraHeadsetStandController::GetVersion()
{
    std::optional<Report> reply = RequestVersion(VERSION_BYTES);
    if(!reply)
    {
        return "";
    }
    // Room for four digits and the terminator: reply bytes 0x01 and 0x0A give "010A".
    char text[5];
    std::snprintf(text, sizeof(text), "%04X", ((*reply)[VERSION_HIGH] << 8) | (*reply)[VERSION_HIGH + 1]);
    return text;
}

void AuraHeadsetStandController::SendUpdate(uint8_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t speed,
                                            uint8_t brightness)
{
    const rgb_color color = ToRGBColor(red, green, blue);
    SendEffect(mode, speed, brightness, 0x00, std::span(&color, 1));
}

void AuraHeadsetStandController::SendDirect(std::vector<rgb_color> colors)
{
    // Both spans below need the full 18 entries: the first 15 go out in packet 0 and the last 3 in
    // packet 1.
    colors.resize(LED_COUNT, 0);
    const std::span<const rgb_color> all(colors);
    SendDirectPacket(0, all.first(DIRECT_LEDS_PER_REPORT));
    SendDirectPacket(1, all.subspan(DIRECT_LEDS_PER_REPORT));
}
