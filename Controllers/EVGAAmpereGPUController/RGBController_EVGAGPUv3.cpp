#include "RGBController_EVGAGPUv3.h"

#include "RGBControllerHelpers.h"

#include <algorithm>
#include <string>

namespace
{
using Chip = EVGAGPUv3Controller;

constexpr uint32_t SAVED            = MODE_FLAG_MANUAL_SAVE;
constexpr uint32_t SPEED_BRIGHTNESS = MODE_FLAG_HAS_SPEED | MODE_FLAG_HAS_BRIGHTNESS | SAVED;

// The card's slow end is the larger speed value: it goes to the card as it is.
constexpr ModeRange SLOW_EFFECT  = {20000, 1000, 5000};
constexpr ModeRange FAST_EFFECT  = {328, 10, 40};
constexpr ModeRange STAR_EFFECT  = {10000, 500, 2000};
constexpr ModeRange NO_SPEED     = {};
constexpr ModeRange BRIGHTNESS   = {0, 255, 255};

// In mode-index order: the index is the card's mode number.
const SpeedModeSpec AMPERE_MODES[] = {
    {{"Off", Chip::MODE_OFF, SAVED, MODE_COLORS_NONE}, NO_SPEED},
    // Direct takes one colour (the range only, no slots) without mode-specific colours.
    {{"Direct", Chip::MODE_STATIC, MODE_FLAG_HAS_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR | SAVED,
      MODE_COLORS_PER_LED, 0, 1, 0, 1, true},
     NO_SPEED},
    {{"Breathing", Chip::MODE_BREATHING, SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
      MODE_COLORS_MODE_SPECIFIC, 0, 2, 1, 1},
     SLOW_EFFECT},
    {{"Spectrum Cycle", Chip::MODE_SPECTRUM_CYCLE, SPEED_BRIGHTNESS, MODE_COLORS_NONE}, SLOW_EFFECT},
    {{"Color Cycle", Chip::MODE_COLOR_CYCLE, SPEED_BRIGHTNESS | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR,
      MODE_COLORS_MODE_SPECIFIC, 0, 7, 2, 2},
     SLOW_EFFECT},
    {{"Rainbow Wave", Chip::MODE_RAINBOW_WAVE, SPEED_BRIGHTNESS, MODE_COLORS_NONE}, SLOW_EFFECT},
    {{"Wave", Chip::MODE_WAVE, SPEED_BRIGHTNESS | MODE_FLAG_HAS_PER_LED_COLOR, MODE_COLORS_PER_LED}, FAST_EFFECT},
    {{"Star", Chip::MODE_STAR, SPEED_BRIGHTNESS | MODE_FLAG_HAS_RANDOM_COLOR, MODE_COLORS_NONE}, STAR_EFFECT},
    {{"Color Stack", Chip::MODE_COLOR_STACK,
      SPEED_BRIGHTNESS | MODE_FLAG_HAS_DIRECTION_LR | MODE_FLAG_HAS_MODE_SPECIFIC_COLOR, MODE_COLORS_MODE_SPECIFIC, 0,
      7, 2, 2},
     FAST_EFFECT},
};

const char* const ZONE_NAMES[Chip::ZONE_COUNT] = {"Front Logo", "End plate Logo", "Back Logo", "Addressable Header"};
}

RGBController_EVGAGPUv3::RGBController_EVGAGPUv3(EVGAGPUv3Controller* controller_ptr)
    : I2CCardAdapter(controller_ptr, "EVGA", "EVGA Ampere RGB GPU Device")
{
    version = controller->GetFirmwareVersion();
    AppendModes(modes, AMPERE_MODES, BRIGHTNESS);

    SetupZones();
    ReadActiveMode();
}

RGBController_EVGAGPUv3::~RGBController_EVGAGPUv3()
{
    Shutdown();
}

void RGBController_EVGAGPUv3::SetupZones()
{
    controller->ReadZoneInfo();
    std::vector<FixedZoneSpec> specs;
    for(uint8_t z = 0; z < Chip::ZONE_COUNT; z++)
    {
        if(controller->zone_led_count[z] > 0)
        {
            specs.push_back({ZONE_NAMES[z], ZONE_TYPE_SINGLE, {{ZONE_NAMES[z], 0}}});
            zone_index_list.push_back(z);
        }
    }
    SetupFixedZones(*this, specs);
}

// The card's state becomes the device's: zone 0's mode for the whole card,
// each zone's colour, and the mode's colours, speed, brightness and direction.
void RGBController_EVGAGPUv3::ReadActiveMode()
{
    const uint8_t m = controller->GetZoneMode(0);
    // A mode byte the list does not hold leaves the card at "Off".
    if(m == Chip::MODE_OFF || m >= modes.size())
    {
        return;
    }
    active_mode  = m;
    mode& active = modes[m];
    for(size_t i = 0; i < zone_index_list.size(); i++)
    {
        EVGAGPUv3ZoneConfig config = controller->ReadZoneConfig(zone_index_list[i], m);
        colors[i]                  = config.colors[0];
        if(active.color_mode == MODE_COLORS_MODE_SPECIFIC && i == 0)
        {
            for(size_t j = 0; j < config.num_colors; j++)
            {
                if(j < active.colors.size())
                {
                    active.colors[j] = config.colors[j];
                }
                else
                {
                    active.colors.push_back(config.colors[j]);
                }
            }
        }
        active.speed      = config.speed;
        active.brightness = config.brightness;
        active.direction  = config.direction;
    }
}

void RGBController_EVGAGPUv3::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // A configured size is not held to leds_max: saturate before the byte cast, so 300 asks for the most, not 44.
    controller->ResizeARGBHeader(static_cast<uint8_t>(std::min<uint32_t>(zones[zone_idx].leds_count, 0xFF)));
}

void RGBController_EVGAGPUv3::DeviceUpdateLEDs()
{
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    EVGAGPUv3ZoneConfig config;
    config.brightness = static_cast<uint8_t>(m->brightness & 0xFF);
    config.speed      = static_cast<uint16_t>(m->speed & 0xFFFF);
    config.direction  = static_cast<uint8_t>(m->direction & 0xFF);
    // Never more than the record's seven slots.
    const size_t mode_colors = std::min(m->colors.size(), EVGAGPUv3ZoneConfig::MAX_COLORS);
    config.num_colors        = static_cast<uint8_t>(mode_colors);

    for(size_t i = 0; i < zone_index_list.size() && i < colors.size(); i++)
    {
        EVGAGPUv3ZoneConfig zone_config = config;
        zone_config.colors[0]           = colors[i];
        if(m->color_mode == MODE_COLORS_MODE_SPECIFIC && mode_colors > 0)
        {
            std::copy_n(m->colors.begin(), mode_colors, zone_config.colors.begin());
        }
        controller->SetZoneConfig(zone_index_list[i], static_cast<uint8_t>(m->value & 0xFF), zone_config);
    }
}

void RGBController_EVGAGPUv3::DeviceUpdateMode()
{
    DeviceUpdateLEDs();
    const mode* m = ActiveModeOf(*this);
    if(!m)
    {
        return;
    }
    const uint8_t v = static_cast<uint8_t>(m->value & 0xFF);
    controller->SetAllModes(v, v, v, v, 1);
}

void RGBController_EVGAGPUv3::DeviceSaveMode()
{
    controller->SaveConfig();
}
