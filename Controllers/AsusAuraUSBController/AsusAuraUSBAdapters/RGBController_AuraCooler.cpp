#include "RGBController_AuraCooler.h"

#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/AsusAuraRyuoAIOController.h"
#include "Controllers/AsusAuraUSBController/AsusROGStrixLCController/AsusROGStrixLCController.h"
#include "LogManager.h"
#include "RGBControllerHelpers.h"

#include <utility>

namespace
{
enum CoolerMode : int32_t
{
    COOLER_STATIC         = 0x01,
    COOLER_BREATHING      = 0x02,
    COOLER_FLASHING       = 0x03,
    COOLER_SPECTRUM       = 0x04,
    COOLER_RAINBOW        = 0x05,
    COOLER_FLASH_AND_DASH = 0x0A,
    COOLER_DIRECT         = 0xFF,
};

const ModeSpec MODES[] = {
    {"Direct", COOLER_DIRECT, MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED},
    {"Static", COOLER_STATIC, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", COOLER_BREATHING, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC},
    {"Flashing", COOLER_FLASHING, MODE_FLAG_HAS_MODE_SPECIFIC_COLOR | MODE_FLAG_HAS_SPEED, MODE_COLORS_MODE_SPECIFIC},
    {"Spectrum", COOLER_SPECTRUM, MODE_FLAG_HAS_SPEED, MODE_COLORS_NONE},
    {"Rainbow", COOLER_RAINBOW, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE},
    {"Flash and Dash", COOLER_FLASH_AND_DASH, MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_DIRECTION_LR, MODE_COLORS_NONE},
};

// The cooler counts speed down: 4 is the slowest, 0 the fastest. The
// brightness range is filled in for the effects with a speed, though none
// offers brightness.
const ModeRanges RANGES = {.speed = {4, 0, 2}};
const ModeRange  BRIGHTNESS = {0, 255, 255};
}

template <class Controller>
RGBController_AuraCooler<Controller>::RGBController_AuraCooler(Controller* controller_ptr, std::string cooler_description)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    vendor      = "ASUS";
    type        = DEVICE_TYPE_COOLER;
    description = std::move(cooler_description);
    location    = controller->GetDeviceLocation();

    AppendModes(modes, MODES, RANGES);
    for(mode& m : modes)
    {
        if(m.flags & MODE_FLAG_HAS_SPEED)
        {
            m.brightness_min = BRIGHTNESS.min;
            m.brightness_max = BRIGHTNESS.max;
            m.brightness     = BRIGHTNESS.value;
        }
    }

    SetupZones();
}

template <class Controller>
RGBController_AuraCooler<Controller>::~RGBController_AuraCooler()
{
    Shutdown();
    controller.reset();
}

template <class Controller>
void RGBController_AuraCooler<Controller>::SetupZones()
{
    const std::vector<AuraChannel>& channels = controller->GetChannels();
    LOG_DEBUG("[%s] - Get channel count: %i", name.c_str(), static_cast<int>(controller->GetChannelCount()));

    zones.clear();
    leds.clear();
    zones.resize(channels.size());
    LOG_DEBUG("[%s] - Creating Zones and LEDs", name.c_str());
    for(std::size_t i = 0; i < channels.size(); i++)
    {
        const AuraChannel& ch = channels[i];
        LOG_INFO("[%s] %s Zone %i - Header Count %i LED Count %i FX %02X Direct %02X", name.c_str(),
                 ch.kind == AURA_CHANNEL_FIXED ? "Fixed" : "Addressable", static_cast<int>(i), ch.header_count,
                 ch.led_count, ch.fx_channel, ch.direct_channel);

        zone& z      = zones[i];
        z.name       = name + " Zone " + std::to_string(i);
        z.type       = ZONE_TYPE_LINEAR;
        z.leds_count = ch.led_count;
        z.leds_min   = ch.led_count;
        z.leds_max   = ch.led_count;
        for(uint32_t j = 0; j < ch.led_count; j++)
        {
            led l;
            l.name  = z.name + " LED " + std::to_string(j);
            l.value = j;
            leds.push_back(l);
        }
    }
    LOG_DEBUG("[%s] - Device zones and LEDs set", name.c_str());
    SetupColors();
}

template <class Controller>
void RGBController_AuraCooler<Controller>::DeviceUpdateLEDs()
{
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        DeviceUpdateZoneLEDs(i);
    }
}

template <class Controller>
void RGBController_AuraCooler<Controller>::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    controller->SetLEDsDirect(z.colors, static_cast<uint8_t>(z.leds_count));
}

template <class Controller>
void RGBController_AuraCooler<Controller>::DeviceUpdateSingleLED(uint32_t led_idx)
{
    for(uint32_t i = 0; i < zones.size(); i++)
    {
        const zone& z = zones[i];
        if(led_idx >= z.start_idx && led_idx < z.start_idx + z.leds_count)
        {
            DeviceUpdateZoneLEDs(i);
            return;
        }
    }
}

template <class Controller>
void RGBController_AuraCooler<Controller>::DeviceUpdateMode()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    rgb_color color = m->color_mode == MODE_COLORS_MODE_SPECIFIC ? ModeColorOrBlack(*m, 0) : 0;
    controller->SetMode(static_cast<uint8_t>(m->value), static_cast<uint8_t>(m->speed),
                        static_cast<uint8_t>(m->direction), color);
}

template class RGBController_AuraCooler<AsusAuraRyuoAIOController>;
template class RGBController_AuraCooler<AsusROGStrixLCController>;
