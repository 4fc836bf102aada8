#include "RGBController_LianLiUniHubSL.h"

#include "LianLiSLAdapterHelpers.h"

#include <mutex>
#include <shared_mutex>

namespace
{
constexpr int CUSTOM_MODE_IDX = 0;

// Exactly `colors` colours; a mode that takes none of its own has none.
constexpr ModeSpec Row(const char* name, int32_t value, uint32_t flags, uint32_t color_mode, uint32_t colors = 0)
{
    return LianLiSLModeRow(name, value, flags, color_mode, colors, colors);
}

const ModeSpec MODES[] = {
    Row("Custom", 1, 0x30, MODE_COLORS_PER_LED),
    Row("Rainbow", 5, 0x13, MODE_COLORS_NONE),
    Row("Rainbow Morph", 4, 0x13, MODE_COLORS_NONE),
    Row("Static", 1, 0x30, MODE_COLORS_PER_LED),
    Row("Breathing", 2, 0x31, MODE_COLORS_PER_LED),
    Row("Color Cycle", 35, 0x53, MODE_COLORS_MODE_SPECIFIC, 3),
    Row("Runway", 28, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Runway Merged", 28, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Staggered", 24, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Tide", 26, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Meteor", 36, 0x53, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Meteor Merged", 36, 0x53, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Mixing", 30, 0x51, MODE_COLORS_MODE_SPECIFIC, 2),
    Row("Stack", 32, 0x53, MODE_COLORS_MODE_SPECIFIC, 1),
    Row("Stack Multi Color", 33, 0x13, MODE_COLORS_NONE),
    Row("Neon", 34, 0x11, MODE_COLORS_NONE),
};

const ModeRanges RANGES = {.speed = {0, 4, 0}, .brightness = {0, 4, 4}};

// Mode colours start red, green, blue, as many as the mode takes.
const rgb_color DEFAULT_COLORS[] = {ToRGBColor(255, 0, 0), ToRGBColor(0, 255, 0), ToRGBColor(0, 0, 255)};
}

RGBController_LianLiUniHubSL::RGBController_LianLiUniHubSL(LianLiUniHubSLController* controller_ptr,
                                                           const std::string& device_name,
                                                           const std::string& firmware)
    : controller(controller_ptr)
{
    name        = device_name;
    vendor      = "Lian Li";
    description = "Lian Li Uni Hub - SL";
    version     = firmware;
    serial      = controller->GetSerialString();
    location    = controller->GetLocation();
    type        = DEVICE_TYPE_COOLER;

    AppendModes(modes, MODES, RANGES);
    for(mode& m : modes)
    {
        for(std::size_t i = 0; i < m.colors.size() && i < std::size(DEFAULT_COLORS); i++)
        {
            m.colors[i] = DEFAULT_COLORS[i];
        }
    }
    active_mode = CUSTOM_MODE_IDX;

    SetupZones();
}

RGBController_LianLiUniHubSL::~RGBController_LianLiUniHubSL()
{
    Shutdown();
    controller.reset();
}

void RGBController_LianLiUniHubSL::SetupZones()
{
    // One LED per fan.
    SetupLianLiSLChannelZones(*this, LianLiUniHubSLController::CHANNELS, LianLiUniHubSLController::FANS);
}

void RGBController_LianLiUniHubSL::SetCustomMode()
{
    std::unique_lock<std::shared_mutex> lock(access_mutex);
    active_mode = CUSTOM_MODE_IDX;
}

void RGBController_LianLiUniHubSL::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_LianLiUniHubSL::DeviceUpdateLEDs()
{
    DeviceUpdateMode();
}

void RGBController_LianLiUniHubSL::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    const mode* active = ActiveModeOf(*this);
    if(!initialized || !active)
    {
        DeviceUpdateMode();
        return;
    }
    if(zone_idx < zones.size())
    {
        controller->SendColor(zone_idx, zones[zone_idx], *active);
    }
}

void RGBController_LianLiUniHubSL::DeviceUpdateSingleLED(uint32_t)
{
    DeviceUpdateMode();
}

void RGBController_LianLiUniHubSL::DeviceUpdateMode()
{
    const mode* active = ActiveModeOf(*this);
    if(active_mode == CUSTOM_MODE_IDX || !active)
    {
        return;
    }
    controller->UpdateChannels(zones, *active);
    initialized = true;
}
