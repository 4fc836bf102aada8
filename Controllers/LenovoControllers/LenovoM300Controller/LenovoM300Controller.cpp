#include "LenovoM300Controller.h"

#include "Controllers/Common/Checksum.h"
#include "Controllers/Common/ColorBytes.h"

#include <span>

namespace
{
enum : uint8_t
{
    EFFECT_SPECTRUM  = 0x01,
    EFFECT_BREATHING = 0x02,
    EFFECT_STATIC    = 0x03,
};

// The effects that run on their own go at full brightness.
constexpr uint8_t     FULL_BRIGHTNESS     = 0x64;

constexpr std::size_t AT_EFFECT           = 6;
constexpr std::size_t AT_BRIGHTNESS       = 7;
constexpr std::size_t AT_STATIC_COLOR     = 9;
// Bytes 9 and 10 of a breathing report and byte 9 of a spectrum report are
// fixed; what they set in the mouse is not known.
constexpr std::size_t AT_PARAMETERS       = 9;
constexpr std::size_t AT_BREATHING_COLORS = 12;
constexpr std::size_t AT_CHECKSUM         = 64;

rgb_color ColorOrBlack(const std::vector<rgb_color>& colors, std::size_t n)
{
    return n < colors.size() ? colors[n] : 0;
}
}

LenovoM300Controller::LenovoM300Controller(hid_device* dev_handle, const hid_device_info* info, std::string name)
    : dev(dev_handle), location(info && info->path ? info->path : ""), name(std::move(name))
{
}

std::string LenovoM300Controller::GetDeviceLocation()
{
    return "HID: " + location;
}

std::string LenovoM300Controller::GetDeviceName()
{
    return name;
}

void LenovoM300Controller::SetMode(std::vector<rgb_color> colors, uint8_t mode_value, uint32_t brightness)
{
    Report report = LenovoM300Report(colors, mode_value, brightness);
    // Nothing comes back; a failed write leaves the next update to send it again.
    HidSendReport(dev.Get(), HidReportKind::Output, report.data(), report.size(), report.size());
}

LenovoM300Controller::Report LenovoM300Report(const std::vector<rgb_color>& colors, uint8_t mode_value,
                                              uint32_t brightness)
{
    LenovoM300Controller::Report report{};
    // Report id 0, then a fixed header of unknown meaning.
    report[1] = 0x25;
    report[3] = 0x01;
    report[4] = 0x01;
    report[5] = 0x0C;
    switch(mode_value)
    {
    case EFFECT_STATIC:
        report[AT_EFFECT]     = EFFECT_STATIC;
        report[AT_BRIGHTNESS] = static_cast<uint8_t>(brightness);
        PutRGB(&report[AT_STATIC_COLOR], ColorOrBlack(colors, 0));
        break;
    case EFFECT_BREATHING:
        report[AT_EFFECT]         = EFFECT_BREATHING;
        report[AT_BRIGHTNESS]     = FULL_BRIGHTNESS;
        report[AT_PARAMETERS]     = 0x02;
        report[AT_PARAMETERS + 1] = 0x03;
        PutRGB(&report[AT_BREATHING_COLORS], ColorOrBlack(colors, 0));
        PutRGB(&report[AT_BREATHING_COLORS + 3], ColorOrBlack(colors, 1));
        break;
    case EFFECT_SPECTRUM:
        report[AT_EFFECT]     = EFFECT_SPECTRUM;
        report[AT_BRIGHTNESS] = FULL_BRIGHTNESS;
        report[AT_PARAMETERS] = 0x0A;
        break;
    default:
        // Off: a static report, dark.
        report[AT_EFFECT] = EFFECT_STATIC;
        break;
    }
    report[AT_CHECKSUM] = AdditiveChecksum8(std::span<const uint8_t>(report.data(), AT_CHECKSUM));
    return report;
}
