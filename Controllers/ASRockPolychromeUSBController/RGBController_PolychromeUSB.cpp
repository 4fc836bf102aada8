#include "RGBController_PolychromeUSB.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
// The speed byte runs downwards: 255 is the slowest.
constexpr uint32_t SPEED_SLOWEST     = 255;
constexpr uint32_t SPEED_FASTEST     = 0;
constexpr uint32_t SPEED_DEFAULT     = 0xE0;

const ModeRanges RANGES = {.speed = {SPEED_SLOWEST, SPEED_FASTEST, SPEED_DEFAULT}};

// The list position is the mode index the device's mode code is read back as.
const ModeSpec MODES[] = {
    {"Off",            0,  0x00, MODE_COLORS_NONE},
    {"Static",         1,  0x20, MODE_COLORS_PER_LED},
    {"Breathing",      2,  0x21, MODE_COLORS_PER_LED},
    {"Strobe",         3,  0x21, MODE_COLORS_PER_LED},
    {"Spectrum Cycle", 4,  0x01, MODE_COLORS_NONE},
    {"Random",         5,  0x01, MODE_COLORS_NONE},
    {"Music",          5,  0x10, MODE_COLORS_NONE},    // the device plays it under Random's code
    {"Wave",           7,  0x01, MODE_COLORS_NONE},
    {"Spring",         8,  0x01, MODE_COLORS_NONE},
    {"Stack",          9,  0x01, MODE_COLORS_NONE},
    {"Cram",           10, 0x01, MODE_COLORS_NONE},
    {"Scan",           11, 0x01, MODE_COLORS_NONE},
    {"Neon",           12, 0x00, MODE_COLORS_NONE},
    {"Water",          13, 0x01, MODE_COLORS_NONE},
    {"Rainbow",        14, 0x01, MODE_COLORS_NONE},
    {"Direct",         POLYCHROME_MODE_DIRECT, 0x20, MODE_COLORS_PER_LED},
};
}

RGBController_PolychromeUSB::RGBController_PolychromeUSB(PolychromeUSBController* controller_ptr)
    : controller(controller_ptr)
{
    name        = controller->GetDeviceName();
    description = "ASRock Polychrome USB Device";
    vendor      = "ASRock";
    type        = DEVICE_TYPE_MOTHERBOARD;
    location    = controller->GetDeviceLocation();

    SetupModes();
    SetupZones();
}

RGBController_PolychromeUSB::~RGBController_PolychromeUSB()
{
    Shutdown();
    controller.reset();
}

void RGBController_PolychromeUSB::SetupModes()
{
    AppendModes(modes, MODES, RANGES);
}

void RGBController_PolychromeUSB::SetupZones()
{
    const std::vector<PolychromeZoneInfo>& info = controller->GetZoneInfo();
    std::vector<LinearZoneSpec>            specs;
    for(uint32_t zone_idx = 0; zone_idx < info.size(); zone_idx++)
    {
        specs.push_back({.name       = POLYCHROME_ZONE_NAMES[info[zone_idx].zone],
                         .leds_max   = POLYCHROME_MAX_ZONE_LEDS,
                         .leds_count = info[zone_idx].num_leds,
                         .resizable  = info[zone_idx].kind != POLYCHROME_ZONE_FIXED,
                         .led_value  = zone_idx});
    }
    SetupLinearZones(*this, specs);

    zones_info.clear();
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        zones_info.push_back(controller->GetZoneConfig(zone_idx));
    }
    for(std::size_t led_idx = 0; led_idx < leds.size() && led_idx < colors.size(); led_idx++)
    {
        colors[led_idx] = zones_info[leds[led_idx].value].color;
    }

    if(zones_info.size() < 2)
    {
        active_mode = 0;
        return;
    }
    active_mode = zones_info[0].mode;
    if(active_mode == POLYCHROME_MODE_DIRECT)
    {
        WriteDirectFrame();
    }
}

void RGBController_PolychromeUSB::WriteDirectFrame()
{
    std::vector<PolychromeDirectZone> frame;
    for(const zone& z : zones)
    {
        frame.push_back({z.colors, z.colors ? z.leds_count : 0, z.leds_max});
    }
    controller->WriteDirectFrame(frame);
}

void RGBController_PolychromeUSB::SetZoneFromConfig(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || zone_idx >= zones_info.size() || zones[zone_idx].leds_count == 0 || !zones[zone_idx].colors)
    {
        return;
    }
    const PolychromeZoneConfig& config = zones_info[zone_idx];
    controller->SetZone(zone_idx, config.mode, config.speed, zones[zone_idx].colors[0], 0);
}

void RGBController_PolychromeUSB::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx >= zones.size())
    {
        return;
    }
    // The zone number comes from the layout read at start, not from the
    // zone's last reply, which may be empty.
    uint8_t zone_number = controller->GetZoneInfo()[zone_idx].zone;
    uint32_t count      = std::min<uint32_t>(zones[zone_idx].leds_count, POLYCHROME_MAX_ZONE_LEDS);
    controller->SetZoneLEDCount(zone_number, static_cast<uint8_t>(count));
    SetupZones();
}

void RGBController_PolychromeUSB::DeviceUpdateLEDs()
{
    if(!zones_info.empty() && zones_info[0].mode == POLYCHROME_MODE_DIRECT)
    {
        WriteDirectFrame();
        return;
    }
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        SetZoneFromConfig(zone_idx);
    }
}

void RGBController_PolychromeUSB::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    SetZoneFromConfig(zone_idx);
}

void RGBController_PolychromeUSB::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx >= leds.size())
    {
        return;
    }
    SetZoneFromConfig(leds[led_idx].value);
}

void RGBController_PolychromeUSB::DeviceUpdateMode()
{
    if(active_mode < 0 || static_cast<std::size_t>(active_mode) >= modes.size())
    {
        return;
    }
    const mode& m      = modes[static_cast<std::size_t>(active_mode)];
    bool        direct = m.name == "Direct";
    controller->ApplyRGSwap(!direct);

    for(uint32_t zone_idx = 0; zone_idx < zones.size() && zone_idx < zones_info.size(); zone_idx++)
    {
        if(zones[zone_idx].leds_count == 0 || !zones[zone_idx].colors)
        {
            continue;
        }
        uint8_t mode_code = static_cast<uint8_t>(m.value);
        uint8_t speed     = static_cast<uint8_t>(m.speed & 0xFF);
        // Only a mode the device took is remembered as its mode.
        if(controller->SetZone(zone_idx, mode_code, speed, zones[zone_idx].colors[0], 0))
        {
            zones_info[zone_idx].mode  = mode_code;
            zones_info[zone_idx].speed = speed;
        }
    }
}
