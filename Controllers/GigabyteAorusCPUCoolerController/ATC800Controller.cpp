#include "ATC800Controller.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
constexpr std::size_t REPORT_SIZE     = 9;
constexpr uint8_t     CMD_PREFIX      = 0xBE;
constexpr uint8_t     CMD_HEADER      = 0xC9;
constexpr uint8_t     CMD_PAIR        = 0xB0;    // + x
constexpr uint8_t     CMD_TRAILER     = 0xB6;
constexpr uint8_t     PREFIX_LAST     = 0xCC;    // last byte of the prefix; meaning unknown
constexpr uint8_t     PAIR_REPORTS    = 4;

// Header bytes the firmware wants as they are; their meaning is unknown.
constexpr uint8_t     FULL_LEVEL      = 0x3C;
constexpr uint8_t     FIXED_SPEED     = 0x02;
constexpr uint8_t     TARGET_TOP      = 0x00;
constexpr uint8_t     TARGET_FAN      = 0x01;
constexpr uint8_t     TARGET_BOTH     = 0x02;

// Brightness 0..5 as the header level 0x0A..0x3C.
uint8_t Level(uint8_t brightness)
{
    return static_cast<uint8_t>(10 * brightness + 10);
}
}

ATC800Controller::ATC800Controller(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "ATC800Controller")
{
}

void ATC800Controller::Send(const std::array<uint8_t, REPORT_SIZE>& report)
{
    // A failed report does not stop the run: the device takes the rest.
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void ATC800Controller::SendPrefix()
{
    Send({0x00, CMD_PREFIX, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, PREFIX_LAST});
}

void ATC800Controller::SendModeHeader(uint8_t mode, uint8_t p3, uint8_t p4, uint8_t p5, uint8_t p6)
{
    Send({0x00, CMD_HEADER, mode, p3, p4, p5, p6, 0x00, 0x00});
}

void ATC800Controller::SendColorPair(uint8_t x, uint8_t mode, uint8_t r1, uint8_t g1, uint8_t b1, uint8_t r2,
                                     uint8_t g2, uint8_t b2)
{
    Send({0x00, static_cast<uint8_t>(CMD_PAIR + x), mode, r1, g1, b1, r2, g2, b2});
}

void ATC800Controller::SendSingleColor(uint8_t c, uint8_t r, uint8_t g, uint8_t b)
{
    Send({0x00, c, r, g, b, 0x00, 0x00, 0x00, 0x00});
}

void ATC800Controller::SendTrailer()
{
    Send({0x00, CMD_TRAILER});
}

void ATC800Controller::SendPair(uint8_t x, uint8_t mode, rgb_color first, rgb_color second)
{
    SendColorPair(x, mode, RedByte(first), GreenByte(first), BlueByte(first), RedByte(second), GreenByte(second),
                  BlueByte(second));
}

void ATC800Controller::SendFourPairs(uint8_t mode, rgb_color color)
{
    for(uint8_t x = 0; x < PAIR_REPORTS; x++)
    {
        SendPair(x, mode, color, color);
    }
}

void ATC800Controller::SendEightColors(uint8_t mode, const ATC800ModeParams& params)
{
    for(uint8_t x = 0; x < PAIR_REPORTS; x++)
    {
        SendPair(x, mode, params.colors[2 * x], params.colors[2 * x + 1]);
    }
}

void ATC800Controller::SendCoolerMode(uint8_t zone, uint8_t mode, const ATC800ModeParams& params)
{
    if(mode > MODE_TRICOLOR)
    {
        return;
    }
    const uint8_t   level = Level(params.brightness);
    const uint8_t   speed = params.speed;
    const rgb_color c0    = params.colors[0];

    // Color Shift and Radiate run on both zones from one sequence.
    if(mode == MODE_COLOR_SHIFT || mode == MODE_RADIATE)
    {
        SendPrefix();
        SendModeHeader(mode, level, speed, mode == MODE_COLOR_SHIFT ? params.color_count : 0x02, TARGET_BOTH);
        SendEightColors(mode, params);
        SendTrailer();
        return;
    }
    if(zone != ZONE_FAN && zone != ZONE_TOP)
    {
        return;
    }
    const bool    fan    = zone == ZONE_FAN;
    const uint8_t target = fan ? TARGET_FAN : TARGET_TOP;
    if(!fan)
    {
        SendPrefix();
    }

    // The colour-carrying effects: four pairs on the fan, one BC report on the top.
    auto colour_effect = [&](uint8_t header_mode, uint8_t p3, uint8_t p4, uint8_t p5, rgb_color color) {
        SendModeHeader(header_mode, p3, p4, p5, target);
        if(fan)
        {
            SendFourPairs(header_mode, color);
        }
        else
        {
            SendSingleColor(SINGLE_BC, RedByte(color), GreenByte(color), BlueByte(color));
        }
    };

    switch(mode)
    {
    case MODE_OFF:
        colour_effect(MODE_CUSTOM, FULL_LEVEL, FIXED_SPEED, 0x02, 0);
        break;
    case MODE_CUSTOM:
        colour_effect(MODE_CUSTOM, level, FIXED_SPEED, 0x00, c0);
        break;
    case MODE_BREATHING:
        colour_effect(MODE_BREATHING, FULL_LEVEL, speed, 0x00, c0);
        break;
    case MODE_FLASHING:
    case MODE_DOUBLE_FLASHING:
        colour_effect(mode, level, speed, 0x00, c0);
        break;
    case MODE_SPECTRUM_CYCLE:
        SendModeHeader(mode, level, speed, 0x00, target);
        break;
    case MODE_RAINBOW_WAVE:
        SendModeHeader(mode, level, speed, 0x02, target);
        break;
    case MODE_RAINBOW_LOOP:
        // The loop's target bytes are the other way round.
        SendModeHeader(mode, level, speed, fan ? 0x08 : 0x00, fan ? TARGET_TOP : TARGET_FAN);
        break;
    case MODE_GRADIENT:
        SendModeHeader(mode, level, speed, fan ? 0x08 : 0x00, target);
        SendSingleColor(SINGLE_CD, RedByte(c0), GreenByte(c0), BlueByte(c0));
        SendModeHeader(mode, level, speed, 0x0A, target);
        break;
    case MODE_TRICOLOR:
        SendModeHeader(mode, level, speed, 0x02, target);
        SendPair(0, mode, params.colors[0], params.colors[1]);
        SendPair(1, mode, params.colors[2], 0);
        SendPair(2, mode, 0, 0);
        SendPair(3, mode, 0, 0);
        break;
    default:
        break;
    }
    SendTrailer();
}
