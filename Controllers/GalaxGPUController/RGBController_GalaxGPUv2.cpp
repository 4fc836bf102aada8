#include "RGBController_GalaxGPUv2.h"

#include "Controllers/Common/I2CHelpers.h"
#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t SPEED_BRIGHTNESS_COLOR = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS
                                          | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE;

const ModeSpec GALAX_V2_MODES[] = {
    {"Direct", RGBController_GalaxGPUv2::MODE_DIRECT, SPEED_BRIGHTNESS_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", RGBController_GalaxGPUv2::MODE_BREATHING, SPEED_BRIGHTNESS_COLOR, MODE_COLORS_PER_LED},
    {"Rainbow", RGBController_GalaxGPUv2::MODE_RAINBOW,
     MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"External Sync", RGBController_GalaxGPUv2::MODE_EXTERNAL_SYNC, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
    {"Off", RGBController_GalaxGPUv2::MODE_OFF, MODE_FLAG_MANUAL_SAVE, MODE_COLORS_NONE},
};

constexpr ModeRanges GALAX_V2_RANGES = {.speed = {0, 9, 0}, .brightness = {1, 3, 0}};

// How the card encodes each mode, by mode value.
struct EffectCode
{
    bool    sync;
    uint8_t effect;
};

constexpr EffectCode EFFECT_CODES[] = {
    {false, GalaxGPUv2Controller::EFFECT_STATIC},
    {false, GalaxGPUv2Controller::EFFECT_BREATHING},
    {false, GalaxGPUv2Controller::EFFECT_RAINBOW},
    {true, GalaxGPUv2Controller::EFFECT_STATIC},
    {false, GalaxGPUv2Controller::EFFECT_OFF},
};

int ModeOfCard(int sync, int effect)
{
    if(sync == 1)
    {
        return RGBController_GalaxGPUv2::MODE_EXTERNAL_SYNC;
    }
    switch(effect)
    {
    case GalaxGPUv2Controller::EFFECT_BREATHING: return RGBController_GalaxGPUv2::MODE_BREATHING;
    case GalaxGPUv2Controller::EFFECT_RAINBOW:   return RGBController_GalaxGPUv2::MODE_RAINBOW;
    case GalaxGPUv2Controller::EFFECT_OFF:       return RGBController_GalaxGPUv2::MODE_OFF;
    default:                                     return RGBController_GalaxGPUv2::MODE_DIRECT;
    }
}
}

RGBController_GalaxGPUv2::RGBController_GalaxGPUv2(GalaxGPUv2Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "GALAX", "GALAX RTX 40+ GPU")
{
    AppendModes(modes, GALAX_V2_MODES, GALAX_V2_RANGES);
    // "Direct" keeps the speed flag with a single speed.
    modes[MODE_DIRECT].speed_max = 0;

    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU", 0}}}});
    // Red, green, blue: the order the card is read in.
    uint8_t red   = controller->GetLEDRed();
    uint8_t green = controller->GetLEDGreen();
    uint8_t blue  = controller->GetLEDBlue();
    colors[0]     = ToRGBColor(red, green, blue);

    int effect  = controller->GetMode();
    int sync    = controller->GetSync();
    active_mode = ModeOfCard(LowByte(sync), LowByte(effect));
    // Stored as read, unchecked against the ranges.
    modes[active_mode].brightness = LowByte(controller->GetBrightness());
    modes[active_mode].speed      = LowByte(controller->GetSpeed());
}

RGBController_GalaxGPUv2::~RGBController_GalaxGPUv2()
{
    Shutdown();
}

void RGBController_GalaxGPUv2::DeviceUpdateLEDs()
{
    for(rgb_color color : colors)
    {
        controller->SetLEDColors(RGBGetRValue(color), RGBGetGValue(color), RGBGetBValue(color));
    }
}

void RGBController_GalaxGPUv2::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    bool       known = m->value >= 0 && m->value < static_cast<int32_t>(std::size(EFFECT_CODES));
    EffectCode code  = EFFECT_CODES[known ? m->value : MODE_DIRECT];
    controller->SetSync(code.sync);
    controller->SetMode(code.effect);
    controller->SetSpeed(LowByte(static_cast<int>(m->speed)));
    controller->SetBrightness(LowByte(static_cast<int>(m->brightness)));
}

void RGBController_GalaxGPUv2::DeviceSaveMode()
{
    DeviceUpdateMode();
    controller->SaveMode();
}
