#include "RGBController_Lenovo4ZoneUSB.h"

#include "Lenovo4ZoneLeds.h"
#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
// The adapter tells its modes apart by index; every value is 0.
enum ModeIndex
{
    MODE_DIRECT,
    MODE_BREATHING,
    MODE_RAINBOW_WAVE,
    MODE_SPECTRUM_CYCLE,
};

constexpr uint32_t BRIGHTNESS_FLAGS = MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR;
constexpr uint32_t RANDOM_FLAGS     = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR;

// Speed and brightness start at 0, below their minimum, until a consumer sets them.
constexpr ModeRange EFFECT_SPEED = {1, 4, 0};
constexpr ModeRange BRIGHTNESS   = {1, 2, 0};

const SpeedModeSpec MODES[] = {
    {{"Direct", 0, BRIGHTNESS_FLAGS, MODE_COLORS_PER_LED}, {}},
    {{"Breathing", 0, BRIGHTNESS_FLAGS | MODE_FLAG_HAS_SPEED, MODE_COLORS_PER_LED}, EFFECT_SPEED},
    {{"Rainbow Wave", 0, RANDOM_FLAGS | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_RANDOM, MODE_DIRECTION_RIGHT},
     EFFECT_SPEED},
    {{"Spectrum Cycle", 0, RANDOM_FLAGS, MODE_COLORS_RANDOM}, EFFECT_SPEED},
};
}

RGBController_Lenovo4ZoneUSB::RGBController_Lenovo4ZoneUSB(Lenovo4ZoneUSBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    type        = DEVICE_TYPE_LAPTOP;
    vendor      = "Lenovo";
    description = "Lenovo 4-Zone device";

    AppendModes(modes, MODES, BRIGHTNESS);
    SetupZones();
}

RGBController_Lenovo4ZoneUSB::~RGBController_Lenovo4ZoneUSB()
{
    Shutdown();
    controller.reset();
}

void RGBController_Lenovo4ZoneUSB::SetupZones()
{
    std::vector<led> zone_leds;
    for(const LenovoLed& entry : Lenovo4ZoneLeds)
    {
        zone_leds.push_back({entry.name, entry.led_id});
    }
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_LINEAR, std::move(zone_leds)}});
}

void RGBController_Lenovo4ZoneUSB::CopyColorsToState()
{
    const std::size_t count = std::min(LENOVO_4ZONE_ZONES, colors.size());
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&state.zone_colors[i * 3], colors[i]);
    }
}

void RGBController_Lenovo4ZoneUSB::DeviceUpdateLEDs()
{
    // Effect, speed, brightness and wave stay as the last mode update left them.
    CopyColorsToState();
    controller->SetLightingState(state);
}

void RGBController_Lenovo4ZoneUSB::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[active_mode];

    // Built afresh, so nothing of an earlier mode (a wave flag) is left over.
    state = Lenovo4ZoneLightingState();
    CopyColorsToState();

    const uint8_t speed = static_cast<uint8_t>(m.speed & 0xFF);
    switch(active_mode)
    {
    case MODE_DIRECT:
        state.effect = Lenovo4ZoneLightingState::EFFECT_STATIC;
        break;
    case MODE_BREATHING:
        state.effect = Lenovo4ZoneLightingState::EFFECT_BREATH;
        state.speed  = speed;
        break;
    case MODE_RAINBOW_WAVE:
        state.effect     = Lenovo4ZoneLightingState::EFFECT_WAVE;
        state.wave_left  = m.direction == MODE_DIRECTION_LEFT ? 1 : 0;
        state.wave_right = m.direction == MODE_DIRECTION_LEFT ? 0 : 1;
        state.speed      = speed;
        break;
    case MODE_SPECTRUM_CYCLE:
        state.effect = Lenovo4ZoneLightingState::EFFECT_SPECTRUM;
        state.speed  = speed;
        break;
    default:
        break;
    }
    state.brightness = static_cast<uint8_t>(m.brightness & 0xFF);
    controller->SetLightingState(state);
}
