#include "RGBController_LogitechG213.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
// "Direct" is ours: the keyboard has no such effect, its regions are set one by one.
constexpr int32_t DIRECT_VALUE = 0xFFFF;

const ModeSpec MODES[] = {
    {"Direct", DIRECT_VALUE, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", LogitechG213Controller::MODE_OFF, 0, MODE_COLORS_NONE},
    {"Cycle", LogitechG213Controller::MODE_CYCLE, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Wave", LogitechG213Controller::MODE_WAVE,
     MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_DIRECTION_UD, MODE_COLORS_NONE,
     MODE_DIRECTION_LEFT},
    {"Breathing", LogitechG213Controller::MODE_BREATHING, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
     MODE_COLORS_MODE_SPECIFIC},
};

// Larger is slower: the minimum is the slowest speed.
constexpr ModeRanges RANGES = {.speed = {.min = 200, .max = 10, .value = 50}};

uint8_t DirectionCode(uint32_t direction)
{
    switch(direction)
    {
    case MODE_DIRECTION_LEFT:
        return LogitechG213Controller::DIRECTION_LEFT;
    case MODE_DIRECTION_RIGHT:
        return LogitechG213Controller::DIRECTION_RIGHT;
    case MODE_DIRECTION_UP:
        return LogitechG213Controller::DIRECTION_UP;
    case MODE_DIRECTION_DOWN:
        return LogitechG213Controller::DIRECTION_DOWN;
    default:
        return LogitechG213Controller::DIRECTION_NONE;
    }
}
}

RGBController_LogitechG213::RGBController_LogitechG213(LogitechG213Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_KEYBOARD;
    description = "Logitech G213 Keyboard Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    // An LED's value is its region on the wire.
    SetupFixedZones(*this, {{"Keyboard",
                             ZONE_TYPE_LINEAR,
                             {{"Left Area", 1},
                              {"Middle Area", 2},
                              {"Right Area", 3},
                              {"Arrow and Homekeys", 4},
                              {"Numpad", 5}}}});
}

RGBController_LogitechG213::~RGBController_LogitechG213()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechG213::DeviceUpdateLEDs()
{
    for(uint32_t led_idx = 0; led_idx < leds.size(); led_idx++)
    {
        DeviceUpdateSingleLED(led_idx);
    }
}

void RGBController_LogitechG213::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    // Every LED of the zone in its own colour: no region number stands for a
    // whole zone.
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    for(uint32_t i = 0; i < z.leds_count; i++)
    {
        DeviceUpdateSingleLED(z.start_idx + i);
    }
}

void RGBController_LogitechG213::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[led_idx];
    controller->SetDirect(static_cast<uint8_t>(leds[led_idx].value), RedByte(c), GreenByte(c), BlueByte(c));
}

void RGBController_LogitechG213::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == DIRECT_VALUE)
    {
        RequestLEDsUpdate();
        return;
    }
    const rgb_color c = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint16_t>(m->speed & 0xFFFF),
                        DirectionCode(m->direction), RedByte(c), GreenByte(c), BlueByte(c));
}
