#include "RGBController_PowerColorRedDevilV1.h"

#include "RedDevilModes.h"

namespace
{
constexpr uint32_t SPECIFIC = RED_DEVIL_ANIMATED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR;

const ModeSpec V1_MODES[] = {
    {"Off", 0, RED_DEVIL_SAVE, MODE_COLORS_NONE},
    {"Static", 1, RED_DEVIL_PER_LED, MODE_COLORS_PER_LED},
    {"Breathing", 2, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Neon", 3, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Blink", 4, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Double Blink", 5, RED_DEVIL_ANIMATED_PER_LED, MODE_COLORS_PER_LED},
    {"Color Shift", 6, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
    {"Meteor", 7, SPECIFIC, MODE_COLORS_MODE_SPECIFIC},
    {"Ripple", 8, SPECIFIC, MODE_COLORS_MODE_SPECIFIC},
    {"Seven Colors", 9, RED_DEVIL_ANIMATED, MODE_COLORS_NONE},
};
const ModeSpec SYNC_MODE[] = {{"Sync with Motherboard", RED_DEVIL_MODE_SYNC, RED_DEVIL_SAVE, MODE_COLORS_NONE}};
constexpr ModeRanges RANGES = {.speed = {100, 0, 50}, .brightness = {0, 255, 255}};
}

RGBController_PowerColorRedDevilV1::RGBController_PowerColorRedDevilV1(PowerColorRedDevilV1Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "PowerColor", "PowerColor Red Devil GPU Device")
{
    AppendModes(modes, V1_MODES, RANGES);
    if(controller->has_sync)
    {
        AppendModes(modes, SYNC_MODE, RANGES);
    }
    SetupFixedZones(*this, {{"GPU", ZONE_TYPE_SINGLE, {{"GPU", 0}}}});

    // A mode number no mode carries leaves "Off" and reads nothing more.
    RedDevilModeConfig config = controller->GetMode();
    int                found  = ModeIndexOfValue(modes, config.mode);
    if(found < 0)
    {
        return;
    }
    active_mode = found;
    if(config.mode == 0)
    {
        return;
    }
    mode& m      = modes[found];
    m.brightness = config.brightness;
    m.speed      = config.speed;
    if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty())
    {
        m.colors[0] = controller->GetModeColor();
    }
    else
    {
        colors[0] = controller->GetLEDColor();
    }
}

RGBController_PowerColorRedDevilV1::~RGBController_PowerColorRedDevilV1()
{
    Shutdown();
}

void RGBController_PowerColorRedDevilV1::DeviceUpdateLEDs()
{
    controller->SetLEDColorAll(colors.empty() ? 0 : colors[0]);
}

void RGBController_PowerColorRedDevilV1::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < colors.size())
    {
        controller->SetLEDColor(led_idx, colors[led_idx]);
    }
}

void RGBController_PowerColorRedDevilV1::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && !m->colors.empty() && m->colors[0] != 0)
    {
        controller->SetModeColor(m->colors[0]);
    }
    controller->SetMode(RedDevilConfigOf(*m));
}
