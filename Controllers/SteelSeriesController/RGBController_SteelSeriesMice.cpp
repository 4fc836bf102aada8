#include "RGBController_SteelSeriesMice.h"

#include "Controllers/Common/ColorBytes.h"

#include <span>

namespace
{
const char* const MOUSE_DESCRIPTION = "SteelSeries Mouse Device";
const ModeRange   FULL_BRIGHTNESS   = {0, 100, 100};

// One mode offered for a hardware effect code of the mouse's description.
struct EffectMode
{
    uint8_t       effect;
    SpeedModeSpec mode;
};

const EffectMode RIVAL3_MODES[] = {
    {STEELSERIES_MOUSE_EFFECT_DIRECT,
     {{"Direct", 4, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE,
       MODE_COLORS_PER_LED}}},
    {STEELSERIES_MOUSE_EFFECT_BREATHING,
     {{"Breathing", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
      {0, 2, 1}}},
    {STEELSERIES_MOUSE_EFFECT_SPECTRUM_CYCLE, {{"Spectrum Cycle", 0, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE}}},
    {STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING, {{"Rainbow Breathing", 5, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE}}},
};

const EffectMode RIVAL5_MODES[] = {
    {STEELSERIES_MOUSE_EFFECT_DIRECT,
     {{"Direct", 4, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}}},
    {STEELSERIES_MOUSE_EFFECT_REACTIVE, {{"Reactive", 7, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC}}},
    {STEELSERIES_MOUSE_EFFECT_RAINBOW, {{"Rainbow", 8, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE}}},
};

// One mode per effect code the mouse lists, in its order; codes without a
// mode are skipped.
std::vector<mode> ModesFor(const steelseries_mouse& info, std::span<const EffectMode> table)
{
    std::vector<mode> out;
    for(uint8_t effect : info.modes)
    {
        for(const EffectMode& row : table)
        {
            if(row.effect == effect)
            {
                out.push_back(MakeMode(row.mode.spec, {.speed = row.mode.speed, .brightness = FULL_BRIGHTNESS}));
            }
        }
    }
    return out;
}

// Whether `i` indexes both an LED and its colour.
bool HasLED(const RGBController& device, uint32_t i)
{
    return i < device.leds.size() && i < device.colors.size();
}
}

/*---------------------------------------------------------*\
| Aerox, Rival 3 and Rival 3 Wireless                       |
\*---------------------------------------------------------*/
RGBController_SteelSeriesRival3::RGBController_SteelSeriesRival3(SteelSeriesMouseController* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_MOUSE, MOUSE_DESCRIPTION)
{
    version                      = controller->GetFirmwareVersion();
    const steelseries_mouse info = controller->GetMouseInfo();
    modes                        = ModesFor(info, RIVAL3_MODES);

    std::vector<FixedZoneSpec> zone_specs;
    for(const steelseries_mouse_led& l : info.leds)
    {
        zone_specs.push_back({l.name, ZONE_TYPE_SINGLE, {SteelSeriesLED(l.name, l.value)}});
    }
    SetupFixedZones(*this, zone_specs);
}

void RGBController_SteelSeriesRival3::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
    DeviceUpdateMode();
}

void RGBController_SteelSeriesRival3::DeviceUpdateZoneLEDs(uint32_t zone)
{
    // Zone i holds LED i.
    DeviceUpdateSingleLED(zone);
}

void RGBController_SteelSeriesRival3::DeviceUpdateSingleLED(uint32_t led)
{
    if(!HasLED(*this, led))
    {
        return;
    }
    const rgb_color c = colors[led];
    controller->SetColor(static_cast<uint8_t>(leds[led].value), RedByte(c), GreenByte(c), BlueByte(c),
                         static_cast<uint8_t>(ActiveMode().brightness));
}

void RGBController_SteelSeriesRival3::DeviceUpdateMode()
{
    // Breathing at speed s is effect 3 - s; the other modes have speed 0.
    const mode& m = ActiveMode();
    controller->SetLightEffect(static_cast<uint8_t>((m.value - static_cast<int32_t>(m.speed)) & 0xFF));
}

void RGBController_SteelSeriesRival3::DeviceSaveMode()
{
    controller->Save();
}

/*---------------------------------------------------------*\
| Rival 5                                                   |
\*---------------------------------------------------------*/
RGBController_SteelSeriesRival5::RGBController_SteelSeriesRival5(SteelSeriesRival5Controller* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_MOUSE, MOUSE_DESCRIPTION)
{
    version                      = controller->GetFirmwareVersion();
    const steelseries_mouse info = controller->GetMouseInfo();
    modes                        = ModesFor(info, RIVAL5_MODES);
    for(mode& m : modes)
    {
        if(m.color_mode == MODE_COLORS_MODE_SPECIFIC)
        {
            m.colors.assign(1, ToRGBColor(0xFF, 0xFF, 0xFF));
        }
    }

    FixedZoneSpec whole{"Whole Mouse", ZONE_TYPE_LINEAR, {}};
    for(const steelseries_mouse_led& l : info.leds)
    {
        whole.leds.push_back(SteelSeriesLED(l.name, l.value));
    }
    SetupFixedZones(*this, {whole});
}

void RGBController_SteelSeriesRival5::DeviceUpdateLEDs()
{
    controller->SetBrightness(static_cast<uint8_t>(ActiveMode().brightness));
    controller->SetColors(colors);
}

void RGBController_SteelSeriesRival5::DeviceUpdateMode()
{
    const mode& m = ActiveMode();
    if(m.name == "Reactive")
    {
        const rgb_color c = ModeColorOrBlack(m, 0);
        controller->SetReactive(true, RedByte(c), GreenByte(c), BlueByte(c));
        return;
    }
    if(m.name == "Rainbow")
    {
        controller->SetRainbow(true);
        return;
    }
    controller->SetReactive(false, 0, 0, 0);
    DeviceUpdateLEDs();
}

/*---------------------------------------------------------*\
| Older Rival mice                                          |
\*---------------------------------------------------------*/
namespace
{
const SpeedModeSpec RIVAL_MODES[] = {
    {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED}},
    {{"Pulsate", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
     {2, 4, 3}},
};

// The zones of each model; an LED's value is the code its colour report carries.
std::vector<FixedZoneSpec> RivalZones(steelseries_type model)
{
    auto single = [](const char* name, uint32_t code) {
        return FixedZoneSpec{name, ZONE_TYPE_SINGLE, {SteelSeriesLED(name, code)}};
    };
    switch(model)
    {
    case STEELSERIES_RIVAL_100: return {single("Logo", 0)};
    case STEELSERIES_RIVAL_300:
    case STEELSERIES_RIVAL_700: return {single("Logo", 0), single("Scroll Wheel", 1)};
    case STEELSERIES_RIVAL_650:
        return {single("Logo", 17), single("Scroll Wheel", 16),
                {"Mouse",
                 ZONE_TYPE_LINEAR,
                 {SteelSeriesLED("Left 1", 18), SteelSeriesLED("Left 2", 20), SteelSeriesLED("Left 3", 22), SteelSeriesLED("Right 1", 19),
                  SteelSeriesLED("Right 2", 21), SteelSeriesLED("Right 3", 23)}}};
    case STEELSERIES_RIVAL_600:
        return {single("Logo", 1), single("Scroll Wheel", 0),
                {"Mouse",
                 ZONE_TYPE_LINEAR,
                 {SteelSeriesLED("Left top", 2), SteelSeriesLED("Left mid", 4), SteelSeriesLED("Left bottom", 6),
                  SteelSeriesLED("Right top", 3), SteelSeriesLED("Right mid", 5), SteelSeriesLED("Right bottom", 7)}}};
    default: return {};
    }
}
}

RGBController_SteelSeriesRival::RGBController_SteelSeriesRival(SteelSeriesRivalController* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "SteelSeries Rival Device")
{
    version = controller->GetFirmwareVersion();
    AppendModes(modes, RIVAL_MODES);
    SetupFixedZones(*this, RivalZones(controller->GetModel()));
}

void RGBController_SteelSeriesRival::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < leds.size(); i++)
    {
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_SteelSeriesRival::DeviceUpdateZoneLEDs(uint32_t zone)
{
    if(zone >= zones.size())
    {
        return;
    }
    for(uint32_t i = 0; i < zones[zone].leds_count; i++)
    {
        DeviceUpdateSingleLED(zones[zone].start_idx + i);
    }
}

void RGBController_SteelSeriesRival::DeviceUpdateSingleLED(uint32_t led)
{
    if(!HasLED(*this, led))
    {
        return;
    }
    const rgb_color c = colors[led];
    controller->SetColor(static_cast<uint8_t>(leds[led].value), RedByte(c), GreenByte(c), BlueByte(c));
}

void RGBController_SteelSeriesRival::DeviceUpdateMode()
{
    // Direct is effect 1 (steady); Pulsate's effect is its speed.
    const mode& m = ActiveMode();
    if(m.value == 0)
    {
        controller->SetLightEffectAll(1);
    }
    else if(m.value == 1)
    {
        controller->SetLightEffectAll(static_cast<uint8_t>(m.speed));
    }
    DeviceUpdateLEDs();
}

void RGBController_SteelSeriesRival::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->Save();
}

/*---------------------------------------------------------*\
| Sensei                                                    |
\*---------------------------------------------------------*/
namespace
{
const SpeedModeSpec SENSEI_MODES[] = {
    {{"Direct", 0, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}},
    {{"Breathing", 1, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {2, 4, 3}},
    {{"Rainbow", 2, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE}, {5, 7, 6}},
};
}

RGBController_SteelSeriesSensei::RGBController_SteelSeriesSensei(SteelSeriesSenseiController* controller_ptr)
    : SteelSeriesAdapter(controller_ptr, DEVICE_TYPE_MOUSE, "SteelSeries Sensei Device")
{
    AppendModes(modes, SENSEI_MODES);
    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {SteelSeriesLED("Logo", 0)}},
                            {"Scroll Wheel", ZONE_TYPE_SINGLE, {SteelSeriesLED("Scroll Wheel", 0)}}});
}

void RGBController_SteelSeriesSensei::DeviceUpdateLEDs()
{
    DeviceUpdateZoneLEDs(0);
    DeviceUpdateZoneLEDs(1);
}

void RGBController_SteelSeriesSensei::DeviceUpdateZoneLEDs(uint32_t zone)
{
    // Zone i holds colour i; the zone index is the report's zone byte.
    if(zone >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[zone];
    const mode&     m = ActiveMode();
    if(m.value == 0)
    {
        controller->SetColor(static_cast<uint8_t>(zone), RedByte(c), GreenByte(c), BlueByte(c));
    }
    else if(m.value == 1 || m.value == 2)
    {
        controller->SetLightEffect(static_cast<uint8_t>(zone), static_cast<uint8_t>(m.value),
                                   static_cast<uint8_t>(m.speed), RedByte(c), GreenByte(c), BlueByte(c));
    }
}

void RGBController_SteelSeriesSensei::DeviceUpdateSingleLED(uint32_t led)
{
    DeviceUpdateZoneLEDs(led);
}

void RGBController_SteelSeriesSensei::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
}
