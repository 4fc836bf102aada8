#include "RGBController_KERVANIInternalUSB.h"

#include "KERVANIZoneSetup.h"

#include <algorithm>

namespace
{
constexpr uint32_t  ZONE_COUNT          = KERVANIInternalUSBController::CHANNEL_COUNT;
constexpr uint32_t  FIRST_SETUP_FLAGS   = 0x3E;    // size, name, type, matrix map and segments configurable
constexpr uint8_t   DEFAULT_SPEED       = 128;
constexpr uint8_t   DEFAULT_BRIGHTNESS  = 255;
constexpr rgb_color DEFAULT_COLOR       = 0xFFFFFF;

struct ModeRecord
{
    const char* name;
    int32_t     value;
    uint32_t    flags;
    bool        ranged;        // speed and brightness 0-255 with 128 and 255 to start
    uint32_t    color_slots;
    uint32_t    direction;
    uint32_t    color_mode;
};

// Mode index 0 is Off, so a fresh device shows nothing until a mode is chosen.
const ModeRecord MODES[] = {
    {"Off",       KERVANIInternalUSBController::MODE_OFF,       0x00, false, 0, 0,                    MODE_COLORS_NONE},
    {"Static",    KERVANIInternalUSBController::MODE_STATIC,    0x40, false, 1, 0,                    MODE_COLORS_MODE_SPECIFIC},
    {"Breathing", KERVANIInternalUSBController::MODE_BREATHING, 0x51, true,  1, 0,                    MODE_COLORS_MODE_SPECIFIC},
    {"Strobe",    KERVANIInternalUSBController::MODE_STROBE,    0x51, true,  1, 0,                    MODE_COLORS_MODE_SPECIFIC},
    {"Cycling",   KERVANIInternalUSBController::MODE_CYCLING,   0x11, true,  0, 0,                    MODE_COLORS_NONE},
    {"Random",    KERVANIInternalUSBController::MODE_RANDOM,    0x11, true,  0, 0,                    MODE_COLORS_NONE},
    {"Wave",      KERVANIInternalUSBController::MODE_WAVE,      0x01, true,  0, 0,                    MODE_COLORS_NONE},
    {"Water",     KERVANIInternalUSBController::MODE_WATER,     0x13, true,  0, MODE_DIRECTION_RIGHT, MODE_COLORS_NONE},
    {"Direct",    KERVANIInternalUSBController::MODE_DIRECT,    0x20, false, 0, 0,                    MODE_COLORS_PER_LED},
};

mode MakeMode(const ModeRecord& record)
{
    mode m;
    m.name       = record.name;
    m.value      = record.value;
    m.flags      = record.flags;
    m.direction  = record.direction;
    m.color_mode = record.color_mode;
    if(record.ranged)
    {
        m.speed_min      = 0;
        m.speed_max      = 255;
        m.speed          = DEFAULT_SPEED;
        if(record.flags & MODE_FLAG_HAS_BRIGHTNESS)
        {
            m.brightness_min = 0;
            m.brightness_max = 255;
            m.brightness     = DEFAULT_BRIGHTNESS;
        }
    }
    if(record.color_slots > 0)
    {
        m.colors_min = 1;
        m.colors_max = 1;
        m.colors.assign(record.color_slots, 0);
    }
    return m;
}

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
    for(const ModeRecord& record : MODES)
    {
        modes.push_back(MakeMode(record));
    }
}

void RGBController_KERVANIInternalUSB::SetupZones()
{
    leds.clear();
    colors.clear();

    bool first_setup = zones.empty();
    zones.resize(ZONE_COUNT);

    for(uint32_t zone_idx = 0; zone_idx < ZONE_COUNT; zone_idx++)
    {
        zone& z    = zones[zone_idx];
        z.leds_min = 0;
        z.leds_max = KERVANIInternalUSBController::MAX_LEDS_PER_CHANNEL;
        if(first_setup)
        {
            z.flags = FIRST_SETUP_FLAGS;
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_NAME))
        {
            z.name = "Addressable RGB Header " + std::to_string(zone_idx + 1);
        }
        if(!(z.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE))
        {
            z.leds_count = 0;
        }
        // A configured size past the header's limit is held to it.
        z.leds_count = std::min(z.leds_count, z.leds_max);
        KERVANIFinishZone(z, zone_idx, leds);
    }

    SetupColors();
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
