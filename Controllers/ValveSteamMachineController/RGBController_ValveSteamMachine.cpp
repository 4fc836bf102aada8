#include "RGBController_ValveSteamMachine.h"

#include "RGBControllerHelpers.h"

#include <cctype>

namespace
{
struct EffectStyle
{
    const char* effect;
    uint32_t    flags;
    uint32_t    color_mode;
};

const EffectStyle STYLES[] = {
    {"off", 0, MODE_COLORS_NONE},
    {"rainbow", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM},
    {"demo", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM},
    {"breath", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"patrol", MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};
// Effects not listed above take their colours from the LEDs, at a fixed pace.
constexpr EffectStyle STILL_STYLE = {"", MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED};

const EffectStyle& StyleOf(const std::string& effect)
{
    for(const EffectStyle& s : STYLES)
    {
        if(effect == s.effect)
        {
            return s;
        }
    }
    return STILL_STYLE;
}

std::string ModeName(std::string effect)
{
    if(effect == "manual")
    {
        return "Direct";
    }
    if(!effect.empty())
    {
        effect[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(effect[0])));
    }
    return effect;
}
}

RGBController_ValveSteamMachine::RGBController_ValveSteamMachine(ValveSteamMachineController* controller_ptr)
    : controller(controller_ptr), effect_names(controller_ptr->GetEffectNames())
{
    name        = controller->GetDeviceName();
    vendor      = "Valve";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "Valve Steam Machine Device";
    location    = controller->GetDeviceLocation();

    mode disabled;
    disabled.name = "Disabled";
    modes.push_back(disabled);

    for(std::size_t i = 0; i < effect_names.size(); i++)
    {
        if(controller->GetEffect() == effect_names[i])
        {
            active_mode = static_cast<int>(i + 1);
        }
        const EffectStyle& style = StyleOf(effect_names[i]);
        mode m;
        m.name           = ModeName(effect_names[i]);
        m.value          = static_cast<int>(i);
        m.flags          = style.flags;
        m.color_mode     = style.color_mode;
        m.speed_min      = ValveSteamMachineController::DELAY_MAX;
        m.speed_max      = 0;
        m.speed          = controller->GetDelay();
        m.brightness_min = 0;
        m.brightness_max = ValveSteamMachineController::BRIGHTNESS_MAX;
        m.brightness     = controller->GetBrightnessScale();
        modes.push_back(m);
    }
    if(!controller->GetEnabled())
    {
        active_mode = 0;
    }

    std::vector<led> bar = NumberedLEDs("Steam Machine LED ", controller->GetLEDCount(), 0);
    for(std::size_t i = 0; i < bar.size(); i++)
    {
        bar[i].value = static_cast<uint32_t>(i);
    }
    SetupFixedZones(*this, {{"Steam Machine LEDs", ZONE_TYPE_LINEAR, std::move(bar)}});
}

RGBController_ValveSteamMachine::~RGBController_ValveSteamMachine()
{
    Shutdown();
    controller.reset();
}

void RGBController_ValveSteamMachine::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < controller->GetLEDCount(); i++)
    {
        DeviceUpdateSingleLED(i);
    }
}

void RGBController_ValveSteamMachine::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_ValveSteamMachine::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < colors.size())
    {
        controller->SetLEDColor(led_idx, colors[led_idx]);
    }
}

void RGBController_ValveSteamMachine::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(active_mode == 0)
    {
        controller->SetEnabled(false);
        return;
    }
    if(!controller->GetEnabled())
    {
        controller->SetEnabled(true);
    }
    const std::size_t effect = static_cast<std::size_t>(active_mode - 1);
    if(effect < effect_names.size())
    {
        controller->SetEffect(effect_names[effect]);
        controller->SetBrightnessScale(m->brightness);
        controller->SetDelay(m->speed);
    }
}
