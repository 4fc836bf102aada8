#include "RGBController_KERVANIInternalUSBV2.h"

#include "LogManager.h"

#include "Controllers/KERVANIInternalUSBController/KERVANIZoneSetup.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>

namespace
{
using V2 = KERVANIInternalUSBV2Controller;

// The frame and the mode report carry the LED count in one byte.
constexpr uint32_t    MAX_LEDS_PER_ZONE  = 255;
constexpr const char* COMPONENT          = "[RGBController_KERVANIInternalUSBV2]";

constexpr uint32_t LEFT  = MODE_DIRECTION_LEFT;
constexpr uint32_t RIGHT = MODE_DIRECTION_RIGHT;

// Index 0 is Direct. Meteor and Raining take one colour but the device reads
// all eight slots, so they carry eight.
const ModeSpec MODES[] = {
    {"Direct",             V2::MODE_DIRECT,             0x20, MODE_COLORS_PER_LED},
    {"Off",                V2::MODE_OFF,                0x00, MODE_COLORS_NONE},
    {"Static",             V2::MODE_STATIC,             0x50, MODE_COLORS_MODE_SPECIFIC},
    {"Breathing",          V2::MODE_BREATHING,          0x51, MODE_COLORS_MODE_SPECIFIC},
    {"Cycling",            V2::MODE_CYCLING,            0x13, MODE_COLORS_NONE,          LEFT},
    {"Random",             V2::MODE_RANDOM,             0x11, MODE_COLORS_NONE},
    {"Wave",               V2::MODE_WAVE,               0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT},
    {"Water",              V2::MODE_WATER,              0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT},
    {"Rainbow",            V2::MODE_RAINBOW,            0x13, MODE_COLORS_NONE,          RIGHT},
    {"Multicolor CYCLING", V2::MODE_MULTICOLOR_CYCLING, 0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
    {"Sunrise",            V2::MODE_SUNRISE,            0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
    {"Rotate Star",        V2::MODE_ROTATE_STAR,        0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
    {"Meteor",             V2::MODE_METEOR,             0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 1, 8},
    {"Cycling Breathing",  V2::MODE_CYCLING_BREATHING,  0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
    {"Raining",            V2::MODE_RAINING,            0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 1, 8},
    {"Multicolor Water 1", V2::MODE_MULTICOLOR_WATER_1, 0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
    {"Multicolor Water 2", V2::MODE_MULTICOLOR_WATER_2, 0x53, MODE_COLORS_MODE_SPECIFIC, RIGHT, 8, 8},
};

struct ZoneName
{
    uint8_t     zone_bit;
    const char* name;
};

const ZoneName ZONE_NAMES[] = {
    {0x01, "ARGB Strip Header 1"}, {0x02, "ARGB Strip Header 2"}, {0x04, "ARGB Fan Header 1"},
    {0x08, "ARGB Fan Header 2"},   {0x10, "ARGB Fan Header 3"},   {0x20, "ARGB Fan Header 4"},
    {0x40, "ARGB Fan Header 5"},
};

std::string ZoneNameOf(uint8_t zone_bit)
{
    for(const ZoneName& entry : ZONE_NAMES)
    {
        if(entry.zone_bit == zone_bit)
        {
            return entry.name;
        }
    }
    return "Unknown Device";
}

uint8_t WireLedCount(const zone& z)
{
    return static_cast<uint8_t>(std::min(z.leds_count, MAX_LEDS_PER_ZONE));
}
}

RGBController_KERVANIInternalUSBV2::RGBController_KERVANIInternalUSBV2(KERVANIInternalUSBV2Controller* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    location    = controller->GetLocation();
    vendor      = "KERVANI";
    description = "KERVANI USB ARGB Device";
    type        = DEVICE_TYPE_MOTHERBOARD;

    SetupModes();
    SetupZones();
}

RGBController_KERVANIInternalUSBV2::~RGBController_KERVANIInternalUSBV2()
{
    Shutdown();
    controller.reset();
}

unsigned int RGBController_KERVANIInternalUSBV2::GetControllerZoneCount()
{
    return controller ? controller->GetZoneCount() : 0;
}

void RGBController_KERVANIInternalUSBV2::SetupModes()
{
    AppendModes(modes, MODES, KERVANI_MODE_RANGES);
}

void RGBController_KERVANIInternalUSBV2::SetupZones()
{
    uint32_t                    count = std::min<uint32_t>(controller->GetZoneCount(), V2::MAX_ZONES);
    std::vector<LinearZoneSpec> specs;
    for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
    {
        KERVANIInternalUSBV2ZoneInfo info = controller->GetZoneInfo(zone_idx);
        // A zone keeps the size it has; a new one takes the size the header
        // reports, or its maximum when that is unusable.
        uint32_t kept           = zone_idx < zones.size() ? zones[zone_idx].leds_count : 0;
        bool     current_usable = info.current_leds != 0 && info.current_leds <= info.max_leds;
        uint32_t start_count    = kept != 0 ? kept : (current_usable ? info.current_leds : info.max_leds);
        specs.push_back({.name       = ZoneNameOf(info.zone_bit),
                         .leds_max   = info.max_leds,
                         .leds_count = start_count,
                         .led_value  = zone_idx});
    }
    SetupLinearZones(*this, specs);

    // The header takes no more than the controller reported, whatever was
    // configured; a zone with LEDs keeps its size from now on.
    for(zone& z : zones)
    {
        if(z.leds_count > 0)
        {
            z.flags |= ZONE_FLAG_MANUALLY_CONFIGURED_SIZE;
        }
    }
}

uint32_t RGBController_KERVANIInternalUSBV2::UsableZoneCount()
{
    return std::min<uint32_t>(controller->GetZoneCount(), static_cast<uint32_t>(zones.size()));
}

bool RGBController_KERVANIInternalUSBV2::ActiveModeValid()
{
    return active_mode >= 0 && static_cast<std::size_t>(active_mode) < modes.size();
}

uint8_t RGBController_KERVANIInternalUSBV2::ZoneBit(uint32_t zone_idx)
{
    return controller->GetZoneInfo(zone_idx).zone_bit;
}

void RGBController_KERVANIInternalUSBV2::SendZoneFrame(uint32_t zone_idx, const rgb_color* zone_colors)
{
    controller->SendDirectFrame(zone_colors, WireLedCount(zones[zone_idx]), ZoneBit(zone_idx));
}

void RGBController_KERVANIInternalUSBV2::SendActiveModeToZone(uint32_t zone_idx)
{
    const mode& m = modes[static_cast<std::size_t>(active_mode)];
    controller->SetZoneMode(ZoneBit(zone_idx), static_cast<uint8_t>(m.value), WireLedCount(zones[zone_idx]), m.colors,
                            static_cast<uint8_t>(m.speed), static_cast<uint8_t>(m.brightness),
                            KERVANIWireDirection(m.direction));
}

void RGBController_KERVANIInternalUSBV2::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    SetupZones();
    if(zone_idx >= zones.size() || !ActiveModeValid())
    {
        return;
    }
    if(modes[static_cast<std::size_t>(active_mode)].value == V2::MODE_DIRECT)
    {
        SendZoneFrame(zone_idx, zones[zone_idx].colors);
        return;
    }
    SendActiveModeToZone(zone_idx);
}

void RGBController_KERVANIInternalUSBV2::DeviceUpdateLEDs()
{
    uint32_t count = UsableZoneCount();
    for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_KERVANIInternalUSBV2::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    SendZoneFrame(zone_idx, zones[zone_idx].colors);
}

void RGBController_KERVANIInternalUSBV2::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size())
    {
        return;
    }
    DeviceUpdateZoneLEDs(leds[led_idx].value);
}

void RGBController_KERVANIInternalUSBV2::DeviceUpdateMode()
{
    if(!ActiveModeValid())
    {
        return;
    }
    uint32_t count = UsableZoneCount();
    if(modes[static_cast<std::size_t>(active_mode)].value != V2::MODE_DIRECT)
    {
        for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
        {
            DeviceUpdateZoneMode(zone_idx);
        }
        return;
    }

    // The device must be told Direct before its serial face shows frames.
    for(uint32_t zone_idx = 0; zone_idx < count; zone_idx++)
    {
        controller->SetZoneMode(ZoneBit(zone_idx), V2::MODE_DIRECT, WireLedCount(zones[zone_idx]), {0}, 0, 0, 0);
    }
    LOG_INFO("%s Direct mode activated for %u zone(s) before CDC output", COMPONENT, count);
    DeviceUpdateLEDs();
}

void RGBController_KERVANIInternalUSBV2::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || !ActiveModeValid())
    {
        return;
    }
    SendActiveModeToZone(zone_idx);
}

/*---------------------------------------------------------*\
| Exit sequence. The GUI thread calls these while the       |
| update thread may still be sending: take the same locks   |
| as a hook, so a frame never meets a closed port.          |
\*---------------------------------------------------------*/
void RGBController_KERVANIInternalUSBV2::DisableCdcDirect()
{
    std::shared_lock<std::shared_mutex> data_lock(access_mutex);
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    if(controller)
    {
        controller->DisableCdcDirect();
    }
}

void RGBController_KERVANIInternalUSBV2::SendDirectBlackFrame()
{
    // Zone setup rewrites the LED and colour lists: exclusive.
    std::unique_lock<std::shared_mutex> data_lock(access_mutex);
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    if(!controller)
    {
        return;
    }
    SetupZones();
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        std::vector<rgb_color> black(zones[zone_idx].leds_count, 0);
        SendZoneFrame(zone_idx, black.data());
    }
    LOG_INFO("%s Direct black frame sent", COMPONENT);
}

void RGBController_KERVANIInternalUSBV2::CloseDevice()
{
    std::shared_lock<std::shared_mutex> data_lock(access_mutex);
    std::lock_guard<std::mutex>         device_lock(device_mutex);
    if(controller)
    {
        controller->Close();
    }
}
