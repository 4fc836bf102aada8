#include "RGBController_LogitechG203L.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
using C = LogitechG203LController;

constexpr uint32_t SPEED_FLAGS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS;

// Larger is slower: the minimum is the slowest speed. Speed modes start
// halfway, inside the range.
constexpr ModeRanges RANGES = {.speed      = {.min = 20000, .max = 1000, .value = 10000},
                               .brightness = {.min = 0, .max = 20, .value = 20}};

const ModeSpec MODES[] = {
    {"Direct", C::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Off", C::MODE_OFF, 0, MODE_COLORS_NONE},
    {"Static", C::MODE_STATIC, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Cycle", C::MODE_CYCLE, SPEED_FLAGS, MODE_COLORS_NONE},
    {"Breathing", C::MODE_BREATHING, SPEED_FLAGS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Wave", C::MODE_WAVE, SPEED_FLAGS | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE, MODE_DIRECTION_LEFT},
    {"Colormixing", C::MODE_COLORMIXING, SPEED_FLAGS, MODE_COLORS_NONE},
};
}

RGBController_LogitechG203L::RGBController_LogitechG203L(LogitechG203LController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_MOUSE;
    description = "Logitech Mouse Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, RANGES);
    // An LED's value is its id on the wire.
    SetupFixedZones(*this, {{"Mouse Zone",
                             ZONE_TYPE_LINEAR,
                             {{"Mouse Left", C::LED_LEFT}, {"Mouse Center", C::LED_CENTER}, {"Mouse Right", C::LED_RIGHT}}}});
}

RGBController_LogitechG203L::~RGBController_LogitechG203L()
{
    Shutdown();
    controller.reset();
}

// Every colour report goes out twice.
void RGBController_LogitechG203L::DeviceUpdateLEDs()
{
    controller->SetDirectLEDs(colors);
    controller->SetDirectLEDs(colors);
}

void RGBController_LogitechG203L::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG203L::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size() || led_idx >= colors.size())
    {
        return;
    }
    const uint8_t   id = static_cast<uint8_t>(leds[led_idx].value);
    const rgb_color c  = colors[led_idx];
    controller->SetDirectLED(id, RedByte(c), GreenByte(c), BlueByte(c));
    controller->SetDirectLED(id, RedByte(c), GreenByte(c), BlueByte(c));
}

void RGBController_LogitechG203L::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->value == C::MODE_DIRECT)
    {
        controller->SetDirectLEDs(colors);
        return;
    }
    const rgb_color color     = (m->color_mode & 0x2) ? ModeColorOrBlack(*m, 0) : 0;
    const uint8_t   direction = (m->flags & MODE_FLAG_HAS_DIRECTION_LR) ? static_cast<uint8_t>(m->direction) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint16_t>(m->speed),
                        static_cast<uint8_t>(m->brightness & 0xFF), direction, RedByte(color), GreenByte(color),
                        BlueByte(color));
}
