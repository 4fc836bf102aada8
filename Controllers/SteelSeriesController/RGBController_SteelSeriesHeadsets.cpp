#include "RGBController_SteelSeriesHeadsets.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
// The one mode of the small headsets and the mat: value 0, per-LED colours.
mode SingleColorMode(const char* name)
{
    mode m       = MakeDirectMode(0);
    m.name       = name;
    return m;
}

enum nova3_mode_value : int32_t
{
    NOVA3_OFF             = 0,
    NOVA3_DIRECT          = 1,
    NOVA3_BREATHE         = 2,
    NOVA3_RAINBOW         = 3,
    NOVA3_HEAT_ORANGE     = 4,
    NOVA3_FROST_BLUE      = 5,
};

const SpeedModeSpec NOVA3_MODES[] = {
    {{"Direct", NOVA3_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED}},
    {{"Off", NOVA3_OFF, 0, MODE_COLORS_NONE}},
    {{"Breathe", NOVA3_BREATHE, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
      MODE_COLORS_PER_LED},
     {1, 10, 9}},
    {{"Color Shift - Rainbow", NOVA3_RAINBOW, MODE_FLAG_HAS_SPEED | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
     {1, 10, 6}},
    {{"Color Shift - Heat Orange", NOVA3_HEAT_ORANGE, MODE_FLAG_HAS_SPEED | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
     {1, 10, 6}},
    {{"Color Shift - Frost Blue", NOVA3_FROST_BLUE, MODE_FLAG_HAS_SPEED | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
     {1, 10, 6}},
};
}

/*---------------------------------------------------------*\
| Arctis Nova 3                                             |
\*---------------------------------------------------------*/
RGBController_SteelSeriesArctisNova3::RGBController_SteelSeriesArctisNova3(
    SteelSeriesArctisNova3Controller* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_HEADSET, "SteelSeries Arctis Nova 3 Headset Device")
{
    AppendModes(modes, NOVA3_MODES);
    SetupFixedZones(*this, {{"Nova 3", ZONE_TYPE_LINEAR, {SteelSeriesLED("Right"), SteelSeriesLED("Left")}}});
}

void RGBController_SteelSeriesArctisNova3::DeviceUpdateLEDs()
{
    DeviceUpdateSingleLED(0);
    DeviceUpdateSingleLED(1);
}

void RGBController_SteelSeriesArctisNova3::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

void RGBController_SteelSeriesArctisNova3::DeviceUpdateSingleLED(uint32_t led)
{
    if(led >= colors.size())
    {
        return;
    }
    const auto      index = static_cast<uint8_t>(led);
    const rgb_color color = colors[led];
    const mode&     m     = ActiveMode();
    const auto      speed = static_cast<uint8_t>(m.speed);
    switch(m.value)
    {
    case NOVA3_OFF: controller->SetOff(index); break;
    case NOVA3_DIRECT: controller->SetDirect(index, color); break;
    case NOVA3_BREATHE: controller->SetBreathe(index, color, speed); break;
    case NOVA3_RAINBOW: controller->SetColorShiftRainbow(index, speed); break;
    case NOVA3_HEAT_ORANGE: controller->SetColorShiftHeatOrange(index, speed); break;
    case NOVA3_FROST_BLUE: controller->SetColorShiftFrostBlue(index, speed); break;
    default: break;
    }
}

void RGBController_SteelSeriesArctisNova3::DeviceSaveMode()
{
    controller->Save(0);
    controller->Save(1);
}

/*---------------------------------------------------------*\
| Arctis 5                                                  |
\*---------------------------------------------------------*/
RGBController_SteelSeriesArctis5::RGBController_SteelSeriesArctis5(SteelSeriesArctis5Controller* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_HEADSET, "SteelSeries Arctis 5 Headset Device")
{
    modes.push_back(SingleColorMode("Direct"));
    SetupFixedZones(*this, {{"Left", ZONE_TYPE_SINGLE, {SteelSeriesLED("Left")}},
                            {"Right", ZONE_TYPE_SINGLE, {SteelSeriesLED("Right")}}});
}

void RGBController_SteelSeriesArctis5::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

void RGBController_SteelSeriesArctis5::DeviceUpdateZoneLEDs(uint32_t zone)
{
    if(zone < colors.size())
    {
        controller->SetColor(static_cast<uint8_t>(zone), colors[zone]);
    }
}

void RGBController_SteelSeriesArctis5::DeviceUpdateSingleLED(uint32_t led)
{
    DeviceUpdateZoneLEDs(led);
}

/*---------------------------------------------------------*\
| Siberia 350                                               |
\*---------------------------------------------------------*/
RGBController_SteelSeriesSiberia::RGBController_SteelSeriesSiberia(SteelSeriesSiberiaController* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_HEADSET, "SteelSeries Siberia Device")
{
    modes.push_back(SingleColorMode("Static"));
    SetupFixedZones(*this, {{"Headset", ZONE_TYPE_SINGLE, {SteelSeriesLED("Headset LED")}}});
}

void RGBController_SteelSeriesSiberia::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
}

void RGBController_SteelSeriesSiberia::DeviceUpdateZoneLEDs(uint32_t zone)
{
    if(zone < colors.size())
    {
        const rgb_color c = colors[zone];
        controller->SetColor(RedByte(c), GreenByte(c), BlueByte(c));
    }
}

void RGBController_SteelSeriesSiberia::DeviceUpdateSingleLED(uint32_t led)
{
    DeviceUpdateZoneLEDs(led);
}

void RGBController_SteelSeriesSiberia::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}

/*---------------------------------------------------------*\
| QCK Prism mats                                            |
\*---------------------------------------------------------*/
RGBController_SteelSeriesQCKMat::RGBController_SteelSeriesQCKMat(SteelSeriesQCKMatController* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_MOUSEMAT, "SteelSeries QCK Mat Device")
{
    modes.push_back(SingleColorMode("Direct"));
    SetupFixedZones(*this, {{"Mousemat", ZONE_TYPE_SINGLE, {SteelSeriesLED("Mat Bottom LED"), SteelSeriesLED("Mat Top LED")}}});
}

void RGBController_SteelSeriesQCKMat::DeviceUpdateLEDs()
{
    controller->SetColors(colors);
}

void RGBController_SteelSeriesQCKMat::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
