#include "RGBController_LogitechLightspeed.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <array>
#include <string>

namespace
{
// Effect ids of the RGB effects features.
constexpr uint32_t EFFECT_DISABLED = 0;
constexpr uint32_t EFFECT_STATIC   = 1;
constexpr uint32_t EFFECT_SPECTRUM = 3;
constexpr uint32_t EFFECT_BREATHE  = 10;

constexpr uint32_t SPEED_SLOW        = 200;
constexpr uint32_t SPEED_FAST        = 10;
constexpr uint32_t SPEED_DEFAULT     = 50;
constexpr uint32_t BRIGHTNESS_MIN    = 1;
constexpr uint32_t BRIGHTNESS_MAX    = 100;

const std::array<const char*, 12> LOCATION_NAMES = {
    "Unknown",   "Primary",   "Logo",        "Left",       "Right",      "Combined",
    "Group One", "Group Two", "Group Three", "Group Four", "Group Five", "Group Six",
};

device_type TypeOf(uint8_t hidpp_type)
{
    switch(hidpp_type)
    {
    case 0:
        return DEVICE_TYPE_KEYBOARD;
    case 3:
        return DEVICE_TYPE_MOUSE;
    case 4:
        return DEVICE_TYPE_MOUSEMAT;
    case 8:
        return DEVICE_TYPE_HEADSET;
    default:
        LOG_INFO("Logitech device type not known: %i", hidpp_type);
        return DEVICE_TYPE_UNKNOWN;
    }
}

mode EffectMode(const char* name, int32_t value, uint32_t flags, uint32_t color_mode)
{
    mode m;
    m.name       = name;
    m.value      = value;
    m.flags      = flags;
    m.color_mode = color_mode;
    if(flags & MODE_FLAG_HAS_SPEED)
    {
        m.speed_min = SPEED_SLOW;
        m.speed_max = SPEED_FAST;
        m.speed     = SPEED_DEFAULT;
    }
    if(flags & MODE_FLAG_HAS_BRIGHTNESS)
    {
        m.brightness_min = BRIGHTNESS_MIN;
        m.brightness_max = BRIGHTNESS_MAX;
        m.brightness     = BRIGHTNESS_MAX;
    }
    return m;
}
}

RGBController_LogitechLightspeed::RGBController_LogitechLightspeed(LogitechLightspeedController* controller_ptr)
    : controller(controller_ptr)
{
    LogitechHIDPPDevice& device    = *controller->device;
    const bool           connected = device.IsConnected();

    modes.push_back(EffectMode("Off", 0, 0, MODE_COLORS_NONE));

    vendor   = "Logitech";
    location = controller->GetDeviceLocation();
    serial   = controller->GetSerialString();

    if(!connected)
    {
        name        = "Idle Lightspeed Device";
        type        = DEVICE_TYPE_UNKNOWN;
        description = "Idle Logitech Wireless Lightspeed Device";
        return;
    }

    name        = device.name;
    description = "Logitech Wireless Lightspeed Device";
    type        = TypeOf(device.device_type);

    // Counted first: reading LED 0 of a record without LEDs would add an empty one.
    const int led_count = device.GetLEDCount();
    if(led_count > 0)
    {
        AddEffectModes();
    }
    SetupZones(led_count);
}

RGBController_LogitechLightspeed::~RGBController_LogitechLightspeed()
{
    Shutdown();
    controller.reset();
}

void RGBController_LogitechLightspeed::AddEffectModes()
{
    const LogitechHIDPPLed first = controller->device->GetLED(0);
    for(size_t i = 0; i < first.effects.size(); i++)
    {
        const int32_t  value = static_cast<int32_t>(i);
        const uint32_t id    = first.effects[i].effect_id;
        switch(id)
        {
        case EFFECT_DISABLED:
            break;
        case EFFECT_STATIC:
            modes.push_back(EffectMode("Direct", value, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED));
            modes.push_back(EffectMode("Static", value, MODE_FLAG_HAS_PER_LED_COLOR | MODE_FLAG_HAS_BRIGHTNESS,
                                       MODE_COLORS_PER_LED));
            LOG_DEBUG("[%s] Adding %s & %s modes at index - %02i", name.c_str(), "Direct", "Static", value);
            break;
        case EFFECT_SPECTRUM:
            modes.push_back(EffectMode("Spectrum Cycle", value, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS,
                                       MODE_COLORS_NONE));
            LOG_DEBUG("[%s] Adding %s mode at index - %02i", name.c_str(), "Spectrum Cycle", value);
            break;
        case EFFECT_BREATHE:
            modes.push_back(EffectMode("Breathing", value,
                                       MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR,
                                       MODE_COLORS_PER_LED));
            LOG_DEBUG("[%s] Adding %s mode at index - %02i", name.c_str(), "Breathing", value);
            break;
        default:
            LOG_WARNING("[%s] Effect at index - %02i not added: Value %04X unrecognised", name.c_str(), value, id);
            break;
        }
    }
}

void RGBController_LogitechLightspeed::SetupZones(int count)
{
    LogitechHIDPPDevice& device = *controller->device;
    LOG_DEBUG("[%s] Setting up %d LEDs", name.c_str(), count);

    std::vector<FixedZoneSpec> specs;
    for(int z = 0; z < count; z++)
    {
        const uint16_t code = device.GetLED(static_cast<uint8_t>(z)).location;
        std::string    zone_name;
        std::string    led_name;
        if(code < LOCATION_NAMES.size())
        {
            zone_name = std::string(LOCATION_NAMES[code]) + " Zone";
            led_name  = std::string(LOCATION_NAMES[code]) + " LED";
        }
        else
        {
            zone_name = "Zone " + std::to_string(z);
            led_name  = "LED " + std::to_string(z);
        }
        led l;
        l.name  = led_name;
        l.value = static_cast<uint32_t>(z);
        specs.push_back({zone_name, ZONE_TYPE_SINGLE, {l}});
    }
    SetupFixedZones(*this, specs);
}

void RGBController_LogitechLightspeed::DeviceUpdateLEDs()
{
    for(const led& l : leds)
    {
        DeviceUpdateZoneLEDs(l.value);
    }
}

void RGBController_LogitechLightspeed::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* m = ActiveModeOf(*this);
    if(!m || zone_idx >= colors.size())
    {
        return;
    }
    const rgb_color c = colors[zone_idx];
    controller->SetZoneEffect(static_cast<uint8_t>(m->value & 0xFF), static_cast<uint16_t>(m->speed & 0xFFFF),
                              static_cast<uint8_t>(zone_idx), RedByte(c), GreenByte(c), BlueByte(c),
                              static_cast<uint8_t>(m->brightness & 0xFF));
}

void RGBController_LogitechLightspeed::DeviceUpdateSingleLED(uint32_t led_idx)
{
    DeviceUpdateZoneLEDs(led_idx);
}

void RGBController_LogitechLightspeed::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    controller->device->SetDirectMode(m && m->name == "Direct" ? 1 : 0);
    DeviceUpdateLEDs();
}
