#include "MSIMysticLight64Controller.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr uint8_t     MODE_REPORT_ID   = 0x02;
constexpr std::size_t BYTE_MODE        = 2;
constexpr std::size_t BYTE_SPEED       = 3;
constexpr std::size_t BYTE_BRIGHTNESS  = 4;
constexpr std::size_t BYTE_COLOR_COUNT = 5;
constexpr std::size_t BYTE_COLORS      = 6;
}

MSIMysticLight64Controller::MSIMysticLight64Controller(HidDevice dev, std::string path)
    : link(std::move(dev), "[MSIMysticLight64]"), device_path(std::move(path))
{
}

bool MSIMysticLight64Controller::SetMode(uint8_t mode, uint8_t speed, uint8_t brightness,
                                         const std::vector<Color>& colors)
{
    uint8_t report[REPORT_SIZE] = {};
    std::size_t count           = std::min(colors.size(), MAX_COLORS);
    report[0]                   = MODE_REPORT_ID;
    report[BYTE_MODE]           = mode;
    report[BYTE_SPEED]          = speed;
    report[BYTE_BRIGHTNESS]     = brightness;
    report[BYTE_COLOR_COUNT]    = static_cast<uint8_t>(count);
    for(std::size_t i = 0; i < count; i++)
    {
        report[BYTE_COLORS + 3 * i]     = colors[i].red;
        report[BYTE_COLORS + 3 * i + 1] = colors[i].green;
        report[BYTE_COLORS + 3 * i + 2] = colors[i].blue;
    }
    return link.SendFeature(report, sizeof(report), sizeof(report));
}
