#include "RGBController_Luxafor.h"

#include "RGBControllerHelpers.h"

namespace
{
// The LED id that addresses every LED at once.
constexpr uint8_t ALL_LEDS = 0xFF;

// A mode's value: the command in bits 0-7, the pattern number in bits 8-15.
constexpr int32_t Pattern(int32_t n)
{
    return (n << 8) | LuxaforController::CMD_PATTERN;
}

const ModeSpec MODES[] = {
    {"Direct", LuxaforController::CMD_COLOR, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Traffic Lights", Pattern(1), 0, MODE_COLORS_NONE},
    {"Pattern 2", Pattern(2), 0, MODE_COLORS_NONE},
    {"Pattern 3", Pattern(3), 0, MODE_COLORS_NONE},
    {"Pattern 4", Pattern(4), 0, MODE_COLORS_NONE},
    {"Police", Pattern(5), 0, MODE_COLORS_NONE},
    {"Pattern 6", Pattern(6), 0, MODE_COLORS_NONE},
    {"Pattern 7", Pattern(7), 0, MODE_COLORS_NONE},
    {"Pattern 8", Pattern(8), 0, MODE_COLORS_NONE},
};

uint8_t CommandOf(const mode& m)
{
    return static_cast<uint8_t>(m.value & 0xFF);
}
}

RGBController_Luxafor::RGBController_Luxafor(LuxaforController* controller_ptr) : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Luxafor";
    type        = DEVICE_TYPE_ACCESSORY;
    description = "Luxafor Device";
    location    = controller->GetDeviceLocation();
    serial      = controller->GetSerialString();

    AppendModes(modes, MODES, {});
    // An LED's value is its id on the wire.
    SetupFixedZones(*this, {{"Flag", ZONE_TYPE_SINGLE, {{"Flag LED", 1}, {"Flag LED", 2}, {"Flag LED", 3}}},
                            {"Rear", ZONE_TYPE_SINGLE, {{"Rear LED", 4}, {"Rear LED", 5}, {"Rear LED", 6}}}});
}

RGBController_Luxafor::~RGBController_Luxafor()
{
    Shutdown();
    controller.reset();
}

void RGBController_Luxafor::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_Luxafor::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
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

void RGBController_Luxafor::DeviceUpdateSingleLED(uint32_t led_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || m->color_mode != MODE_COLORS_PER_LED || led_idx >= colors.size() || led_idx >= leds.size())
    {
        return;
    }
    rgb_color c = colors[led_idx];
    controller->SendPacket(CommandOf(*m), static_cast<uint8_t>(leds[led_idx].value), static_cast<uint8_t>(RGBGetRValue(c)),
                           static_cast<uint8_t>(RGBGetGValue(c)), static_cast<uint8_t>(RGBGetBValue(c)), 0);
}

void RGBController_Luxafor::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    if(m->color_mode == MODE_COLORS_NONE)
    {
        controller->SendPacket(CommandOf(*m), ALL_LEDS, 0, 0, 0, static_cast<uint8_t>((m->value >> 8) & 0xFF));
    }
    else if(m->color_mode == MODE_COLORS_PER_LED)
    {
        DeviceUpdateLEDs();
    }
}
