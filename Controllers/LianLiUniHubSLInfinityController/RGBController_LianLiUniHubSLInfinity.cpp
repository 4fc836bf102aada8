#include "RGBController_LianLiUniHubSLInfinity.h"

#include "Controllers/LianLiUniHubSLController/LianLiSLAdapterHelpers.h"

namespace
{
constexpr int      CUSTOM_MODE_IDX        = 0;
constexpr uint32_t CUSTOM_BRIGHTNESS_MAX  = 50;

// Colours from 0 to `colors`, starting with `colors` black ones.
constexpr ModeSpec Row(const char* name, int32_t value, uint32_t flags, uint32_t color_mode, uint32_t colors = 0)
{
    return LianLiSLModeRow(name, value, flags, color_mode, colors, 0);
}

const ModeSpec MODES[] = {
    Row("Custom", 1, 0x30, MODE_COLORS_PER_LED),
    Row("Static", 1, 0x50, MODE_COLORS_MODE_SPECIFIC, 6),
    Row("Breathing", 2, 0x51, MODE_COLORS_MODE_SPECIFIC, 6),
    Row("Spectrum Cycle", 4, 0x11, MODE_COLORS_NONE),
    Row("Rainbow Wave", 5, 0x13, MODE_COLORS_NONE),
    Row("Staggered", 24, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Tide", 26, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Runway", 28, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Mixing", 30, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Stack", 32, 0x53, MODE_COLORS_MODE_SPECIFIC, 1),
    Row("Stack Multi Color", 33, 0x13, MODE_COLORS_NONE, 1),
    Row("Neon", 34, 0x11, MODE_COLORS_NONE),
    Row("ColorCycle", 35, 0x53, MODE_COLORS_MODE_SPECIFIC, 3),
    Row("Meteor", 36, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Voice", 38, 0x11, MODE_COLORS_NONE),
    Row("Groove", 39, 0x53, MODE_COLORS_MODE_SPECIFIC, 1),
    Row("Render", 40, 0x53, MODE_COLORS_MODE_SPECIFIC, 4),
    Row("Tunnel", 41, 0x53, MODE_COLORS_MODE_SPECIFIC, 4),
};

const ModeRanges RANGES = {.speed = {0, 4, 2}, .brightness = {0, 4, 4}};

constexpr RGBController_LianLiUniHubSLInfinity::Model SL_INFINITY = {"Lian Li Uni Hub - SL Infinity", 37, 8};
constexpr RGBController_LianLiUniHubSLInfinity::Model SL_V2       = {"Lian Li Uni Hub - SL V2", 50, 4};
}

RGBController_LianLiUniHubSLInfinity::RGBController_LianLiUniHubSLInfinity(
    LianLiUniHubSLInfinityController* controller_ptr)
    : RGBController_LianLiUniHubSLInfinity(controller_ptr, SL_INFINITY)
{
}

RGBController_LianLiUniHubSLInfinity::RGBController_LianLiUniHubSLInfinity(
    LianLiUniHubSLInfinityController* controller_ptr, const Model& model)
    : controller(controller_ptr), channels(model.channels)
{
    name        = controller->GetDeviceName();
    vendor      = "Lian Li";
    description = model.description;
    version     = controller->GetFirmwareVersion();
    serial      = controller->GetSerialString();
    location    = controller->GetDeviceLocation();
    type        = DEVICE_TYPE_COOLER;

    AppendModes(modes, MODES, RANGES);
    // Direct colours take a finer brightness than the hub's five steps.
    modes[CUSTOM_MODE_IDX].brightness_max = CUSTOM_BRIGHTNESS_MAX;
    modes[CUSTOM_MODE_IDX].brightness     = model.custom_brightness;
    active_mode                           = CUSTOM_MODE_IDX;

    SetupZones();
}

RGBController_LianLiUniHubSLInfinity::~RGBController_LianLiUniHubSLInfinity()
{
    Shutdown();
    controller.reset();
}

RGBController_LianLiUniHubSLV2::RGBController_LianLiUniHubSLV2(LianLiUniHubSLV2Controller* controller_ptr)
    : RGBController_LianLiUniHubSLInfinity(controller_ptr, SL_V2)
{
}

void RGBController_LianLiUniHubSLInfinity::SetupZones()
{
    SetupLianLiSLChannelZones(*this, channels, LianLiUniHubSLInfinityController::MAX_LEDS);
}

double RGBController_LianLiUniHubSLInfinity::ColorScale() const
{
    const mode* active = ActiveModeOf(*this);
    if(!active || active->brightness_max == 0)
    {
        return 1.0;
    }
    return static_cast<double>(active->brightness) / static_cast<double>(active->brightness_max);
}

void RGBController_LianLiUniHubSLInfinity::SendZoneColors(uint32_t zone_idx, double scale)
{
    controller->SetChannelLEDs(zone_idx, zones[zone_idx].colors, GetLEDsInZoneUnlocked(zone_idx), scale);
}

void RGBController_LianLiUniHubSLInfinity::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_LianLiUniHubSLInfinity::DeviceUpdateLEDs()
{
    if(!initialized)
    {
        DeviceUpdateMode();
    }
    double scale = ColorScale();
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        SendZoneColors(zone_idx, scale);
    }
}

void RGBController_LianLiUniHubSLInfinity::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(!initialized)
    {
        DeviceUpdateMode();
    }
    if(zone_idx < zones.size())
    {
        SendZoneColors(zone_idx, ColorScale());
    }
}

void RGBController_LianLiUniHubSLInfinity::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateMode();
}

void RGBController_LianLiUniHubSLInfinity::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active_mode == CUSTOM_MODE_IDX || !active)
    {
        return;
    }
    initialized = true;
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        uint32_t leds = zones[zone_idx].leds_count;
        if(leds == 0)
        {
            // Channels are filled from the first; the first empty one ends them.
            break;
        }
        int fans = static_cast<int>(leds / LianLiUniHubSLInfinityController::LEDS_PER_FAN);
        controller->SetChannelMode(zone_idx, mode(*active), fans - 1);
    }
}
