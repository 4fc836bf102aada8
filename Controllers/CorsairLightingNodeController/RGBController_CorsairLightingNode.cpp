#include "RGBController_CorsairLightingNode.h"

#include "Controllers/Common/ColorBytes.h"
#include "RGBControllerHelpers.h"

#include <array>

namespace
{
constexpr int32_t DIRECT_MODE_VALUE = 0xFFFF;

// Speeds run downwards: 2 is the slowest, 0 the fastest.
constexpr ModeRanges LIGHTING_NODE_RANGES{.speed = {2, 0, 1}, .brightness = {0, 100, 100}};

constexpr ModeSpec LIGHTING_NODE_MODES[] = {
    {"Rainbow Wave", 0x00, 0x213, MODE_COLORS_NONE,          MODE_DIRECTION_RIGHT},
    {"Color Shift",  0x01, 0x2D1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 2, 2, 2},
    {"Color Pulse",  0x02, 0x2D1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 2, 2, 2},
    {"Color Wave",   0x03, 0x2D3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 2, 2, 2},
    {"Static",       0x04, 0x250, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 1, 1, 1},
    {"Temperature",  0x05, 0x250, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 3, 3, 3},
    {"Visor",        0x06, 0x2D1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 2, 2, 2},
    {"Marquee",      0x07, 0x2D3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Blink",        0x08, 0x2D1, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_LEFT, 2, 2, 2},
    {"Sequential",   0x09, 0x2D3, MODE_COLORS_MODE_SPECIFIC, MODE_DIRECTION_RIGHT, 1, 1, 1},
    {"Rainbow",      0x0A, 0x211, MODE_COLORS_NONE,          MODE_DIRECTION_LEFT},
};

// Brightness goes to both channels at once, so a zone's own modes have none.
void DropZoneBrightness(std::vector<zone>& zones)
{
    for(zone& z : zones)
    {
        for(mode& m : z.modes)
        {
            m.flags &= ~MODE_FLAG_HAS_BRIGHTNESS;
        }
    }
}
}

RGBController_CorsairLightingNode::RGBController_CorsairLightingNode(CorsairLightingNodeController* controller_ptr)
    : NZXTPerZoneModesAdapter(DIRECT_MODE_VALUE), controller(controller_ptr)
{
    name        = controller->GetNameString();
    vendor      = "Corsair";
    description = "Corsair Lighting Node Device";
    version     = controller->GetFirmwareString();
    location    = controller->GetLocationString();
    serial      = controller->GetSerialString();
    type        = DEVICE_TYPE_LEDSTRIP;

    SetupZones();

    mode direct = MakeDirectMode(DIRECT_MODE_VALUE);
    direct.flags |= MODE_FLAG_REQUIRES_ZONE_MODE_RESET;
    modes.push_back(direct);
    AppendModes(modes, LIGHTING_NODE_MODES, LIGHTING_NODE_RANGES);
    AddPerZoneModes();
    DropZoneBrightness(zones);
}

RGBController_CorsairLightingNode::~RGBController_CorsairLightingNode()
{
    Shutdown();
    controller.reset();
}

void RGBController_CorsairLightingNode::SetupZones()
{
    std::vector<LinearZoneSpec> specs;
    for(uint32_t channel = 0; channel < CorsairLightingNodeController::CHANNEL_COUNT; channel++)
    {
        specs.push_back({.name     = "Corsair RGB Header " + std::to_string(channel + 1),
                         .leds_max = CorsairLightingNodeController::MAX_LEDS_PER_CHANNEL});
    }
    SetupLinearZones(*this, specs);
    led_zones = LEDZoneIndices(zones);
}

void RGBController_CorsairLightingNode::DeviceConfigureZone(uint32_t zone_idx)
{
    if(zone_idx < zones.size())
    {
        SetupZones();
    }
}

void RGBController_CorsairLightingNode::DeviceUpdateLEDs()
{
    for(uint32_t zone_idx = 0; zone_idx < zones.size(); zone_idx++)
    {
        DeviceUpdateZoneLEDs(zone_idx);
    }
}

void RGBController_CorsairLightingNode::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    if(zone_idx >= zones.size() || !DirectModeActive())
    {
        return;
    }
    const zone& z = zones[zone_idx];
    controller->SetChannelLEDs(static_cast<uint8_t>(zone_idx), z.colors, z.colors ? z.leds_count : 0);
}

void RGBController_CorsairLightingNode::DeviceUpdateSingleLED(uint32_t led_idx)
{
    if(led_idx < led_zones.size())
    {
        DeviceUpdateZoneLEDs(led_zones[led_idx]);
    }
}

void RGBController_CorsairLightingNode::DeviceUpdateMode()
{
    NZXTPerZoneModesAdapter::DeviceUpdateMode();
    const mode* active = ActiveModeOf(*this);
    bool        has    = active && (active->flags & MODE_FLAG_HAS_BRIGHTNESS);
    controller->SetBrightness(has ? active->brightness : CorsairLightingNodeController::MAX_BRIGHTNESS);
}

void RGBController_CorsairLightingNode::SendZoneEffect(uint32_t zone_idx, const mode& effect)
{
    std::array<uint8_t, 9> color_bytes{};
    if(effect.color_mode == MODE_COLORS_MODE_SPECIFIC)
    {
        for(std::size_t i = 0; i < effect.colors.size() && i < 3; i++)
        {
            PutRGB(&color_bytes[3 * i], effect.colors[i]);
        }
    }
    controller->SetChannelEffect(static_cast<uint8_t>(zone_idx), zones[zone_idx].leds_count,
                                 static_cast<uint8_t>(effect.value), static_cast<uint8_t>(effect.speed),
                                 effect.direction == MODE_DIRECTION_RIGHT, effect.color_mode == MODE_COLORS_RANDOM,
                                 color_bytes);
}
