/*
 * Turns a mode, colour, brightness and speed into short feature reports, plus one longer palette
 * report for the static mode. SetMode drives the sequence, and SendReport adds the checksum and
 * the pause to each short report. Breathing and reactive carry only a preset number, so
 * NearestPreset first reduces their colour to one of seven.
 */
#include "MSIClutchGM11Controller.h"

#include "Clock.h"

#include <algorithm>
#include <chrono>

// NearestPreset never reads index 0, since at least one channel always equals the maximum.
const std::array<uint8_t, 8> MSIClutchGM11PresetColors = {0, 4, 2, 3, 0, 5, 1, 6};

namespace
{
constexpr std::size_t FEATURE_SIZE  = 9;
constexpr std::size_t PALETTE_SIZE  = 33;
constexpr auto        REPORT_PAUSE  = std::chrono::milliseconds(5);

enum ModeValue : uint8_t
{
    MODE_OFF       = 0,
    MODE_STATIC    = 2,
    MODE_BREATHING = 3,
    MODE_REACTIVE  = 7,
};
constexpr uint8_t  DIRECTION_DOWN = 3;
constexpr uint32_t COLORS_RANDOM  = 3;
constexpr uint8_t  MAX_SPEED      = 3;
constexpr uint8_t  PALETTE_END    = 0xD0;

// The mouse's seven preset colours, in its own order.
constexpr uint8_t PALETTE[21] = {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF,
                                 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF};
}

MSIClutchGM11Controller::MSIClutchGM11Controller(hid_device* handle, const hid_device_info& info, std::string name)
    : dev(handle, info.path ? info.path : "", "MSIClutchGM11"), name(std::move(name))
{
}

void MSIClutchGM11Controller::SendReport(const std::array<uint8_t, 8>& bytes)
{
    std::array<uint8_t, FEATURE_SIZE> report{};
    uint8_t                           sum = 0;
    // report[0] stays 0, the place of the HID report id, so the payload starts at index 1.
    for(std::size_t i = 0; i < 7; i++)
    {
        report[1 + i] = bytes[i];
        sum           = static_cast<uint8_t>(sum + bytes[i]);
    }
    // Sum and checksum add up to 0xFF: a report holding only 0x05 ends in 0xFA.
    report[8] = static_cast<uint8_t>(~sum);
    if(dev.Send(HidReportKind::Feature, report, FEATURE_SIZE))
    {
        Clock::SleepFor(REPORT_PAUSE);
    }
}

uint8_t MSIClutchGM11Controller::NearestPreset(rgb_color color)
{
    const uint8_t r = static_cast<uint8_t>(RGBGetRValue(color));
    const uint8_t g = static_cast<uint8_t>(RGBGetGValue(color));
    const uint8_t b = static_cast<uint8_t>(RGBGetBValue(color));
    const uint8_t m = std::max({r, g, b});
    // Black has all three channels at the maximum and would come out as 7, white, without this
    // test.
    if(m == 0)
    {
        return 1;
    }
    // Only exact equality counts: (200, 200, 10) gives index 6, entry 1 and preset 2, while (255,
    // 254, 0) gives index 4 and preset 1.
    return static_cast<uint8_t>(MSIClutchGM11PresetColors[4 * (r == m) + 2 * (g == m) + (b == m)] + 1);
}

void MSIClutchGM11Controller::SetMode(rgb_color color, uint8_t mode, uint8_t brightness, uint8_t speed,
                                      uint8_t direction, uint32_t color_mode)
{
    SendReport({0x03, 0x03, 0x0F, 0xF2, 0x40});
    if(mode == MODE_OFF)
    {
        SendReport({0x05});
        return;
    }
    SendReport({0x85, mode});
    SendReport({0x05, mode, 0x00, brightness});
    const uint8_t level = speed == 0 ? 1 : std::min(speed, MAX_SPEED);
    if(mode == MODE_STATIC)
    {
        SendReport({0x10, 0x00, 0x18});
        std::array<uint8_t, PALETTE_SIZE> palette{};
        std::copy(std::begin(PALETTE), std::end(PALETTE), palette.begin() + 1);
        // The presets fill bytes 1 to 21, so the chosen colour follows them as an eighth entry.
        palette[22] = static_cast<uint8_t>(RGBGetRValue(color));
        palette[23] = static_cast<uint8_t>(RGBGetGValue(color));
        palette[24] = static_cast<uint8_t>(RGBGetBValue(color));
        palette[32] = PALETTE_END;
        if(dev.Send(HidReportKind::Output, palette, PALETTE_SIZE))
        {
            Clock::SleepFor(REPORT_PAUSE);
        }
        SendReport({0x05, 0x02, 0x08, 0x07});
        return;
    }
    uint8_t low;
    if(mode == MODE_BREATHING || mode == MODE_REACTIVE)
    {
        low = color_mode == COLORS_RANDOM ? 0 : NearestPreset(color);
    }
    else
    {
        low = direction == DIRECTION_DOWN ? 1 : 0;
    }
    // Speed sits in the high nibble and preset or direction in the low one: speed 2 with preset 3
    // gives 0x23.
    SendReport({0x05, mode, 0x08, static_cast<uint8_t>((level << 4) | low)});
}
