#include "RGBController_SapphireNitroGlowV1.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
// Mode values are the chip's effect codes and the mode indices.
const ModeSpec NITRO_GLOW_V1_MODES[] = {
    {"Sapphire Blue", 0, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Rainbow Wave", 1, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"PCB Temperature", 2, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Fan Speed", 3, MODE_FLAG_HAS_BRIGHTNESS, MODE_COLORS_NONE},
    {"Static", 4, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", 5, 0, MODE_COLORS_NONE},
};

// The chip counts brightness downwards: 2 is the dimmest step, 0 the brightest.
constexpr ModeRanges NITRO_GLOW_V1_RANGES = {.brightness = {2, 0, 0}};

using Controller = SapphireNitroGlowV1Controller;
}

RGBController_SapphireNitroGlowV1::RGBController_SapphireNitroGlowV1(SapphireNitroGlowV1Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Sapphire", "Sapphire Nitro Glow V1 Device")
{
    AppendModes(modes, NITRO_GLOW_V1_MODES, NITRO_GLOW_V1_RANGES);
    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});

    uint8_t blue  = controller->ReadRegisterByte(Controller::REG_BLUE);
    uint8_t green = controller->ReadRegisterByte(Controller::REG_GREEN);
    uint8_t red   = controller->ReadRegisterByte(Controller::REG_RED);
    colors[0]     = ToRGBColor(red, green, blue);

    // 0 and anything unknown (a failed read too) show as "Sapphire Blue".
    uint8_t effect = controller->ReadRegisterByte(Controller::REG_MODE);
    active_mode    = effect < modes.size() ? effect : 0;
    modes[active_mode].brightness = controller->ReadRegisterByte(Controller::REG_BRIGHTNESS);
}

RGBController_SapphireNitroGlowV1::~RGBController_SapphireNitroGlowV1()
{
    Shutdown();
}

void RGBController_SapphireNitroGlowV1::DeviceUpdateLEDs()
{
    if(!colors.empty())
    {
        controller->SetColor(colors[0]);
    }
}

void RGBController_SapphireNitroGlowV1::DeviceUpdateMode()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        controller->WriteRegister(Controller::REG_MODE, LowByte(m->value));
        controller->WriteRegister(Controller::REG_BRIGHTNESS, LowByte(static_cast<int>(m->brightness)));
    }
}
