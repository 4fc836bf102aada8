#include "RGBController_Ionico.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint16_t KEYBOARD_PID      = 0xCE00;
constexpr uint32_t KEYBOARD_LEDS     = 4;
constexpr uint32_t BAR_LEDS          = 22;
constexpr int32_t  OFF_VALUE         = 0;
constexpr int32_t  DIRECT_VALUE      = 1;
// Direct mode goes to the light bar under its own code.
constexpr uint8_t  BAR_DIRECT_CODE   = 0x33;
constexpr uint32_t DIRECT_COLORS     = 4;
constexpr uint32_t EFFECT_COLORS     = 7;

constexpr uint32_t EFFECT_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR
                                | MODE_FLAG_MANUAL_SAVE;

// Per device: the wave code and the fourth effect.
struct IonicoModel
{
    int32_t  wave_value;
    ModeSpec extra;
};
const IonicoModel KEYBOARD = {3, {"Flashing", 18, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}};
const IonicoModel BAR      = {0x20, {"Raindrops", 10, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC}};

const ModeRanges RANGES = {.speed = {0, 10, 5}, .brightness = {0, 50, 50}};
}

RGBController_Ionico::RGBController_Ionico(IonicoController* controller_ptr) : controller(controller_ptr)
{
    bool keyboard = controller->GetProductID() == KEYBOARD_PID;
    name          = controller->GetDeviceName();
    vendor        = "Pcspecialist";
    description   = name;
    location      = controller->GetDeviceLocation();
    type          = keyboard ? DEVICE_TYPE_KEYBOARD : DEVICE_TYPE_LEDSTRIP;

    const IonicoModel& model   = keyboard ? KEYBOARD : BAR;
    const ModeSpec     specs[] = {
        {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_MANUAL_SAVE, MODE_COLORS_PER_LED},
        {"Breathing", 2, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC},
        {"Wave", model.wave_value, EFFECT_FLAGS, MODE_COLORS_MODE_SPECIFIC},
        model.extra,
        {"Off", OFF_VALUE, 0, MODE_COLORS_NONE},
    };
    AppendModes(modes, specs, RANGES);
    // The colour lists are fixed in size: the user picks none of their count.
    for(mode& m : modes)
    {
        m.colors_min = 0;
        m.colors_max = 0;
        if(m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR)
        {
            m.colors.assign(EFFECT_COLORS, 0);
        }
    }
    modes[0].colors.assign(DIRECT_COLORS, 0);

    SetupZones();
}

RGBController_Ionico::~RGBController_Ionico()
{
    Shutdown();
    controller.reset();
}

void RGBController_Ionico::SetupZones()
{
    if(type == DEVICE_TYPE_KEYBOARD)
    {
        SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, NumberedLEDs("Keyboard Zone ", KEYBOARD_LEDS)}});
    }
    else
    {
        SetupFixedZones(*this, {{"Front Bar", ZONE_TYPE_LINEAR, NumberedLEDs("Bar Led ", BAR_LEDS)}});
    }
}

void RGBController_Ionico::DeviceUpdateLEDs()
{
    controller->SetColors(type, colors, false);
}

void RGBController_Ionico::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_Ionico::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == OFF_VALUE)
    {
        controller->TurnOff();
    }
    else if(m->value == DIRECT_VALUE)
    {
        uint8_t code = type == DEVICE_TYPE_LEDSTRIP ? BAR_DIRECT_CODE : static_cast<uint8_t>(DIRECT_VALUE);
        controller->SetMode(code, 0, static_cast<uint8_t>(m->brightness));
    }
    else
    {
        controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                            static_cast<uint8_t>(m->brightness));
        controller->SetColors(type, m->colors, true);
    }
}

void RGBController_Ionico::DeviceSaveMode()
{
    controller->SaveMode();
}
