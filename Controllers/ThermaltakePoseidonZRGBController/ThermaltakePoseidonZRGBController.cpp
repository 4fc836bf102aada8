#include "ThermaltakePoseidonZRGBController.h"

#include "Clock.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE       = 264;
constexpr uint8_t     REPORT_ID         = 0x07;
constexpr uint8_t     CMD_CONTROL       = 0x02;
constexpr uint8_t     CMD_PLANE         = 0x09;
constexpr uint8_t     CMD_DIRECT        = 0x0E;
constexpr std::size_t DIRECT_GREEN_SHIFT = 128;    // green follows red 128 bytes on
constexpr long long   MODE_PAUSE_MS     = 200;
constexpr long long   PLANE_PAUSE_MS    = 10;
constexpr long long   DIRECT_PAUSE_MS   = 5;

using Report = std::array<uint8_t, REPORT_SIZE>;

// Byte position of each key in the colour reports, in LED order: 8 to 129
// without the positions no key uses.
constexpr std::array<uint8_t, ThermaltakePoseidonZRGBController::KEY_COUNT> KEY_POSITIONS = [] {
    constexpr uint8_t gaps[] = {20, 28, 37, 53, 61, 69, 77, 101, 107, 110, 113, 116, 121, 122, 123, 125, 126, 127};
    std::array<uint8_t, ThermaltakePoseidonZRGBController::KEY_COUNT> out{};
    std::size_t n = 0;
    for(unsigned p = 8; p <= 129 && n < out.size(); p++)
    {
        if(std::find(std::begin(gaps), std::end(gaps), p) == std::end(gaps))
        {
            out[n++] = static_cast<uint8_t>(p);
        }
    }
    return out;
}();

Report Header(uint8_t command, uint8_t arg)
{
    Report r{};
    r[0] = REPORT_ID;
    r[1] = command;
    r[2] = 0x01;
    r[3] = arg;
    return r;
}

uint8_t Channel(rgb_color c, int channel)
{
    return static_cast<uint8_t>(channel == 0 ? RGBGetRValue(c) : channel == 1 ? RGBGetGValue(c) : RGBGetBValue(c));
}
}

ThermaltakePoseidonZRGBController::ThermaltakePoseidonZRGBController(hid_device* handle, const char* path)
    : HidFamilyController(handle, path, "", "ThermaltakePoseidonZRGBController")
{
}

void ThermaltakePoseidonZRGBController::SetMode(uint8_t new_mode, uint8_t new_direction, uint8_t new_speed)
{
    mode      = new_mode;
    direction = new_direction;
    speed     = new_speed;
    SendControl();
    Clock::SleepMs(MODE_PAUSE_MS);
}

// Bytes 8, 13, 16 and 19 are fixed; their meaning is the keyboard's.
void ThermaltakePoseidonZRGBController::SendControl()
{
    Report r = Header(CMD_CONTROL, 0x00);
    r[8]     = 0x01;
    r[10]    = direction;
    r[12]    = mode;
    r[13]    = 0x04;
    r[16]    = 0x08;
    r[18]    = speed;
    r[19]    = 0x50;
    dev.Send(HidReportKind::Feature, r, REPORT_SIZE);
}

void ThermaltakePoseidonZRGBController::SetLEDsDirect(const std::vector<rgb_color>& colors)
{
    const std::size_t count  = std::min(colors.size(), KEY_POSITIONS.size());
    Report            first  = Header(CMD_DIRECT, 0x01);
    Report            second = Header(CMD_DIRECT, 0x02);
    for(std::size_t i = 0; i < count; i++)
    {
        const uint8_t p                = KEY_POSITIONS[i];
        first[p]                       = Channel(colors[i], 0);
        first[p + DIRECT_GREEN_SHIFT]  = Channel(colors[i], 1);
        second[p]                      = Channel(colors[i], 2);
    }
    dev.Send(HidReportKind::Feature, first, REPORT_SIZE);
    Clock::SleepMs(DIRECT_PAUSE_MS);
    dev.Send(HidReportKind::Feature, second, REPORT_SIZE);
}

void ThermaltakePoseidonZRGBController::SetLEDs(const std::vector<rgb_color>& colors)
{
    const std::size_t count = std::min(colors.size(), KEY_POSITIONS.size());
    for(int channel = 0; channel < 3; channel++)
    {
        Report r = Header(CMD_PLANE, static_cast<uint8_t>(channel + 1));
        for(std::size_t i = 0; i < count; i++)
        {
            r[KEY_POSITIONS[i]] = Channel(colors[i], channel);
        }
        dev.Send(HidReportKind::Feature, r, REPORT_SIZE);
        Clock::SleepMs(PLANE_PAUSE_MS);
    }
    SendControl();
}
