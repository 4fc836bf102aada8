/*
 * Presents the headset as an RGB device with two single-LED zones and the modes Off and Direct.
 * Every update hook ends in the same loop, which sends one colour report per LED with the active
 * mode's byte; a mode change first switches each zone on or off.
 */
#include "RGBController_LogitechG933.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

namespace
{
// "Off" keeps per-LED colours: its zone reports still carry them.
const ModeSpec MODES[] = {
    {"Off", LogitechG933Controller::MODE_OFF, 0, MODE_COLORS_PER_LED},
    {"Direct", LogitechG933Controller::MODE_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
};

// Without an active mode the byte falls back to MODE_OFF, so DeviceUpdateMode() then switches the
// zones off.
uint8_t ModeByte(const mode* m)
{
    return m ? static_cast<uint8_t>(m->value & 0xFF) : uint8_t{LogitechG933Controller::MODE_OFF};
}
}

RGBController_LogitechG933::RGBController_LogitechG933(LogitechG933Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "Logitech";
    type        = DEVICE_TYPE_HEADSET;
    description = "Logitech G933 Lightsync Headset";
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, {});
    // An LED's value is its zone on the wire.
    SetupFixedZones(*this, {{"Logo", ZONE_TYPE_SINGLE, {{"Logo", LogitechG933Controller::ZONE_LOGO}}},
                            {"LED Strip", ZONE_TYPE_SINGLE, {{"Led Strip", LogitechG933Controller::ZONE_STRIP}}}});
}

RGBController_LogitechG933::~RGBController_LogitechG933()
{
    // Has to run while the controller still exists, because the update hooks dereference it
    // without a check.
    Shutdown();
    controller.reset();
}

void RGBController_LogitechG933::DeviceUpdateLEDs()
{
    const uint8_t mode_byte = ModeByte(ActiveModeOf(*this));
    // Bounded by both lists: LEDs without a colour entry are left unsent.
    for(uint32_t led_idx = 0; led_idx < leds.size() && led_idx < colors.size(); led_idx++)
    {
        const rgb_color c = colors[led_idx];
        controller->SetZoneColor(static_cast<uint8_t>(leds[led_idx].value), mode_byte, RedByte(c), GreenByte(c),
                                 BlueByte(c));
    }
}

void RGBController_LogitechG933::DeviceUpdateZoneLEDs(uint32_t /*zone_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG933::DeviceUpdateSingleLED(uint32_t /*led_idx*/)
{
    DeviceUpdateLEDs();
}

void RGBController_LogitechG933::DeviceUpdateMode()
{
    const bool off = ModeByte(ActiveModeOf(*this)) == LogitechG933Controller::MODE_OFF;
    for(const led& l : leds)
    {
        const uint8_t zone_byte = static_cast<uint8_t>(l.value);
        if(off)
        {
            controller->SetOffMode(zone_byte);
        }
        else
        {
            controller->SetDirectMode(zone_byte);
        }
    }
    // Colours follow the switch even when off, with MODE_OFF as their mode byte.
    DeviceUpdateLEDs();
}
