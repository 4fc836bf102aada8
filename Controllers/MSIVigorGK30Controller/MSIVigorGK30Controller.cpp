#include "MSIVigorGK30Controller.h"

#include "Clock.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE       = 8;
constexpr uint8_t     REPORT_ID         = 0x07;
constexpr uint8_t     CMD_LIGHTING      = 0xFF;
constexpr uint8_t     MODE_VALUE_OFF    = 0x00;
constexpr uint8_t     MODE_VALUE_BREATHING = 0x20;
// The keyboard drops a report that follows the last one too closely.
constexpr long long   REPORT_PAUSE_MS   = 10;

constexpr std::size_t MODE_BYTE       = 2;
constexpr std::size_t COLOR_BYTE      = 3;
constexpr std::size_t DIRECTION_BYTE  = 4;
constexpr std::size_t SPEED_BYTE      = 5;
constexpr std::size_t BRIGHTNESS_BYTE = 6;

// Indexed by 4r + 2g + b of the channels that equal the largest one:
// black, blue, green, cyan, red, magenta, yellow, white.
constexpr std::array<uint8_t, 8> COLOR_CODES = {0, 4, 2, 3, 0, 5, 1, 6};

uint8_t Packed(uint8_t high, uint8_t low)
{
    return static_cast<uint8_t>(high * 16 + low);
}
}

MSIVigorGK30Controller::MSIVigorGK30Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "MSIVigorGK30")
{
}

uint8_t MSIVigorGK30Controller::GetColorCode(rgb_color color)
{
    const uint8_t r   = static_cast<uint8_t>(RGBGetRValue(color));
    const uint8_t g   = static_cast<uint8_t>(RGBGetGValue(color));
    const uint8_t b   = static_cast<uint8_t>(RGBGetBValue(color));
    const uint8_t top = std::max({r, g, b});
    if(top == 0)
    {
        return COLOR_CODES[0];
    }
    const std::size_t idx = (r == top ? 4 : 0) + (g == top ? 2 : 0) + (b == top ? 1 : 0);
    return COLOR_CODES[idx];
}

void MSIVigorGK30Controller::SetMode(const std::vector<rgb_color>& colors, uint8_t brightness, uint8_t speed,
                                     uint8_t mode_value, uint32_t mode_flags, uint32_t color_mode, uint8_t direction)
{
    std::array<uint8_t, REPORT_SIZE> report{REPORT_ID, CMD_LIGHTING, mode_value};
    // All black switches the keyboard off: the mode byte alone says so.
    bool off = false;
    if(color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        const rgb_color c = colors.empty() ? 0 : colors[0];
        off               = (c == 0);
        report[COLOR_BYTE] = GetColorCode(c);
    }
    else if(color_mode == MODE_COLORS_PER_LED)
    {
        std::array<uint8_t, LED_COUNT> codes{};
        bool                           any = false;
        for(std::size_t i = 0; i < LED_COUNT; i++)
        {
            const rgb_color c = i < colors.size() ? colors[i] : 0;
            any               = any || c != 0;
            codes[i]          = GetColorCode(c);
        }
        off                     = !any;
        report[COLOR_BYTE]      = Packed(codes[0], codes[1]);
        report[DIRECTION_BYTE]  = Packed(codes[2], codes[3]);
        report[SPEED_BYTE]      = Packed(codes[4], codes[5]);
    }

    if(off)
    {
        report = {REPORT_ID, CMD_LIGHTING, MODE_VALUE_OFF};
    }
    else
    {
        if(mode_value == MODE_VALUE_BREATHING)
        {
            report[COLOR_BYTE] = color_mode == MODE_COLORS_RANDOM ? 0 : static_cast<uint8_t>(report[COLOR_BYTE] + 1);
        }
        if(mode_flags & MODE_FLAG_HAS_DIRECTION_LR)
        {
            report[DIRECTION_BYTE] = direction;
        }
        if(mode_flags & MODE_FLAG_HAS_SPEED)
        {
            report[SPEED_BYTE] = speed;
        }
        if(mode_flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            report[BRIGHTNESS_BYTE] = brightness;
        }
    }
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    Clock::SleepMs(REPORT_PAUSE_MS);
}
