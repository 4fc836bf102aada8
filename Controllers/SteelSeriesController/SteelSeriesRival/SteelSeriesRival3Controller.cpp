#include "SteelSeriesRival3Controller.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
constexpr std::size_t EFFECT_REPORT_SIZE = 4;
constexpr std::size_t COLOR_REPORT_SIZE  = 8;
constexpr std::size_t RIVAL5_REPORT_SIZE = 64;

const steelseries_mouse RIVAL_3 = {
    {STEELSERIES_MOUSE_EFFECT_DIRECT, STEELSERIES_MOUSE_EFFECT_BREATHING, STEELSERIES_MOUSE_EFFECT_SPECTRUM_CYCLE,
     STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING},
    {{"Front", 1}, {"Middle", 2}, {"Rear", 3}, {"Logo", 4}}};

const steelseries_mouse RIVAL_5 = {
    {STEELSERIES_MOUSE_EFFECT_DIRECT, STEELSERIES_MOUSE_EFFECT_REACTIVE, STEELSERIES_MOUSE_EFFECT_RAINBOW},
    {{"Scroll Wheel", 0},
     {"Body Left 1", 1},
     {"Body Right 1", 2},
     {"Body Left 2", 3},
     {"Body Right 2", 4},
     {"Body Left 3", 5},
     {"Body Right 3", 6},
     {"Body Left 4", 7},
     {"Body Right 4", 8},
     {"Logo", 9}}};

// The Rival 5 takes five brightness steps.
uint8_t Rival5Level(uint8_t value)
{
    if(value >= 88)
    {
        return 100;
    }
    if(value >= 63)
    {
        return 50;
    }
    if(value >= 38)
    {
        return 25;
    }
    return value >= 13 ? 12 : 0;
}
}

/*---------------------------------------------------------*\
| Rival 3                                                   |
\*---------------------------------------------------------*/
SteelSeriesRival3Controller::SteelSeriesRival3Controller(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name)
    : SteelSeriesMouseController(handle, model, path, std::move(name), "SteelSeries Rival 3")
{
}

steelseries_mouse SteelSeriesRival3Controller::GetMouseInfo()
{
    return RIVAL_3;
}

std::string SteelSeriesRival3Controller::GetFirmwareVersion()
{
    return QueryShortVersion();
}

void SteelSeriesRival3Controller::SetLightEffect(uint8_t effect)
{
    Write(SteelSeriesReport(EFFECT_REPORT_SIZE, {{1, 0x06}, {2, 0x00}, {3, effect}}));
}

void SteelSeriesRival3Controller::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    Write(SteelSeriesReport(COLOR_REPORT_SIZE,
                            {{1, 0x05}, {2, 0x00}, {3, zone}, {4, red}, {5, green}, {6, blue}, {7, brightness}}));
}

/*---------------------------------------------------------*\
| Rival 5                                                   |
\*---------------------------------------------------------*/
SteelSeriesRival5Controller::SteelSeriesRival5Controller(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name)
    : SteelSeriesMouseController(handle, model, path, std::move(name), "SteelSeries Rival 5")
{
}

void SteelSeriesRival5Controller::Save()
{
    // The Rival 5 keeps no lighting of its own.
}

steelseries_mouse SteelSeriesRival5Controller::GetMouseInfo()
{
    return RIVAL_5;
}

std::string SteelSeriesRival5Controller::GetFirmwareVersion()
{
    return "";
}

void SteelSeriesRival5Controller::SetLightEffect(uint8_t)
{
    // Effects go through SetRainbow and SetReactive.
}

void SteelSeriesRival5Controller::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t)
{
    if(zone < LED_COUNT)
    {
        color_buffer[zone] = {red, green, blue};
    }
}

void SteelSeriesRival5Controller::SetBrightness(uint8_t value)
{
    if(value == last_brightness)
    {
        return;
    }
    last_brightness = value;
    Feature(SteelSeriesReport(RIVAL5_REPORT_SIZE, {{1, 0x23}, {2, Rival5Level(value)}}));
}

void SteelSeriesRival5Controller::SetColors(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> report = SteelSeriesReport(RIVAL5_REPORT_SIZE, {{1, 0x21}, {2, 0xFF}, {3, 0x03}});
    for(std::size_t i = 0; i < colors.size() && i < LED_COUNT; i++)
    {
        PutRGB(&report[4 + 3 * i], colors[i]);
    }
    Feature(report);
}

void SteelSeriesRival5Controller::SetRainbow(bool enable)
{
    Feature(enable ? SteelSeriesReport(RIVAL5_REPORT_SIZE, {{1, 0x22}, {2, 0xFF}, {3, 0x03}})
                   : SteelSeriesReport(RIVAL5_REPORT_SIZE, {}));
}

void SteelSeriesRival5Controller::SetReactive(bool enable, uint8_t red, uint8_t green, uint8_t blue)
{
    Feature(enable ? SteelSeriesReport(RIVAL5_REPORT_SIZE,
                                       {{1, 0x26}, {2, 0x01}, {3, 0x00}, {4, red}, {5, green}, {6, blue}})
                   : SteelSeriesReport(RIVAL5_REPORT_SIZE, {{1, 0x26}}));
}
