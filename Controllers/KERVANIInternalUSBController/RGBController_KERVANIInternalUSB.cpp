#include "RGBController_KERVANIInternalUSB.h"

#include "KERVANIZoneSetup.h"
#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr uint32_t  ZONE_COUNT          = KERVANIInternalUSBController::CHANNEL_COUNT;
constexpr uint8_t   DEFAULT_SPEED       = 128;
constexpr uint8_t   DEFAULT_BRIGHTNESS  = 255;
constexpr rgb_color DEFAULT_COLOR       = 0xFFFFFF;
using V1                                = KERVANIInternalUSBController;

// Mode index 0 is Off, so a fresh device shows nothing until a mode is chosen.
const ModeSpec MODES[] = {
    {"Off",       V1::MODE_OFF,       0x00, MODE_COLORS_NONE},
    {"Static",    V1::MODE_STATIC,    0x40, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", V1::MODE_BREATHING, 0x51, MODE_COLORS_MODE_SPECIFIC},
    {"Strobe",    V1::MODE_STROBE,    0x51, MODE_COLORS_MODE_SPECIFIC},
    {"Cycling",   V1::MODE_CYCLING,   0x11, MODE_COLORS_NONE},
    {"Random",    V1::MODE_RANDOM,    0x11, MODE_COLORS_NONE},
    {"Wave",      V1::MODE_WAVE,      0x01, MODE_COLORS_NONE},
    {"Water",     V1::MODE_WATER,     0x13, MODE_COLORS_NONE, MODE_DIRECTION_RIGHT},
    {"Direct",    V1::MODE_DIRECT,    0x20, MODE_COLORS_PER_LED},
};

uint8_t WireDirection(const mode& m)
{
    return (m.flags & MODE_FLAG_HAS_DIRECTION_LR) ? KERVANIWireDirection(m.direction) : 0;
}

uint8_t ChannelOfZone(uint32_t zone_idx)
{
    return static_cast<uint8_t>(zone_idx + 1);
}
}

RGBController_KERVANIInternalUSB::RGBController_KERVANIInternalUSB(KERVANIInternalUSBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    location    = controller->GetLocation();
    version     = controller->GetFirmwareVersion();
    vendor      = "KERVANI";
    description = "KERVANI USB ARGB Device";
    type        = DEVICE_TYPE_MOTHERBOARD;

    SetupModes();
    SetupZones();
}

RGBController_KERVANIInternalUSB::~RGBController_KERVANIInternalUSB()
{
    Shutdown();
    controller.reset();
}

void RGBController_KERVANIInternalUSB::SetupModes()
{
    AppendModes(modes, MODES, KERVANI_MODE_RANGES);
}

void RGBController_KERVANIInternalUSB::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < ZONE_COUNT; zone_idx++)
    {
        specs.push_back({.name      = "Addressable RGB Header " + std::to_string(zone_idx + 1),
                         .leds_max  = KERVANIInternalUSBController::MAX_LEDS_PER_CHANNEL,
                         .led_value = zone_idx});
    }
    SetupLinearZones(*this, specs);
}

void RGBController_KERVANIInternalUSB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    uint32_t count = std::min<uint32_t>(zones[zone_idx].leds_count, KERVANIInternalUSBController::MAX_LEDS_PER_CHANNEL);
    controller->SetChannelLedCount(static_cast<uint8_t>(count), ChannelOfZone(zone_idx));
    SetupZones();
}

void RGBController_KERVANIInternalUSB::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < ZONE_COUNT; zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_KERVANIInternalUSB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // An empty zone has no colours but still sends its (empty) colour report.
    static const rgb_color no_colors[1] = {0};
    const zone&            z            = zones[zone_idx];
    controller->SetChannelColors(z.colors ? z.colors : no_colors, z.colors ? z.leds_count : 0, ChannelOfZone(zone_idx));
}

void RGBController_KERVANIInternalUSB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size())
    {
        return;
    }
    DeviceUpdateZoneLEDs(leds[led_idx].value);
}

void RGBController_KERVANIInternalUSB::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m = modes[static_cast<std::size_t>(active_mode)];
    if(m.value == KERVANIInternalUSBController::MODE_DIRECT)
    {
        DeviceUpdateLEDs();
        return;
    }

    rgb_color color      = (m.flags & MODE_FLAG_HAS_MODE_SPECIFIC_COLOR) && !m.colors.empty() ? m.colors[0] : DEFAULT_COLOR;
    uint8_t   speed      = (m.flags & MODE_FLAG_HAS_SPEED) ? static_cast<uint8_t>(m.speed) : DEFAULT_SPEED;
    uint8_t   brightness = (m.flags & MODE_FLAG_HAS_BRIGHTNESS) ? static_cast<uint8_t>(m.brightness) : DEFAULT_BRIGHTNESS;
    uint8_t   direction  = WireDirection(m);

    for(uint8_t channel = 1; channel <= KERVANIInternalUSBController::CHANNEL_COUNT; channel++)
    {
        controller->SetChannelMode(channel, static_cast<uint8_t>(m.value), color, speed, brightness, direction);
    }
}
