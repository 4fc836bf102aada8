#include "RGBController_SapphireNitroGlowV3.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
using Controller = SapphireNitroGlowV3Controller;

// One mode and, for an effect with a speed, its speed register and range.
// Some ranges run downwards (minimum above maximum), as the chip counts.
struct NitroGlowV3Mode
{
    ModeSpec  spec;
    ModeRange speed;
    uint8_t   speed_register = 0;
};

const NitroGlowV3Mode NITRO_GLOW_V3_MODES[] = {
    {{"Static", RGBController_SapphireNitroGlowV3::MODE_STATIC, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, {}},
    {{"Rainbow Wave", RGBController_SapphireNitroGlowV3::MODE_RAINBOW_WAVE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {10, 250, 0}, Controller::REG_RAINBOW_SPEED},
    {{"Runway", RGBController_SapphireNitroGlowV3::MODE_RUNWAY, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {5, 50, 0}, Controller::REG_RUNWAY_SPEED},
    {{"Spectrum Cycle", RGBController_SapphireNitroGlowV3::MODE_SPECTRUM_CYCLE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {30, 1, 0}, Controller::REG_SPECTRUM_SPEED},
    {{"Serial", RGBController_SapphireNitroGlowV3::MODE_SERIAL, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
     {255, 5, 0}, Controller::REG_SERIAL_SPEED},
    {{"External Control", RGBController_SapphireNitroGlowV3::MODE_EXTERNAL_CONTROL, 0, MODE_COLORS_NONE}, {}},
    {{"Off", RGBController_SapphireNitroGlowV3::MODE_OFF, 0, MODE_COLORS_NONE}, {}},
};
}

RGBController_SapphireNitroGlowV3::RGBController_SapphireNitroGlowV3(SapphireNitroGlowV3Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Sapphire", "Sapphire Nitro Glow V3 Device")
{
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
}

void RGBController_SapphireNitroGlowV3::ReadState()
{
    // The speeds are read at start in table order; modes follow the table.
    for(size_t i = 0; i < std::size(NITRO_GLOW_V3_MODES); i++)
    {
        if(NITRO_GLOW_V3_MODES[i].speed_register != 0)
        {
            modes[i].speed = controller->ReadRegisterByte(NITRO_GLOW_V3_MODES[i].speed_register);
        }
    }

    // Read in the chip's order, and kept in the order the colour is written:
    // red 0x1A, green 0x1B, blue 0x1C.
    uint8_t green = controller->ReadRegisterByte(Controller::REG_GREEN);
    uint8_t blue  = controller->ReadRegisterByte(Controller::REG_BLUE);
    uint8_t red   = controller->ReadRegisterByte(Controller::REG_RED);
    colors[0]     = ToRGBColor(red, green, blue);

    // A failed read counts as "External Control" too.
    if(controller->ReadRegisterByte(Controller::REG_EXTERNAL_CONTROL) != 0)
    {
        active_mode = ModeIndexOfValue(modes, MODE_EXTERNAL_CONTROL, 0);
        return;
    }
    uint8_t effect = controller->ReadRegisterByte(Controller::REG_MODE);
    switch(effect)
    {
    case MODE_RAINBOW_WAVE:
    case MODE_RUNWAY:
    case MODE_SPECTRUM_CYCLE:
    case MODE_SERIAL:
        active_mode = ModeIndexOfValue(modes, effect, 0);
        break;
    case MODE_OFF:
        active_mode = ModeIndexOfValue(modes, MODE_OFF, 0);
        colors[0]   = 0;
        break;
    default:
        active_mode = ModeIndexOfValue(modes, MODE_STATIC, 0);
        break;
    }
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(colors[0]);
    }
}

void RGBController_SapphireNitroGlowV3::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == MODE_EXTERNAL_CONTROL)
    {
        controller->WriteRegister(Controller::REG_EXTERNAL_CONTROL, 1);
        return;
    }
    const NitroGlowV3Mode& row = NITRO_GLOW_V3_MODES[active_mode];
    controller->WriteRegister(Controller::REG_EXTERNAL_CONTROL, 0);
    if(row.speed_register != 0)
    {
        controller->WriteRegister(row.speed_register, LowByte(static_cast<int>(m->speed)));
    }
    if(m->value == MODE_OFF)
    {
        controller->SetColor(0);
    }
    controller->WriteRegister(Controller::REG_MODE, LowByte(m->value));
}
