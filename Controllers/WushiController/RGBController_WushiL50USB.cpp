#include "RGBController_WushiL50USB.h"

#include "RGBControllerHelpers.h"

namespace
{
constexpr std::size_t ZONES        = 4;
constexpr std::size_t STATE_EFFECT = 0;
constexpr std::size_t STATE_SPEED  = 1;
constexpr std::size_t STATE_BRIGHT = 2;
constexpr std::size_t STATE_ZONE1  = 3;
constexpr std::size_t STATE_LEFT   = 15;
constexpr std::size_t STATE_RIGHT  = 16;

const WushiL50State INITIAL_STATE = {0x01, 0x01, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                     0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};

const ModeSpec MODES[] = {
    {"Direct", 1, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Breathing", 3, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Rainbow Wave", 4, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_RANDOM_COLOR,
     MODE_COLORS_RANDOM},
    {"Spectrum Cycle", 6, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_RANDOM},
    {"Race Cycle", 8, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_RANDOM_COLOR,
     MODE_COLORS_RANDOM},
    {"Stacking", 10,
     MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR,
     MODE_COLORS_RANDOM},
};
const ModeRanges RANGES = {.speed = {1, 4, 3}, .brightness = {1, 2, 2}};

uint8_t Byte(uint32_t v)
{
    return static_cast<uint8_t>(v);
}
}

RGBController_WushiL50USB::RGBController_WushiL50USB(WushiL50USBController* controller_ptr)
    : controller(controller_ptr), state(INITIAL_STATE)
{
    name        = controller->GetName();
    vendor      = "Wushi";
    type        = DEVICE_TYPE_ACCESSORY;
    description = "Wushi L50 device";
    location    = controller->GetLocation();
    serial      = controller->GetSerial();

    AppendModes(modes, MODES, RANGES);
    SetupFixedZones(*this, {{"Dock", ZONE_TYPE_SINGLE, NumberedLEDs("Dock Zone ", ZONES)}});
}

RGBController_WushiL50USB::~RGBController_WushiL50USB()
{
    Shutdown();
    controller.reset();
}

void RGBController_WushiL50USB::CopyColors(const mode& m)
{
    if(m.color_mode == MODE_COLORS_PER_LED)
    {
        for(std::size_t z = 0; z < ZONES; z++)
        {
            const rgb_color c = z < colors.size() ? colors[z] : 0;
            state[STATE_ZONE1 + 3 * z]     = Byte(RGBGetRValue(c));
            state[STATE_ZONE1 + 3 * z + 1] = Byte(RGBGetGValue(c));
            state[STATE_ZONE1 + 3 * z + 2] = Byte(RGBGetBValue(c));
        }
        state[STATE_RIGHT] = 0;
    }
    else if(m.color_mode == MODE_COLORS_MODE_SPECIFIC && !m.colors.empty())
    {
        state[STATE_ZONE1]     = Byte(RGBGetRValue(m.colors[0]));
        state[STATE_ZONE1 + 1] = Byte(RGBGetGValue(m.colors[0]));
        state[STATE_ZONE1 + 2] = Byte(RGBGetBValue(m.colors[0]));
    }
}

void RGBController_WushiL50USB::DeviceUpdateLEDs()
{
    if(const mode* m = ActiveModeOf(*this))
    {
        CopyColors(*m);
    }
    controller->SetState(state);
}

void RGBController_WushiL50USB::DeviceUpdateZoneLEDs(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_WushiL50USB::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateLEDs();
}

void RGBController_WushiL50USB::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    state[STATE_EFFECT] = 0x01;
    state[STATE_SPEED]  = 0x01;
    state[STATE_BRIGHT] = 0x01;
    state[STATE_LEFT]   = 0x00;
    state[STATE_RIGHT]  = 0x00;

    state[STATE_EFFECT] = Byte(m->value);
    CopyColors(*m);
    if(m->flags & MODE_FLAG_HAS_DIRECTION_LR)
    {
        state[STATE_LEFT]  = m->direction == MODE_DIRECTION_LEFT ? 1 : 0;
        state[STATE_RIGHT] = m->direction == MODE_DIRECTION_LEFT ? 0 : 1;
    }
    if(m->flags & MODE_FLAG_HAS_SPEED)
    {
        state[STATE_SPEED] = Byte(m->speed);
    }
    if(m->flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        state[STATE_BRIGHT] = Byte(m->brightness);
    }
    controller->SetState(state);
}
