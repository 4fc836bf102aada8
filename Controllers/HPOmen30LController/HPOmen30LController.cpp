#include "HPOmen30LController.h"

#include <cstring>

namespace
{
constexpr std::size_t REPORT_SIZE = 58;
constexpr uint8_t     KIND_DIRECT   = 4;
constexpr uint8_t     KIND_STATIC   = 2;
constexpr uint8_t     KIND_ANIMATED = 10;

void PutColor(std::array<uint8_t, REPORT_SIZE>& r, std::size_t at, rgb_color c)
{
    r[at]     = static_cast<uint8_t>(RGBGetRValue(c));
    r[at + 1] = static_cast<uint8_t>(RGBGetGValue(c));
    r[at + 2] = static_cast<uint8_t>(RGBGetBValue(c));
}
}

HPOmen30LController::HPOmen30LController(hid_device* handle, const char* path)
    : dev(handle, path ? path : "", "HP Omen 30L")
{
    std::strncpy(device_name, "HP Omen 30L", sizeof(device_name) - 1);
    for(std::size_t i = 0; i < ZONE_COUNT; i++)
    {
        zone_state[i] = {static_cast<uint8_t>(i + 1), MODE_DIRECT, 2, 100};
    }
}

void HPOmen30LController::SetZoneMode(std::size_t zone, uint32_t mode, uint32_t speed, uint32_t brightness)
{
    if(zone >= ZONE_COUNT)
    {
        return;
    }
    zone_state[zone].mode       = static_cast<uint8_t>(mode);
    zone_state[zone].speed      = static_cast<uint8_t>(speed);
    zone_state[zone].brightness = static_cast<uint8_t>(brightness);
}

void HPOmen30LController::SetZoneColors(std::size_t zone, std::span<const rgb_color> colors)
{
    if(zone >= ZONE_COUNT)
    {
        return;
    }
    const ZoneState&                 s = zone_state[zone];
    const std::size_t                k = s.id;
    std::array<uint8_t, REPORT_SIZE> r{};
    r[2]  = 0x12;
    r[3]  = s.mode;
    r[54] = s.id;
    r[55] = 0x01;

    if(s.mode == MODE_OFF)
    {
        dev.Send(HidReportKind::Output, r, REPORT_SIZE);
        return;
    }
    r[48] = s.brightness;
    if(s.mode == MODE_DIRECT || s.mode == MODE_STATIC)
    {
        if(zone >= colors.size())
        {
            return;
        }
        r[4] = 1;
        r[5] = 1;
        if(s.mode == MODE_DIRECT)
        {
            r[49]        = KIND_DIRECT;
            r[4 * k + 4] = 0x64;
            PutColor(r, 4 * k + 5, colors[zone]);
        }
        else
        {
            r[49] = KIND_STATIC;
            PutColor(r, 3 * k + 5, colors[zone]);
        }
        dev.Send(HidReportKind::Output, r, REPORT_SIZE);
        return;
    }

    r[4]  = static_cast<uint8_t>(colors.size());
    r[49] = KIND_ANIMATED;
    r[57] = s.speed;
    for(std::size_t j = 0; j < colors.size() && j < 0xFF; j++)
    {
        r[5] = static_cast<uint8_t>(j + 1);
        PutColor(r, 3 * k + 5, colors[j]);
        dev.Send(HidReportKind::Output, r, REPORT_SIZE);
    }
}
