#pragma once

// What the SL hubs (SL, SL Infinity, SL V2) share on the wire: the report id,
// the pause the hub needs after every report, the colour byte order and the
// codes a mode's speed and brightness go out as.

#include "Controllers/Common/HidReportDevice.h"
#include "Clock.h"
#include "RGBControllerTypes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace LianLiSL
{
constexpr uint8_t   REPORT_ID      = 0xE0;
// The hub drops a report that follows the last one too closely.
constexpr long long REPORT_PAUSE_MS = 5;

// Index = the mode's speed or brightness (0-4); anything past the table is 0x00.
constexpr uint8_t SPEED_CODES[]      = {0x02, 0x01, 0x00, 0xFF, 0xFE};
constexpr uint8_t BRIGHTNESS_CODES[] = {0x08, 0x03, 0x02, 0x01, 0x00};

inline uint8_t SpeedCode(uint32_t speed)
{
    return speed < std::size(SPEED_CODES) ? SPEED_CODES[speed] : 0x00;
}

inline uint8_t BrightnessCode(uint32_t brightness)
{
    return brightness < std::size(BRIGHTNESS_CODES) ? BRIGHTNESS_CODES[brightness] : 0x00;
}

// One component times a factor, truncated; held to a byte whatever the factor.
inline uint8_t Scaled(uint32_t component, double factor)
{
    double v = static_cast<double>(component) * factor;
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

// A colour at out[0..2] in the hub's order: red, blue, green.
inline void PutColor(uint8_t* out, rgb_color color, double factor)
{
    out[0] = Scaled(RGBGetRValue(color), factor);
    out[1] = Scaled(RGBGetBValue(color), factor);
    out[2] = Scaled(RGBGetGValue(color), factor);
}

// One output report, then the hub's pause. The result is not looked at: the
// hub gives no answer to check against.
inline void SendWithPause(HidReportDevice& dev, std::span<const uint8_t> data, std::size_t report_size)
{
    dev.Send(HidReportKind::Output, data, report_size);
    Clock::SleepMs(REPORT_PAUSE_MS);
}
}
