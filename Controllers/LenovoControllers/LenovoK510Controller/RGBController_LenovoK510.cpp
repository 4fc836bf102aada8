#include "RGBController_LenovoK510.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr uint32_t FLAGS_SPEED_LR_COLOR = 0x2D3;
constexpr uint32_t FLAGS_SPEED_COLOR    = 0x2D1;
constexpr uint32_t FLAGS_COLOR          = 0x2D0;
constexpr uint32_t FLAGS_SPEED_RANDOM   = 0x291;
constexpr uint32_t FLAGS_SPEED          = 0x211;
constexpr uint32_t FLAGS_SPEED_UD       = 0x215;
constexpr uint32_t FLAGS_PLAIN          = 0x210;
constexpr uint32_t FLAGS_SPEED_LR       = 0x213;

// The keyboard counts speed downwards: 4 is the slowest.
constexpr ModeRange SPEED{.min = 4, .max = 0, .value = 2};
constexpr ModeRange NO_SPEED{};
constexpr ModeRange BRIGHTNESS{.min = 0, .max = 2, .value = 2};

// One colour entry, which the colour-count setter cannot change (0 to 0).
constexpr ModeSpec Colored(const char* name, int32_t value, uint32_t flags)
{
    return {name, value, flags, MODE_COLORS_RANDOM, MODE_DIRECTION_LEFT, 0, 1, 0};
}

constexpr ModeSpec Plain(const char* name, int32_t value, uint32_t flags, uint32_t color_mode = MODE_COLORS_NONE)
{
    return {name, value, flags, color_mode, MODE_DIRECTION_LEFT, 0, 0, 0};
}

// The list index is the effect value minus 1.
const SpeedModeSpec MODES[] = {
    {Colored("Corrugated", 1, FLAGS_SPEED_LR_COLOR), SPEED},
    {Colored("Cloud", 2, FLAGS_SPEED_LR_COLOR), SPEED},
    {Colored("Serpentine", 3, FLAGS_SPEED_LR_COLOR), SPEED},
    {Plain("Spectrum Cycle", 4, FLAGS_SPEED), SPEED},
    {Colored("Breathing", 5, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Static", 6, FLAGS_COLOR), NO_SPEED},
    {Colored("Reaction", 7, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Ripples", 8, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Traverse", 9, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Stars", 10, FLAGS_SPEED_COLOR), SPEED},
    {Plain("Flowers", 11, FLAGS_SPEED_RANDOM, MODE_COLORS_RANDOM), SPEED},
    {Plain("Rainbow Wave", 12, FLAGS_SPEED_UD), SPEED},
    {Colored("Wave", 13, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Cartoon", 14, FLAGS_SPEED_COLOR), SPEED},
    {Colored("Rain", 15, FLAGS_SPEED_COLOR), SPEED},
    {Plain("Scan", 16, FLAGS_PLAIN), NO_SPEED},
    // Has the speed flag, but the keyboard takes no speed for it.
    {Plain("Surmount", 17, FLAGS_SPEED), NO_SPEED},
    {Plain("Speed", 18, FLAGS_SPEED_LR), SPEED},
};
}

RGBController_LenovoK510::RGBController_LenovoK510(LenovoK510Controller* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Lenovo";
    description = "Lenovo Legion K510 Mini Pro";
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_KEYBOARD;

    AppendModes(modes, MODES, BRIGHTNESS);
    SetupZones();
    TakeCurrentMode(controller->GetCurrentMode());
}

RGBController_LenovoK510::~RGBController_LenovoK510()
{
    Shutdown();
    controller.reset();
}

void RGBController_LenovoK510::SetupZones()
{
    SetupFixedZones(*this, {{"Keyboard", ZONE_TYPE_SINGLE, {{"Keyboard", 0}}}});
}

// Runs before anything can ask for an update, so the index is stored as it is
// and nothing is sent back to the keyboard.
void RGBController_LenovoK510::TakeCurrentMode(const mode& state)
{
    int idx = ModeIndexOfValue(modes, state.value);
    if(idx < 0)
    {
        return;
    }
    mode& m      = modes[idx];
    m.brightness = state.brightness;
    m.speed      = state.speed;
    m.color_mode = state.color_mode;
    colors[0]    = ModeColorOrBlack(state, 0);
    if(m.flags & MODE_FLAG_HAS_DIRECTION_LR)
    {
        m.direction = state.direction == 0 ? MODE_DIRECTION_RIGHT : MODE_DIRECTION_LEFT;
    }
    else if(m.flags & MODE_FLAG_HAS_DIRECTION_UD)
    {
        m.direction = state.direction != 0 ? MODE_DIRECTION_UP : MODE_DIRECTION_DOWN;
    }
    active_mode = idx;
}

void RGBController_LenovoK510::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    controller->SetMode(m->color_mode, ModeColorOrBlack(*m, 0), static_cast<uint8_t>(m->value), m->brightness,
                        m->speed, m->direction);
}
