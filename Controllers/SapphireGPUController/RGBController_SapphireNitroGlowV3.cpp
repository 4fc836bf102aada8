#include "RGBController_SapphireNitroGlowV3.h"

#include "RGBControllerHelpers.h"

namespace
{
// One mode and, for an effect with a speed, its speed range.
// Some ranges run downwards (minimum above maximum), as the chip counts.
struct NitroGlowV3Mode
{
    ModeSpec  spec;
    ModeRange speed;
};

const NitroGlowV3Mode NITRO_GLOW_V3_MODES[] = {
    {{"Static", RGBController_SapphireNitroGlowV3::MODE_STATIC, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Rainbow Wave", RGBController_SapphireNitroGlowV3::MODE_RAINBOW_WAVE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {10, 250, 0}},
    {{"Runway", RGBController_SapphireNitroGlowV3::MODE_RUNWAY, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {5, 50, 0}},
    {{"Spectrum Cycle", RGBController_SapphireNitroGlowV3::MODE_SPECTRUM_CYCLE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {30, 1, 0}},
    {{"Serial", RGBController_SapphireNitroGlowV3::MODE_SERIAL, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {255, 5, 0}},
    {{"External Control", RGBController_SapphireNitroGlowV3::MODE_EXTERNAL_CONTROL, 0, MODE_COLORS_NONE}, {}},
    {{"Off", RGBController_SapphireNitroGlowV3::MODE_OFF, 0, MODE_COLORS_NONE}, {}},
};

uint8_t LowByte(int value)
{
    return static_cast<uint8_t>(value & 0xFF);
}
}

RGBController_SapphireNitroGlowV3::RGBController_SapphireNitroGlowV3(SapphireNitroGlowV3Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Sapphire";
    description = "Sapphire Nitro Glow V3 Device";
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_GPU;

    for(const NitroGlowV3Mode& m : NITRO_GLOW_V3_MODES)
    {
        modes.push_back(MakeMode(m.spec, {.speed = m.speed}));
    }
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
    ReadState();
}

RGBController_SapphireNitroGlowV3::~RGBController_SapphireNitroGlowV3()
{
    Shutdown();
    controller.reset();
}

int RGBController_SapphireNitroGlowV3::ModeIndexOf(int32_t value) const
{
    for(size_t i = 0; i < modes.size(); i++)
    {
        if(modes[i].value == value)
        {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void RGBController_SapphireNitroGlowV3::ReadState()
{
    modes[ModeIndexOf(MODE_RAINBOW_WAVE)].speed   = LowByte(controller->GetRainbowWaveSpeed());
    modes[ModeIndexOf(MODE_RUNWAY)].speed         = LowByte(controller->GetRunwaySpeed());
    modes[ModeIndexOf(MODE_SPECTRUM_CYCLE)].speed = LowByte(controller->GetSpectrumCycleSpeed());
    modes[ModeIndexOf(MODE_SERIAL)].speed         = LowByte(controller->GetSerialSpeed());

    // Read in the chip's order, and kept in the order the colour is written:
    // red 0x1A, green 0x1B, blue 0x1C.
    uint8_t green = LowByte(controller->GetGreen());
    uint8_t blue  = LowByte(controller->GetBlue());
    uint8_t red   = LowByte(controller->GetRed());
    colors[0]     = ToRGBColor(red, green, blue);

    // A failed read counts as "External Control" too.
    if(LowByte(controller->GetExternalControl()) != 0)
    {
        active_mode = ModeIndexOf(MODE_EXTERNAL_CONTROL);
        return;
    }
    uint8_t effect = LowByte(controller->GetMode());
    switch(effect)
    {
    case MODE_RAINBOW_WAVE:
    case MODE_RUNWAY:
    case MODE_SPECTRUM_CYCLE:
    case MODE_SERIAL:
        active_mode = ModeIndexOf(effect);
        break;
    case MODE_OFF:
        active_mode = ModeIndexOf(MODE_OFF);
        colors[0]   = 0;
        break;
    default:
        active_mode = ModeIndexOf(MODE_STATIC);
        break;
    }
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(RGBGetRValue(colors[0]), RGBGetGValue(colors[0]), RGBGetBValue(colors[0]));
    }
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    switch(m->value)
    {
    case MODE_RAINBOW_WAVE:
        controller->SetExternalControl(false);
        controller->SetRainbowWaveSpeed(LowByte(static_cast<int>(m->speed)));
        break;
    case MODE_RUNWAY:
        controller->SetExternalControl(false);
        controller->SetRunwaySpeed(LowByte(static_cast<int>(m->speed)));
        break;
    case MODE_SPECTRUM_CYCLE:
        controller->SetExternalControl(false);
        controller->SetSpectrumCycleSpeed(LowByte(static_cast<int>(m->speed)));
        break;
    case MODE_SERIAL:
        controller->SetExternalControl(false);
        controller->SetSerialSpeed(LowByte(static_cast<int>(m->speed)));
        break;
    case MODE_STATIC:
        controller->SetExternalControl(false);
        break;
    case MODE_OFF:
        controller->SetExternalControl(false);
        controller->SetColor(0, 0, 0);
        break;
    case MODE_EXTERNAL_CONTROL:
        controller->SetExternalControl(true);
        return;
    default:
        return;
    }
    controller->SetMode(LowByte(m->value));
}
