#include "RGBController_PalitGPUv2.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t LR = MODE_FLAG_HAS_DIRECTION_LR;

// Ranges as the card takes them, min above max where it counts down. The
// "Breathing" speed and "Direct" brightness start outside their ranges and
// go out unchanged until the user sets them.
const SpeedModeSpec PALIT_V2_MODES[] = {
    {{"Off", RGBController_PalitGPUv2::MODE_OFF, 0, MODE_COLORS_NONE}, {}},
    {{"Direct", RGBController_PalitGPUv2::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
      MODE_COLORS_PER_LED},
     {}},
    {{"Breathing", RGBController_PalitGPUv2::MODE_BREATHING, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
      MODE_COLORS_MODE_SPECIFIC, 0, 2, 2, 2},
     {4900, 10, 0}},
    {{"Spectrum Cycle", RGBController_PalitGPUv2::MODE_SPECTRUM_CYCLE, MODE_FLAG_HAS_SPEED | LR, MODE_COLORS_NONE,
      MODE_DIRECTION_LEFT},
     {100, 0, 3}},
    {{"Strobe", RGBController_PalitGPUv2::MODE_STROBE, MODE_FLAG_HAS_SPEED | LR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
      MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 1, 1},
     {15, 0, 0}},
};

constexpr uint32_t DIRECT_BRIGHTNESS_MAX     = 100;
constexpr uint32_t DIRECT_BRIGHTNESS_DEFAULT = 255;

// The static colour effect every LED update puts the card in.
constexpr uint8_t STATIC_EFFECT    = 0;
constexpr uint8_t STATIC_SPEED     = 2;
constexpr uint8_t EFFECT_SPECTRUM  = 1;
constexpr uint8_t EFFECT_STROBE    = 2;
constexpr uint8_t SLOT_STROBE      = 2;
}

RGBController_PalitGPUv2::RGBController_PalitGPUv2(PalitGPUv2Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "Palit", "Palit GPU V2 Device")
{
    AppendModes(modes, PALIT_V2_MODES);
    modes[MODE_DIRECT].brightness_max = DIRECT_BRIGHTNESS_MAX;
    modes[MODE_DIRECT].brightness     = DIRECT_BRIGHTNESS_DEFAULT;

    SetupFixedZones(*this, {{"GPU Zone", ZONE_TYPE_SINGLE, {{"GPU LED", 0}}}});
    uint8_t red   = LowByte(controller->GetRed());
    uint8_t green = LowByte(controller->GetGreen());
    uint8_t blue  = LowByte(controller->GetBlue());
    colors[0]     = ToRGBColor(red, green, blue);
    active_mode   = MODE_OFF;
}

RGBController_PalitGPUv2::~RGBController_PalitGPUv2()
{
    Shutdown();
}

void RGBController_PalitGPUv2::DeviceUpdateLEDs()
{
    for(rgb_color color : colors)
    {
        controller->SetColorSlot(RedByte(color), GreenByte(color), BlueByte(color), 0);
        controller->SetEffect(STATIC_EFFECT, STATIC_SPEED, PalitGPUv2Controller::CONTROL_ON);
    }
}

void RGBController_PalitGPUv2::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    uint8_t speed     = static_cast<uint8_t>(m->speed);
    uint8_t direction = static_cast<uint8_t>(m->direction);
    switch(m->value)
    {
    case MODE_OFF:
        controller->TurnOff();
        break;
    case MODE_DIRECT:
    {
        rgb_color c = colors.empty() ? 0 : colors[0];
        controller->SetDirect(RedByte(c), GreenByte(c), BlueByte(c), static_cast<uint8_t>(m->brightness));
        break;
    }
    case MODE_BREATHING:
    {
        controller->SetBreathingSpeed(static_cast<uint16_t>(m->speed));
        for(uint8_t slot = 0; slot < 2; slot++)
        {
            rgb_color c = ModeColorOrBlack(*m, slot);
            controller->SetColorSlot(RedByte(c), GreenByte(c), BlueByte(c), slot);
        }
        controller->SetEffect(STATIC_EFFECT, STATIC_SPEED, PalitGPUv2Controller::CONTROL_BREATHING);
        break;
    }
    case MODE_SPECTRUM_CYCLE:
        controller->SetEffect(EFFECT_SPECTRUM, speed, PalitGPUv2Controller::CONTROL_ON);
        controller->SetDirection(direction);
        break;
    case MODE_STROBE:
    {
        rgb_color c = ModeColorOrBlack(*m, 0);
        controller->SetColorSlot(RedByte(c), GreenByte(c), BlueByte(c), SLOT_STROBE);
        controller->SetEffect(EFFECT_STROBE, speed, PalitGPUv2Controller::CONTROL_ON);
        controller->SetDirection(direction);
        break;
    }
    default:
        break;
    }
}
